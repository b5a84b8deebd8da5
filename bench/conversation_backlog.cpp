// A large account's first sign-in and its next start, as the app runs them: a child process
// launches the app offscreen with remembered credentials against the local server, where the
// user has 5 000 friends and 300 groups (one of 500 members) and a backlog of two messages in
// each of 2 000 conversations (1 700 with friends, one in every group) waits. Reported, from the
// child's own watch of its UI thread (its processor time, sampled every 50 ms from another
// thread; the thread counts as busy in a sample that used a fifth of it or more):
// - first sign-in: launch to the last conversation listed, and the UI thread's processor time
//   and busy span from launch until it stays idle (2 s without a busy sample);
// - the next start, same home: launch to the drawn list of every conversation, then the UI
//   thread's processor time and busy span from that frame until it stays idle.
// TAVRENDO_BENCH_FRIENDS, TAVRENDO_BENCH_GROUPS and TAVRENDO_BENCH_CONVERSATIONS change the
// sizes; TAVRENDO_BENCH_SMALL=1 makes them 200, 20 (one of 50 members) and 150.
#include "BenchSize.h"
#include "DevServer.h"

#include "app/AppDelegate.h"
#include "conversations/TOMessageViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/controllers/ViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <time.h>

namespace {

constexpr char kChildRole[] = "TAVRENDO_BACKLOG_CHILD";
constexpr char kExpectRows[] = "TAVRENDO_BACKLOG_ROWS";
constexpr char kExpectMessages[] = "TAVRENDO_BACKLOG_MESSAGES";
constexpr qint64 kMe = 10001;
constexpr int kMessagesEach = 2;
constexpr int kSampleMs = 50;
constexpr double kBusyShare = 0.2;
constexpr int kIdleMs = 2000;

int friendCount()
{
    return BenchSize::pick(5000, 200, "TAVRENDO_BENCH_FRIENDS");
}

int groupCount()
{
    return BenchSize::pick(300, 20, "TAVRENDO_BENCH_GROUPS");
}

int conversationCount()
{
    return BenchSize::pick(2000, 150, "TAVRENDO_BENCH_CONVERSATIONS");
}

// The UI thread's processor time, read from a thread of its own every kSampleMs.
class UiThreadWatch final {
public:
    struct Sample {
        double wallMs;
        double cpuMs;
    };

    UiThreadWatch()
    {
        pthread_getcpuclockid(pthread_self(), &m_clock);
        m_wall.start();
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                record();
                std::this_thread::sleep_for(std::chrono::milliseconds(kSampleMs));
            }
        });
    }
    ~UiThreadWatch()
    {
        m_stop.store(true);
        m_thread.join();
    }

    [[nodiscard]] double nowMs() const { return m_wall.nsecsElapsed() / 1e6; }

    // When the UI thread has been idle for kIdleMs since `fromMs`: the end of its last busy
    // sample at or after fromMs (fromMs itself when none) and the processor time it used from
    // fromMs to then. False while it is still busy or has not been idle long enough.
    bool idleSince(double fromMs, double& busyEndMs, double& cpuMs)
    {
        std::lock_guard lock(m_mutex);
        if (m_samples.size() < 2 || m_samples.back().wallMs - fromMs < kIdleMs)
            return false;
        double lastBusyEnd = fromMs;
        for (size_t i = 1; i < m_samples.size(); ++i) {
            const Sample& a = m_samples[i - 1];
            const Sample& b = m_samples[i];
            if (b.wallMs <= fromMs)
                continue;
            if (b.cpuMs - a.cpuMs >= kBusyShare * (b.wallMs - a.wallMs))
                lastBusyEnd = b.wallMs;
        }
        if (m_samples.back().wallMs - lastBusyEnd < kIdleMs)
            return false;
        busyEndMs = lastBusyEnd;
        cpuMs = cpuAt(lastBusyEnd) - cpuAt(fromMs);
        return true;
    }

private:
    void record()
    {
        timespec ts{};
        clock_gettime(m_clock, &ts);
        const double cpu = double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
        std::lock_guard lock(m_mutex);
        m_samples.push_back({nowMs(), cpu});
    }

    // Processor time at a moment, between the samples around it.
    [[nodiscard]] double cpuAt(double wallMs) const
    {
        if (wallMs <= 0)
            return 0;
        for (size_t i = 1; i < m_samples.size(); ++i) {
            const Sample& a = m_samples[i - 1];
            const Sample& b = m_samples[i];
            if (b.wallMs >= wallMs) {
                const double span = b.wallMs - a.wallMs;
                return span <= 0 ? b.cpuMs : a.cpuMs + (b.cpuMs - a.cpuMs) * (wallMs - a.wallMs) / span;
            }
        }
        return m_samples.empty() ? 0 : m_samples.back().cpuMs;
    }

    clockid_t m_clock{};
    QElapsedTimer m_wall;
    std::mutex m_mutex;
    std::vector<Sample> m_samples;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TOMessageViewController* conversationList()
{
    Window* window = Window::keyWindow();
    ViewController* root = window ? window->rootViewController() : nullptr;
    if (!root)
        return nullptr;
    if (auto* list = dynamic_cast<TOMessageViewController*>(root))
        return list;
    const auto found = root->findChildren<TOMessageViewController*>();
    return found.isEmpty() ? nullptr : found.first();
}

int rowsListed(TOMessageViewController* list)
{
    return list && list->dataModel() ? int(list->dataModel()->dataSourceArray().size()) : 0;
}

// The app's launch. Role "first": waits for every message announced and every conversation
// listed, then for the UI thread to go idle; prints "listed <ms>" and "busy <cpu ms> <span ms>"
// counted from launch. Role "restart": waits for the list of every conversation, draws it, prints
// "listed <ms>", then "busy <cpu ms> <span ms>" counted from that frame.
int runChild(int argc, char** argv, const QString& role)
{
    UiThreadWatch watch;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrendo"));
    QApplication::setOrganizationName(QStringLiteral("Tavrendo"));
    const int rows = qEnvironmentVariableIntValue(kExpectRows);
    const int messages = qEnvironmentVariableIntValue(kExpectMessages);
    int announced = 0;
    QObject counter;
    NotificationCenter::defaultCenter().addObserver(&counter, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                                                    [&](const Notification&) { ++announced; });
    AppDelegate& delegate = AppDelegate::sharedInstance();
    delegate.followApplicationState();
    delegate.didFinishLaunchingWithOptions({});
    const bool first = role == QLatin1String("first");
    double listedAt = -1;
    QTimer poll;
    poll.setInterval(kSampleMs);
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (listedAt < 0) {
            TOMessageViewController* list = conversationList();
            if (rowsListed(list) < rows || (first && announced < messages))
                return;
            if (!first)
                (void)list->window()->screenshot();  // the frame, drawn
            listedAt = watch.nowMs();
            std::printf("listed %.0f\n", listedAt);
            std::fflush(stdout);
        }
        double busyEnd = 0;
        double cpu = 0;
        if (!watch.idleSince(first ? 0 : listedAt, busyEnd, cpu))
            return;
        std::printf("busy %.0f %.0f\n", cpu, busyEnd - (first ? 0 : listedAt));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    poll.start();
    QTimer::singleShot(qEnvironmentVariableIntValue("TAVRENDO_BACKLOG_TIMEOUT_S") * 1000, &app,
                       [] { QCoreApplication::exit(2); });
    return app.exec();
}

struct Launch {
    double listedMs = -1;
    double busyCpuMs = -1;
    double busySpanMs = -1;
};

Launch launch(const QString& role, const QString& home, const QString& conf, int rows, int messages, int timeoutS)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildRole), role);
    env.insert(QString::fromLatin1(kExpectRows), QString::number(rows));
    env.insert(QString::fromLatin1(kExpectMessages), QString::number(messages));
    env.insert(QStringLiteral("TAVRENDO_BACKLOG_TIMEOUT_S"), QString::number(timeoutS));
    env.insert(QStringLiteral("TAVRENDO_HOME"), home);
    env.insert(QStringLiteral("TAVRENDO_CONF"), conf);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {});
    process.waitForFinished((timeoutS + 30) * 1000);
    if (process.state() != QProcess::NotRunning)
        process.kill();
    Launch result;
    const QByteArray out = process.readAllStandardOutput();
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.value(0) == "listed")
            result.listedMs = words.value(1).toDouble();
        if (words.value(0) == "busy" && words.size() == 3) {
            result.busyCpuMs = words.value(1).toDouble();
            result.busySpanMs = words.value(2).toDouble();
        }
    }
    if (result.busyCpuMs < 0)
        std::fprintf(stderr, "%s launch: %s\n%s\n", qPrintable(role), out.constData(),
                     process.readAllStandardError().right(4000).constData());
    return result;
}

struct Account {
    std::vector<qint64> friends;
    std::vector<qint64> groups;
    int conversations = 0;
    int messages = 0;
};

// The friends, the groups and the backlog on the server.
bool seed(testsupport::DevServer& server, Account& account, QString& error)
{
    const int friends = friendCount();
    for (int i = 0; i < friends; ++i) {
        const QJsonValue made = server.control(QStringLiteral("POST"), QStringLiteral("users"),
            {{QStringLiteral("name"), QStringLiteral("Friend %1").arg(i)}, {QStringLiteral("friends"), QJsonArray{kMe}}});
        const qint64 id = made.toObject().value(QStringLiteral("id")).toInteger();
        if (id == 0) {
            error = QStringLiteral("a friend was not made: ") + server.errorString();
            return false;
        }
        account.friends.push_back(id);
    }
    const int groups = std::min(groupCount(), conversationCount());
    QJsonArray groupList;
    for (int g = 0; g < groups; ++g) {
        // The first group is the big one: a tenth of the friends.
        const int size = g == 0 ? friends / 10 : 5;
        QJsonArray members{kMe};
        for (int m = 0; m < size; ++m)
            members.append(account.friends[size_t((g * 7 + m) % friends)]);
        groupList.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("Group %1").arg(g)},
                                     {QStringLiteral("createrId"), kMe}, {QStringLiteral("members"), members}});
    }
    const QJsonArray made = server.control(QStringLiteral("POST"), QStringLiteral("state"),
                                           {{QStringLiteral("groups"), groupList}}).toObject().value(QStringLiteral("groups")).toArray();
    for (const auto& id : made)
        account.groups.push_back(id.toInteger());
    if (int(account.groups.size()) != groups) {
        error = QStringLiteral("the groups were not made: ") + server.errorString();
        return false;
    }
    // Conversations: one with each of the first friends, one in every group, in a shuffled order;
    // two rounds of one message each.
    account.conversations = std::min(conversationCount(), friends + groups);
    const int oneToOne = account.conversations - groups;
    std::vector<int> order(size_t(account.conversations));
    for (int i = 0; i < account.conversations; ++i)
        order[size_t(i)] = int((qint64(i) * 7919) % account.conversations);
    for (int round = 0; round < kMessagesEach; ++round) {
        QJsonArray batch;
        for (const int c : order) {
            const bool group = c >= oneToOne;
            const qint64 from = group ? account.friends[size_t(((c - oneToOne) * 7) % friends)] : account.friends[size_t(c)];
            batch.append(QJsonObject{
                {QStringLiteral("fromId"), from},
                {QStringLiteral("destId"), group ? account.groups[size_t(c - oneToOne)] : kMe},
                {QStringLiteral("fromType"), group ? 2 : 1},
                {QStringLiteral("messageType"), 2},
                {QStringLiteral("content"), QStringLiteral("message %1 of conversation %2").arg(round).arg(c)}});
            if (batch.size() == 500) {
                server.control(QStringLiteral("POST"), QStringLiteral("push"),
                               {{QStringLiteral("userId"), kMe}, {QStringLiteral("messages"), batch}});
                batch = {};
            }
        }
        if (!batch.isEmpty())
            server.control(QStringLiteral("POST"), QStringLiteral("push"),
                           {{QStringLiteral("userId"), kMe}, {QStringLiteral("messages"), batch}});
    }
    account.messages = account.conversations * kMessagesEach;
    const int pending = int(server.pendingMessages(kMe).size());
    if (pending != account.messages) {
        error = QStringLiteral("the server holds %1 of the %2 messages").arg(pending).arg(account.messages);
        return false;
    }
    return true;
}

struct Summary {
    Account account;
    Launch first;
    Launch restart;
};
Summary g_summary;
QString g_conf;
testsupport::DevServer* g_server = nullptr;

void FirstSignInAndRestart(benchmark::State& state)
{
    for (auto _ : state) {
        QString error;
        if (!seed(*g_server, g_summary.account, error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        QTemporaryDir home;
        {
            Sandbox::setHome(home.path());
            UserDefaults& defaults = UserDefaults::standard();
            defaults.setInteger(3, QStringLiteral("opentimes"));
            defaults.setString(QStringLiteral("13800000001"), QStringLiteral("USERLogin_phoneNumber"));
            defaults.setString(QStringLiteral("demo1234"), QStringLiteral("USERLogin_phonePwd"));
            defaults.setString(QStringLiteral("zh-Hans"), QStringLiteral("current_language"));
            defaults.setBool(false, QStringLiteral("is_follewed_language"));
            defaults.setString(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
            defaults.synchronize();
        }
        const Account& a = g_summary.account;
        // The demo user's own two groups are listed too once they have a row; they get none here.
        const int timeoutS = BenchSize::small() ? 120 : 600;
        g_summary.first = launch(QStringLiteral("first"), home.path(), g_conf, a.conversations, a.messages, timeoutS);
        if (g_summary.first.busyCpuMs < 0) {
            state.SkipWithError("the first sign-in did not list every conversation, or its UI thread never went idle");
            return;
        }
        g_summary.restart = launch(QStringLiteral("restart"), home.path(), g_conf, a.conversations, 0, timeoutS);
        if (g_summary.restart.busyCpuMs < 0) {
            state.SkipWithError("the restart did not list every conversation, or its UI thread never went idle");
            return;
        }
        state.SetIterationTime(g_summary.first.busyCpuMs / 1e3);
        state.counters["first_listed_ms"] = g_summary.first.listedMs;
        state.counters["first_busy_span_ms"] = g_summary.first.busySpanMs;
        state.counters["restart_listed_ms"] = g_summary.restart.listedMs;
        state.counters["restart_busy_cpu_ms"] = g_summary.restart.busyCpuMs;
        state.counters["restart_busy_span_ms"] = g_summary.restart.busySpanMs;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const QString role = qEnvironmentVariable(kChildRole);
    if (!role.isEmpty())
        return runChild(argc, argv, role);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir work;
    Sandbox::setHome(work.path());
    testsupport::DevServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the local server did not start\n");
        return 1;
    }
    g_server = &server;
    g_conf = work.path() + QStringLiteral("/tavrendo.conf");
    {
        QFile conf(g_conf);
        if (!conf.open(QIODevice::WriteOnly))
            return 1;
        conf.write(QStringLiteral("[server]\napiBase=%1\nsocketPort=%2\nversionBase=%3\n")
                       .arg(server.baseUrl())
                       .arg(server.socketPort())
                       .arg(server.versionBaseUrl())
                       .toUtf8());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("conversation_backlog/first_sign_in_ui_cpu", FirstSignInAndRestart)
        ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Summary& s = g_summary;
    std::printf("\n%d friends, %zu groups, %d conversations, %d messages waiting\n", int(s.account.friends.size()),
                s.account.groups.size(), s.account.conversations, s.account.messages);
    std::printf("%-62s %10.0f ms\n", "first sign-in: launch to every conversation listed", s.first.listedMs);
    std::printf("%-62s %10.0f ms\n", "first sign-in: UI thread processor time until idle", s.first.busyCpuMs);
    std::printf("%-62s %10.0f ms\n", "first sign-in: launch to the UI thread idle", s.first.busySpanMs);
    std::printf("%-62s %10.0f ms\n", "restart: launch to the list drawn", s.restart.listedMs);
    std::printf("%-62s %10.0f ms\n", "restart: UI thread processor time after the list shows", s.restart.busyCpuMs);
    std::printf("%-62s %10.0f ms\n", "restart: list drawn to the UI thread idle", s.restart.busySpanMs);
    return 0;
}

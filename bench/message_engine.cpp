// Incoming text messages end to end: a second user, in a process of its own like a real peer
// (bench/devserver_sender.js), sends them through the local server, which relays each to the
// signed-in user; the app filters, stores, announces and acknowledges them while its event loop
// runs as the app's does. Reported:
// - a burst (TAVRENDO_BENCH_INCOMING messages, default 10 000) sent as fast as the sender can,
//   after one unmeasured burst of the same size that warms up the server and the sender:
//   messages per second from the sender's start to the last announcement, and the
//   99th-percentile time from the server's emit ("receiveTime") to the announcement; beside it
//   Node's socket.io-client receiving the same stream over the app's Engine.IO revision
//   (bench/devserver_receiver.js), timed from the sender's start to its last event;
// - a steady stream of 500 messages a second (TAVRENDO_BENCH_STEADY messages, default 2 500):
//   the same percentile;
// - a backlog (TAVRENDO_BENCH_BACKLOG messages, default 5 000) queued while the app was away and
//   handed over when it connects, as fast as the app acknowledges: the 99th percentile of the time until the server has the
//   acknowledgement, counted from the app's connect call (an upper bound of delivery-to-ack);
// - the message store's insert rate, one committed operation at a time and raw in one transaction
//   (TAVRENDO_BENCH_INSERTS, default 2 000).
// TAVRENDO_BENCH_SMALL=1 makes each of them 300.
#include "BenchSize.h"
#include "DevServer.h"
#include "TestSupport.h"

#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/socketio/SocketIOClient.h"
#include "storage/SQLiteConnection.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using testsupport::DevServer;
using testsupport::waitUntil;

namespace {

struct Result {
    double perSecond = 0;
    double p99Ms = 0;
    double medianMs = 0;
    int burst = 0;
    double nodePerSecond = 0;
    double nodeFirstToLastPerSecond = 0;
    double nodeP99Ms = 0;
    double nodeMedianMs = 0;
    QString nodeError;
    double steadyP99Ms = 0;
    double steadyMedianMs = 0;
    double steadyRate = 0;
    int steady = 0;
    double backlogP99Ms = 0;
    double backlogMedianMs = 0;
    double backlogMaxMs = 0;
    int backlog = 0;
    double insertPerSecond = 0;
    double insertOneByOnePerSecond = 0;
};
Result g_result;

bool signIn(const QString& mobile)
{
    bool done = false;
    int result = 0;
    TOAboutLoginManager::loginWithMobile(mobile, QStringLiteral("demo1234"), [&](int r, const QVariant&) {
        result = r;
        done = true;
    });
    return waitUntil([&] { return done; }, 15000) && result == 1;
}

// Wall-clock milliseconds since the epoch, to the microsecond: the same clock as Node's
// performance.timeOrigin + performance.now().
double epochMs()
{
    using namespace std::chrono;
    return double(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
}

// Runs the event loop, blocking in it as the app's does, until the condition holds.
bool runUntil(const std::function<bool()>& condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(2);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return condition();
}

double percentile(std::vector<double> values, int percent)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[size_t(std::max(0, int(values.size() * size_t(percent) / 100) - (percent == 50 ? 0 : 1)))];
}

class Setup {
public:
    bool ready = false;
    QString error;
    DevServer server;
    QProcess sender;
    QByteArray senderOutput;
    int round = 0;

    Setup()
    {
        if (!server.start()) {
            error = QStringLiteral("the local server did not start");
            return;
        }
        server.applyToConfig();
        // The sender signs in with its own account before the receiver does.
        if (!signIn(QStringLiteral("13800000002"))) {
            error = QStringLiteral("the sender's sign-in failed");
            return;
        }
        sender.start(QStandardPaths::findExecutable(QStringLiteral("node")),
                     {QStringLiteral(TAVRENDO_SOURCE_DIR "/bench/devserver_sender.js"), QStringLiteral("--port"),
                      QString::number(server.socketPort()), QStringLiteral("--token"),
                      TOSocketManager::connectParams().value(QStringLiteral("token")).toString(),
                      QStringLiteral("--from"), QStringLiteral("10002"), QStringLiteral("--to"), QStringLiteral("10001")});
        if (!waitUntil([&] { return senderSays("ready") || sender.state() == QProcess::NotRunning; }, 15000)
            || !senderSays("ready")) {
            error = QStringLiteral("the Node sender did not connect: ") + QString::fromUtf8(sender.readAllStandardError()).trimmed();
            return;
        }
        if (!signIn(QStringLiteral("13800000001")) || !connectReceiver()) {
            error = QStringLiteral("the receiver's sign-in or connection failed");
            return;
        }
        // One unmeasured burst first, received by the app: the server and the sender are Node
        // programs whose hot paths are compiled only after a few thousand messages, and a
        // receiver measured on a cold server would be timed against a slower stream.
        const QString warmUp = QStringLiteral("warmup");
        send(warmUp, BenchSize::pick(10000, 300, "TAVRENDO_BENCH_INCOMING"));
        if (!waitForSent(warmUp, 600000) || !runUntil([&] { return pendingCount() == 0; }, 120000)) {
            error = QStringLiteral("the warm-up burst was not delivered");
            return;
        }
        ready = true;
    }

    ~Setup()
    {
        sender.closeWriteChannel();
        if (!sender.waitForFinished(3000))
            sender.kill();
    }

    bool senderSays(const char* text)
    {
        senderOutput += sender.readAllStandardOutput();
        return senderOutput.contains(text);
    }

    // Tells the sender to send n messages tagged tag, as fast as it can or at perSecond a second.
    void send(const QString& tag, int n, int perSecond = 0)
    {
        const QString command = perSecond > 0 ? QStringLiteral("steady %1 %2 %3\n").arg(tag).arg(n).arg(perSecond)
                                              : QStringLiteral("burst %1 %2\n").arg(tag).arg(n);
        sender.write(command.toUtf8());
        sender.waitForBytesWritten(1000);
    }

    // Waits, running the event loop, until the server has acknowledged every message of tag to the sender.
    bool waitForSent(const QString& tag, int timeoutMs)
    {
        const QByteArray line = "sent " + tag.toUtf8() + ' ';
        return runUntil([&] { return senderSays(line.constData()); }, timeoutMs);
    }

    static bool connectReceiver()
    {
        auto& socket = TOSocketManager::sharedInstance();
        socket.connect();
        return waitUntil([&] { return socket.isConnect(); }, 10000);
    }

    int pendingCount()
    {
        return int(server.control(QStringLiteral("GET"), QStringLiteral("pending"), QJsonObject{{QStringLiteral("userId"), 10001}})
                       .toObject().value(QStringLiteral("messages")).toArray().size());
    }

    QSet<QString> pendingIds()
    {
        QSet<QString> ids;
        const QJsonArray list = server.control(QStringLiteral("GET"), QStringLiteral("pending"),
                                               QJsonObject{{QStringLiteral("userId"), 10001}})
                                    .toObject().value(QStringLiteral("messages")).toArray();
        for (const auto& m : list)
            ids.insert(m.toObject().value(QStringLiteral("msgId")).toString());
        return ids;
    }
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

// Emit-to-announcement times of every message announced while alive.
class Announcements final {
public:
    Announcements()
    {
        NotificationCenter::defaultCenter().addObserver(&m_owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"), [this](const Notification& note) {
            const qint64 emitted = Values::integerValue(Values::string(note.object.toMap().value(QStringLiteral("receiveTime"))));
            latencies.push_back(double(QDateTime::currentMSecsSinceEpoch() - emitted));
            lastAt = epochMs();
        });
    }
    ~Announcements() { NotificationCenter::defaultCenter().removeObserver(&m_owner); }
    std::vector<double> latencies;
    double lastAt = 0;

private:
    QObject m_owner;
};

void IncomingBurst(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError(qPrintable(s.error));
        return;
    }
    for (auto _ : state) {
        const int n = BenchSize::pick(10000, 300, "TAVRENDO_BENCH_INCOMING");
        const QString tag = QStringLiteral("burst%1").arg(s.round++);
        Announcements seen;
        seen.latencies.reserve(size_t(n));
        const double start = epochMs();
        s.send(tag, n);
        const bool all = runUntil([&] { return int(seen.latencies.size()) >= n; }, 600000);
        const double seconds = (seen.lastAt - start) / 1000;
        if (!all) {
            state.SkipWithError("not every message was announced in time");
            return;
        }
        g_result.burst = n;
        g_result.perSecond = n / seconds;
        g_result.p99Ms = percentile(seen.latencies, 99);
        g_result.medianMs = percentile(seen.latencies, 50);
        state.SetIterationTime(seconds);
        state.counters["messages_per_s"] = g_result.perSecond;
        state.counters["p99_ms"] = g_result.p99Ms;
    }
    // Everything acknowledged before the next part starts.
    s.waitForSent(QStringLiteral("burst%1").arg(s.round - 1), 120000);
    runUntil([&] { return s.pendingCount() == 0; }, 120000);
}

// Node's socket.io-client as the receiver of the same stream (the app's socket is away meanwhile).
void NodeReceiver(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError(qPrintable(s.error));
        return;
    }
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    for (auto _ : state) {
        const int n = BenchSize::pick(10000, 300, "TAVRENDO_BENCH_INCOMING");
        TOSocketManager::sharedInstance().disconnect();
        QProcess process;
        process.start(node, {QStringLiteral(TAVRENDO_SOURCE_DIR "/bench/devserver_receiver.js"), QStringLiteral("--port"),
                             QString::number(s.server.socketPort()), QStringLiteral("--token"),
                             TOSocketManager::connectParams().value(QStringLiteral("token")).toString(),
                             QStringLiteral("--count"), QString::number(n), QStringLiteral("--eio"),
                             QString::number(Config::integer(QStringLiteral("server/socketProtocol"), 3))});
        QByteArray out;
        const bool up = waitUntil([&] {
            out += process.readAllStandardOutput();
            return out.contains("ready") || process.state() == QProcess::NotRunning;
        }, 15000) && out.contains("ready");
        if (!up) {
            g_result.nodeError = QString::fromUtf8(process.readAllStandardError());
            state.SkipWithError("the Node receiver did not connect");
            break;
        }
        const QString tag = QStringLiteral("node%1").arg(s.round++);
        const double start = epochMs();
        s.send(tag, n);
        runUntil([&] {
            out += process.readAllStandardOutput();
            return out.contains("eventsPerSecond") || process.state() == QProcess::NotRunning;
        }, 600000);
        out += process.readAllStandardOutput();
        const QByteArray line = out.mid(out.indexOf("{\"lastAt"));
        const QVariantMap report = Values::mapFromJson(line.left(line.indexOf('\n')));
        const double seconds = (Values::doubleValue(report.value(QStringLiteral("lastAt"))) - start) / 1000;
        if (seconds <= 0) {
            state.SkipWithError("the Node receiver did not report");
            break;
        }
        state.SetIterationTime(seconds);
        g_result.nodePerSecond = n / seconds;
        g_result.nodeFirstToLastPerSecond = Values::doubleValue(report.value(QStringLiteral("eventsPerSecond")));
        g_result.nodeP99Ms = Values::doubleValue(report.value(QStringLiteral("p99Ms")));
        g_result.nodeMedianMs = Values::doubleValue(report.value(QStringLiteral("medianMs")));
        state.counters["node_messages_per_s"] = g_result.nodePerSecond;
        s.waitForSent(tag, 120000);
        process.waitForFinished(5000);
    }
    Setup::connectReceiver();
}

void IncomingSteady(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError(qPrintable(s.error));
        return;
    }
    for (auto _ : state) {
        const int n = BenchSize::pick(2500, 300, "TAVRENDO_BENCH_STEADY");
        constexpr int kPerSecond = 500;
        const QString tag = QStringLiteral("steady%1").arg(s.round++);
        Announcements seen;
        QElapsedTimer timer;
        timer.start();
        // Five messages every 10 ms.
        s.send(tag, n, kPerSecond);
        if (!s.waitForSent(tag, 600000)) {
            state.SkipWithError("the sender did not finish");
            return;
        }
        const double sendSeconds = timer.nsecsElapsed() / 1e9;
        if (!runUntil([&] { return int(seen.latencies.size()) >= n; }, 600000)) {
            state.SkipWithError("not every message was announced in time");
            return;
        }
        g_result.steady = n;
        g_result.steadyRate = n / sendSeconds;
        g_result.steadyP99Ms = percentile(seen.latencies, 99);
        g_result.steadyMedianMs = percentile(seen.latencies, 50);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.counters["p99_ms"] = g_result.steadyP99Ms;
    }
    runUntil([&] { return s.pendingCount() == 0; }, 120000);
}

void Backlog(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError(qPrintable(s.error));
        return;
    }
    for (auto _ : state) {
        const int n = std::min(BenchSize::pick(5000, 300, "TAVRENDO_BENCH_BACKLOG"), 5000);  // the server queues 5 000 at most
        TOSocketManager::sharedInstance().disconnect();
        const QString tag = QStringLiteral("backlog%1").arg(s.round++);
        s.send(tag, n);
        if (!s.waitForSent(tag, 60000) || !runUntil([&] { return s.pendingCount() >= n; }, 60000)) {
            state.SkipWithError("the backlog did not build up");
            return;
        }
        QSet<QString> waiting = s.pendingIds();
        std::vector<double> delays;
        delays.reserve(size_t(n));
        QElapsedTimer timer;
        timer.start();
        TOSocketManager::sharedInstance().connect();
        // The server's queue, looked at again and again: a message that has left it was acknowledged.
        waitUntil([&] {
            const QSet<QString> now = s.pendingIds();
            const double ms = double(timer.elapsed());
            for (auto it = waiting.begin(); it != waiting.end();) {
                if (!now.contains(*it)) {
                    delays.push_back(ms);
                    it = waiting.erase(it);
                } else {
                    ++it;
                }
            }
            return waiting.isEmpty();
        }, 600000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (!waiting.isEmpty()) {
            state.SkipWithError("not every message was acknowledged in time");
            return;
        }
        g_result.backlog = n;
        g_result.backlogP99Ms = percentile(delays, 99);
        g_result.backlogMedianMs = percentile(delays, 50);
        g_result.backlogMaxMs = delays.empty() ? 0 : *std::max_element(delays.begin(), delays.end());
        state.counters["p99_ms"] = g_result.backlogP99Ms;
    }
}

// The message store's own insert rate: one by one through the store (each insert committed when
// it returns), and the limit of one open connection in one transaction.
void StoreInsert(benchmark::State& state)
{
    const QString user = QStringLiteral("30001");
    const QVariant signedIn = UserDefaults::standard().objectForKey(QStringLiteral("userInfo"));
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), user}}, QStringLiteral("userInfo"));
    (void)TOSQDBMessageDataModel::sharedInstance();
    const int n = BenchSize::pick(2000, 300, "TAVRENDO_BENCH_INSERTS");
    int round = 0;
    for (auto _ : state) {
        auto model = [&](int i) {
            TOMessageModel m;
            m.msgId = QStringLiteral("STORE-%1-%2").arg(round).arg(i);
            m.fromType = QStringLiteral("1");
            m.fromId = QStringLiteral("10002");
            m.destId = user;
            m.messageType = QStringLiteral("2");
            m.content = QStringLiteral("message %1").arg(i);
            m.sendTime = QString::number(1700000000000LL + i);
            m.sessionId = QStringLiteral("10000010002");
            return m;
        };
        QElapsedTimer each;
        each.start();
        for (int i = 0; i < n; ++i)
            TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(model(i));
        g_result.insertOneByOnePerSecond = n / (each.nsecsElapsed() / 1e9);

        SQLiteConnection db(TOSQDBMessageDataModel::databasePathForUser(user));
        db.open();
        db.setShouldCacheStatements(true);
        QElapsedTimer raw;
        raw.start();
        db.beginTransaction();
        for (int i = 0; i < n; ++i) {
            const TOMessageModel m = model(i + n);
            db.executeUpdate(QStringLiteral("INSERT INTO MessageData (fromType,destId,fromId,msgId,messageType,content,sendTime,sessionId) "
                                            "VALUES(?,?,?,?,?,?,?,?)"),
                             {m.fromType, m.destId, m.fromId, m.msgId, m.messageType, m.content, m.sendTime, m.sessionId});
        }
        db.commit();
        g_result.insertPerSecond = n / (raw.nsecsElapsed() / 1e9);
        state.SetIterationTime(raw.nsecsElapsed() / 1e9);
        state.counters["inserts_per_s"] = g_result.insertPerSecond;
        ++round;
    }
    UserDefaults::standard().setObject(signedIn, QStringLiteral("userInfo"));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    Sandbox::setHome(home.path());
    benchmark::Initialize(&argc, argv);
    auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    };
    add("IncomingBurst", IncomingBurst);
    add("NodeReceiver", NodeReceiver);
    add("IncomingSteady", IncomingSteady);
    add("Backlog", Backlog);
    add("StoreInsert", StoreInsert);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Result& r = g_result;
    std::printf("\n%-58s %10.0f /s (%d messages)\n", "burst: incoming text messages, sent to announced", r.perSecond, r.burst);
    std::printf("%-58s %10.0f /s%s\n", "burst: Node socket.io-client receiving the same stream", r.nodePerSecond,
                r.nodeError.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + r.nodeError.trimmed() + QLatin1Char(')')));
    std::printf("%-58s %10.0f /s\n", "burst: Node, its first to its last event (for reference)", r.nodeFirstToLastPerSecond);
    std::printf("%-58s %10.2f\n", "burst: ours / Node", r.nodePerSecond > 0 ? r.perSecond / r.nodePerSecond : 0.0);
    std::printf("%-58s %10.1f ms (median %.1f ms)\n", "burst: 99th percentile, server emit to announcement", r.p99Ms, r.medianMs);
    std::printf("%-58s %10.1f ms (median %.1f ms)\n", "burst: 99th percentile, server emit to Node's event", r.nodeP99Ms, r.nodeMedianMs);
    std::printf("%-58s %10.1f ms (median %.1f ms, %d messages at %.0f/s)\n", "steady: 99th percentile, server emit to announcement",
                r.steadyP99Ms, r.steadyMedianMs, r.steady, r.steadyRate);
    std::printf("%-58s %10.1f ms (median %.1f ms, last %.1f ms, %d messages)\n", "backlog: 99th percentile, connect to acknowledgement",
                r.backlogP99Ms, r.backlogMedianMs, r.backlogMaxMs, r.backlog);
    std::printf("%-58s %10.0f /s\n", "store insert, one by one through the store", r.insertOneByOnePerSecond);
    std::printf("%-58s %10.0f /s\n", "store insert, raw (one transaction)", r.insertPerSecond);
    std::printf("%-58s %10.1fx\n", "raw / one by one", r.insertOneByOnePerSecond > 0 ? r.insertPerSecond / r.insertOneByOnePerSecond : 0.0);
    return 0;
}

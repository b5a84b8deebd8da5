// Start-up, headless: the time from starting a process that runs the app (this program in its
// child role: the app's own launch sequence, offscreen) to the first frame drawn of the login
// screen, and, with remembered credentials against the local server, of the signed-in tab
// shell; then the resident memory after two idle seconds in the shell. Five launches each; the
// median is reported. TAVRENDO_BENCH_LAUNCHES changes the count; TAVRENDO_BENCH_SMALL=1 makes it one.
#include "BenchSize.h"
#include "DevServer.h"
#include "TestSupport.h"

#include "app/AppDelegate.h"
#include "app/TOTabBarController.h"
#include "app/RCDNavigationViewController.h"
#include "login/RCDLoginViewController.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Environment variable that separates the two roles of this executable: launch() sets it to
// "login" or "shell" for the child, and main runs as the measuring parent when it is empty.
constexpr char kChildRole[] = "TAVRENDO_STARTUP_CHILD";

// Takes the number from the VmRSS line of the Linux process status: "VmRSS:   84480 kB" loses its
// label and padding, and the first field gives 84480. Returns 0 if the file or the line is not
// there, which SignedInShell leaves out.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// A null root or another kind of controller simply gives false, so the poll can ask at any stage
// of the launch.
bool showsLogin(ViewController* root)
{
    auto* navigation = dynamic_cast<RCDNavigationViewController*>(root);
    return navigation && dynamic_cast<RCDLoginViewController*>(navigation->topViewController());
}

// The tab controller may be the window's root itself or sit on top of a navigation controller;
// either counts as the shell.
bool showsShell(ViewController* root)
{
    if (dynamic_cast<TOTabBarController*>(root))
        return true;
    auto* navigation = dynamic_cast<RCDNavigationViewController*>(root);
    return navigation && dynamic_cast<TOTabBarController*>(navigation->topViewController());
}

// The app's launch; prints "frame" once the wanted screen has been drawn, and for the shell
// "rss <kB>" after two idle seconds.
int runChild(int argc, char** argv, const QString& role)
{
    // Qt wants this attribute set before the application object is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrendo"));
    QApplication::setOrganizationName(QStringLiteral("Tavrendo"));
    AppDelegate& delegate = AppDelegate::sharedInstance();
    delegate.followApplicationState();
    delegate.didFinishLaunchingWithOptions({});
    const bool shell = role == QLatin1String("shell");
    QTimer poll;
    // The interval is also the grain of the measurement: a screen may have been up for about 1 ms
    // before the poll notices it.
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        // Window and root are looked up afresh on each tick, because the launch may not have put
        // the wanted screen up yet.
        Window* window = Window::keyWindow();
        ViewController* root = window ? window->rootViewController() : nullptr;
        if (!root || !(shell ? showsShell(root) : showsLogin(root)))
            return;
        // Stopped before drawing, so that no later tick can report a second frame or start the
        // idle timer twice.
        poll.stop();
        (void)window->screenshot();  // the frame, drawn
        std::printf("frame\n");
        // Standard output is a pipe here and would be buffered; without the flush the parent would
        // see the word only when the child exits and would time the wrong moment.
        std::fflush(stdout);
        if (!shell) {
            QCoreApplication::exit(0);
            return;
        }
        // A timer rather than a sleep, so the shell's event loop keeps running during the two
        // seconds as it would for an idle user.
        QTimer::singleShot(2000, &app, [] {
            std::printf("rss %lld\n", static_cast<long long>(residentKb()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
    poll.start();
    // Gives up after 30 s if the screen never appears. The parent does not look at the exit code;
    // it notices the missing "frame" line.
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(2); });
    return app.exec();
}

// The defaults mean "not measured": callers keep a frame time only if it is at least 0 and a
// memory figure only if it is above 0.
struct Launch {
    double frameMs = -1;
    qint64 rssKb = 0;
};

// One launch in a fresh home; remembered credentials for the shell.
Launch launch(const QString& role, const QString& conf)
{
    // Holds the child's home and is deleted when this function returns, so the child has to be
    // finished or killed before then.
    QTemporaryDir home;
    {
        // The launch count and remembered fields as a returning user leaves them.
        Sandbox::setHome(home.path());
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setInteger(3, QStringLiteral("opentimes"));
        if (role == QLatin1String("shell")) {
            defaults.setString(QStringLiteral("13800000001"), QStringLiteral("USERLogin_phoneNumber"));
            defaults.setString(QStringLiteral("demo1234"), QStringLiteral("USERLogin_phonePwd"));
            // A language whose main interface is the tab shell, chosen on the language screen
            // (the launch derives "appLanguage" from it; the device language would otherwise win).
            defaults.setString(QStringLiteral("zh-Hans"), QStringLiteral("current_language"));
            defaults.setBool(false, QStringLiteral("is_follewed_language"));
            defaults.setString(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        }
        // The child is another process and sees only what is on disk, so the defaults must be
        // written out before it starts.
        defaults.synchronize();
    }
    // The additions go into a copy. Setting the role in the parent's own environment would change
    // what the parent takes itself for.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildRole), role);
    env.insert(QStringLiteral("TAVRENDO_HOME"), home.path());
    env.insert(QStringLiteral("TAVRENDO_CONF"), conf);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(env);
    Launch result;
    QByteArray out;
    QElapsedTimer clock;
    // Started just before the process, so creating and loading it counts, while preparing the home
    // does not.
    clock.start();
    process.start(QCoreApplication::applicationFilePath(), {});
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        process.waitForReadyRead(50);
        // Output is collected, since one read may end in the middle of a line.
        out += process.readAllStandardOutput();
        // The check on frameMs keeps the first sighting; the text stays in the buffer and would
        // match again on every later turn.
        if (result.frameMs < 0 && out.contains("frame\n"))
            result.frameMs = clock.nsecsElapsed() / 1e6;
        const qsizetype rss = out.indexOf("rss ");
        // Waits for the line end, so a number that has only half arrived is not parsed. In
        // "frame\nrss 84480\n" the mark is at 6 and the line end at 15, which leaves the 5 digits
        // from position 10.
        if (rss >= 0 && out.indexOf('\n', rss) > 0) {
            result.rssKb = out.mid(rss + 4, out.indexOf('\n', rss) - rss - 4).toLongLong();
            break;
        }
        if (process.state() == QProcess::NotRunning && process.bytesAvailable() == 0)
            break;
        // Longer than the child's own 30 s limit, so a child that still runs its event loop ends
        // by itself first.
        if (clock.elapsed() > 40000)
            break;
    }
    // After the memory line the child is still on its way out; it gets 5 s to leave before it is
    // killed.
    process.waitForFinished(5000);
    if (process.state() != QProcess::NotRunning)
        process.kill();
    return result;
}

// Sorts its own copy. With an even count it takes the upper of the two middle values, so 10, 20,
// 30, 40 gives 30; an empty list gives -1.
double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Summary {
    double loginMs = -1;
    double shellMs = -1;
    double rssMb = -1;
};
// Kept outside the benchmarks so that main can print the figures after the run; a value stays at
// -1 if its benchmark did not get that far.
Summary g_summary;
QString g_conf;

void LoginScreen(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<double> times;
        const int launches = BenchSize::pick(5, 1, "TAVRENDO_BENCH_LAUNCHES");
        for (int i = 0; i < launches; ++i) {
            const Launch l = launch(QStringLiteral("login"), g_conf);
            // A launch that showed no frame is dropped, and the median covers the rest; the
            // benchmark fails only when none is left.
            if (l.frameMs >= 0)
                times.push_back(l.frameMs);
        }
        if (times.empty()) {
            state.SkipWithError("the login screen never showed");
            return;
        }
        g_summary.loginMs = median(times);
        // The library takes seconds: a median of 850 ms is handed over as 0.85.
        state.SetIterationTime(g_summary.loginMs / 1e3);
    }
}

void SignedInShell(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<double> times;
        std::vector<double> rss;
        const int launches = BenchSize::pick(5, 1, "TAVRENDO_BENCH_LAUNCHES");
        for (int i = 0; i < launches; ++i) {
            const Launch l = launch(QStringLiteral("shell"), g_conf);
            if (l.frameMs >= 0)
                times.push_back(l.frameMs);
            // Gathered apart from the frame times, because a child may draw its frame and still
            // end without a memory line. From kB to MB: 84480 becomes 82.5.
            if (l.rssKb > 0)
                rss.push_back(l.rssKb / 1024.0);
        }
        if (times.empty()) {
            state.SkipWithError("the tab shell never showed");
            return;
        }
        g_summary.shellMs = median(times);
        g_summary.rssMb = median(rss);
        state.SetIterationTime(g_summary.shellMs / 1e3);
        state.counters["rss_mb"] = g_summary.rssMb;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come first: a child that went on past this point would start a server and launch
    // children of its own.
    const QString role = qEnvironmentVariable(kChildRole);
    if (!role.isEmpty())
        return runChild(argc, argv, role);

    // A platform chosen by the caller is kept for this process; the children get "offscreen" from
    // launch() either way.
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
    // Written after the server has started, because its addresses and port go into it. Each child
    // receives the path through its environment.
    g_conf = work.path() + QStringLiteral("/tavrendo.conf");
    {
        // The inner block closes the file, and so writes it out, before any child can read it.
        QFile conf(g_conf);
        conf.open(QIODevice::WriteOnly);
        conf.write(QStringLiteral("[server]\napiBase=%1\nsocketPort=%2\nversionBase=%3\n")
                       .arg(server.baseUrl())
                       .arg(server.socketPort())
                       .arg(server.versionBaseUrl())
                       .toUtf8());
    }
    benchmark::Initialize(&argc, argv);
    // One iteration is enough, as each benchmark makes its several launches inside it and reports
    // their median as manual time.
    benchmark::RegisterBenchmark("startup/login_screen", LoginScreen)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startup/signed_in_shell", SignedInShell)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-52s %10.0f ms\n", "process start to the login screen's first frame", g_summary.loginMs);
    std::printf("%-52s %10.0f ms\n", "process start to the signed-in tab shell's frame", g_summary.shellMs);
    std::printf("%-52s %10.1f MB\n", "resident memory, idle 2 s after sign-in", g_summary.rssMb);
    return 0;
}

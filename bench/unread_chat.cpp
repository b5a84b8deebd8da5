// A chat opened with many unread messages, as the signed-in user meets it: the local server's
// demo user 10001, signed in and its socket connected, opens the one-to-one chat with the friend
// 10002 whose N stored messages (N = 1 000 and 10 000) are all unread, so the screen sends a read
// receipt for each; and a group chat of N stored messages (no receipts in groups). Reported per
// case, from the screen's creation:
// - the benchmark's time and "cpu_ms": wall time and the main thread's processor time until the
//   main thread has nothing left to do (receipts sent and their acknowledgements taken in; idle
//   for half a second on end), the idle half second not counted;
// - "first_frame_ms" and "first_frame_cpu_ms": the same up to the first painted frame.
// Target: the case of 10 000 within 1.5 times that of 1 000. Before every measured run an
// ordinary chat is opened and closed, so that fonts and the screen's code are warm.
// TAVRENDO_BENCH_SMALL=1 makes the sizes 100 and 1 000, one run each;
// TAVRENDO_BENCH_ITERATIONS sets another number of runs (default 3).
#include "BenchSize.h"
#include "DevServer.h"
#include "StoredChat.h"
#include "TestSupport.h"
#include "ThreadCpu.h"

#include "app/AppDelegate.h"
#include "app/RCDNavigationViewController.h"
#include "chat/TOGroupChatViewController.h"
#include "chat/TOSingleChatViewController.h"
#include "groups/TOGroupModel.h"
#include "messaging/TOMessageListModel.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>


using testsupport::DevServer;
using testsupport::waitUntil;

namespace {

const QString kMe = QStringLiteral("10001");
const QString kPeer = QStringLiteral("10002");
const QString kGroup = QStringLiteral("20001");

QString sessionOf(bool group)
{
    return group ? QStringLiteral("200000") + kGroup : QStringLiteral("100000") + kPeer;
}

// count messages of the conversation, oldest first, ten seconds apart; one-to-one all from the
// peer and unread, in the group every third the user's own.
QList<QVariantMap> conversationOf(int count, bool group, const QString& tag)
{
    QList<QVariantMap> list;
    for (int i = 0; i < count; ++i) {
        const bool own = group && i % 3 == 0;
        const QString from = own ? kMe : (group ? (i % 2 ? QStringLiteral("10003") : kPeer) : kPeer);
        list.append({{QStringLiteral("msgId"), QStringLiteral("U%1-%2-%3").arg(tag).arg(group ? 2 : 1).arg(i)},
                     {QStringLiteral("fromId"), from},
                     {QStringLiteral("destId"), group ? kGroup : kMe},
                     {QStringLiteral("fromType"), group ? QStringLiteral("2") : QStringLiteral("1")},
                     {QStringLiteral("messageType"), QStringLiteral("2")},
                     {QStringLiteral("content"), QStringLiteral("未读消息 %1 [:smile] unread").arg(i)},
                     {QStringLiteral("sendTime"), QString::number(1700000000000LL + qint64(i) * 10000)},
                     {QStringLiteral("status"), own ? QStringLiteral("2") : QStringLiteral("0")},
                     {QStringLiteral("version"), QStringLiteral("1")},
                     {QStringLiteral("sendStatus"), 1},
                     {QStringLiteral("imageIconUrl"), QString()},
                     {QStringLiteral("fromName"), QStringLiteral("成员%1").arg(from)}});
    }
    return list;
}

TOChatScreen* newChat(bool group)
{
    auto row = std::make_shared<TOMessageListModel>();
    row->fromType = group ? QStringLiteral("2") : QStringLiteral("1");
    row->destId = group ? kGroup : kPeer;
    row->name = group ? QStringLiteral("周末爬山群") : QStringLiteral("小李");
    row->sessionId = sessionOf(group);
    if (group) {
        auto* chat = new TOGroupChatViewController;
        auto model = std::make_shared<TOGroupModel>();
        model->groupId = kGroup;
        model->name = row->name;
        chat->setFromType(2);
        chat->setDestId(kGroup.toLongLong());
        chat->setGroupName(model->name);
        chat->setGroupModel(model);
        chat->setPreSession(row);
        return chat;
    }
    auto* chat = new TOSingleChatViewController;
    chat->setFromType(1);
    chat->setDestId(kPeer.toLongLong());
    chat->setName(row->name);
    chat->setPreSession(row);
    return chat;
}

// The signed-in user with the socket connected to the local server.
class Setup {
public:
    bool ready = false;
    QString error;
    QTemporaryDir home;
    DevServer server;

    Setup()
    {
        Sandbox::setHome(home.path());
        AppDelegate::installIntegrations();
        if (!server.start()) {
            error = QStringLiteral("the local server did not start: ") + server.errorString();
            return;
        }
        server.applyToConfig();
        bool done = false;
        int result = 0;
        TOAboutLoginManager::loginWithMobile(QStringLiteral("13800000001"), QStringLiteral("demo1234"),
                                             [&](int r, const QVariant&) {
                                                 result = r;
                                                 done = true;
                                             });
        if (!waitUntil([&] { return done; }, 15000) || result != 1) {
            error = QStringLiteral("the sign-in failed");
            return;
        }
        auto& socket = TOSocketManager::sharedInstance();
        socket.connect();
        if (!waitUntil([&] { return socket.isConnect(); }, 10000)) {
            error = QStringLiteral("the socket did not connect");
            return;
        }
        ready = true;
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

struct Opening {
    double firstFrameMs = 0;
    double firstFrameCpuMs = 0;
    double idleMs = -1;  // the end of the main thread's last work; -1: not idle within 60 s
    double cpuMs = 0;    // the main thread's processor time up to idleMs
    int rows = 0;
};

// Creates the chat in a window, paints it, then runs the event loop until the main thread has
// done nothing (under 2 ms of processor time in every 50 ms) for half a second.
[[gnu::noinline]] Opening timedOpen(bool group, std::unique_ptr<Window>& window)
{
    constexpr int kSliceMs = 50;
    constexpr double kBusyCpuMs = 2;
    constexpr double kQuietMs = 500;
    constexpr int kLimitMs = 60000;
    Opening opening;
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = threadCpuMs();
    TOChatScreen* chat = newChat(group);
    window = std::make_unique<Window>();
    window->setRootViewController(new RCDNavigationViewController(chat));
    window->makeKeyAndVisible();
    QCoreApplication::sendPostedEvents();
    chat->tableView()->layoutIfNeeded();
    QImage first = window->screenshot();
    benchmark::DoNotOptimize(first.constBits());
    opening.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    opening.firstFrameCpuMs = threadCpuMs() - cpuStart;
    opening.idleMs = opening.firstFrameMs;
    opening.cpuMs = opening.firstFrameCpuMs;
    while (clock.elapsed() < kLimitMs) {
        const double sliceCpu = threadCpuMs();
        QEventLoop loop;
        QTimer::singleShot(kSliceMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        if (threadCpuMs() - sliceCpu >= kBusyCpuMs) {
            opening.idleMs = double(clock.nsecsElapsed()) / 1e6;
            opening.cpuMs = threadCpuMs() - cpuStart;
        } else if (double(clock.nsecsElapsed()) / 1e6 - opening.idleMs >= kQuietMs) {
            break;
        }
    }
    if (double(clock.nsecsElapsed()) / 1e6 - opening.idleMs < kQuietMs)
        opening.idleMs = -1;
    opening.rows = chat->tableView()->numberOfRowsInSection(0);
    return opening;
}

void closeChat(std::unique_ptr<Window>& window)
{
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void openUnread(benchmark::State& state, bool group)
{
    Setup& s = setup();
    if (!s.ready) {
        state.SkipWithError(qPrintable(s.error));
        return;
    }
    const int count = int(state.range(0));
    double cpuMs = 0;
    double firstMs = 0;
    double firstCpuMs = 0;
    int run = 0;
    for (auto _ : state) {
        // A short chat first, unmeasured: the code and fonts of a chat are warm.
        state.PauseTiming();
        const QString tag = QString::number(++run) + QLatin1Char('-') + QString::number(count);
        replaceStoredMessages(sessionOf(group), conversationOf(5, group, QStringLiteral("warm") + tag));
        std::unique_ptr<Window> window;
        (void)timedOpen(group, window);
        closeChat(window);
        const QList<QVariantMap> messages = conversationOf(count, group, tag);
        replaceStoredMessages(sessionOf(group), messages);
        state.ResumeTiming();

        const Opening opening = timedOpen(group, window);
        closeChat(window);
        if (opening.idleMs < 0) {
            state.SkipWithError("the main thread did not come to rest within a minute");
            break;
        }
        if (opening.rows != messages.size()) {
            state.SkipWithError("not every stored message has its row");
            break;
        }
        state.SetIterationTime(opening.idleMs / 1000);
        cpuMs += opening.cpuMs;
        firstMs += opening.firstFrameMs;
        firstCpuMs += opening.firstFrameCpuMs;
    }
    const double runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["cpu_ms"] = cpuMs / runs;
    state.counters["first_frame_ms"] = firstMs / runs;
    state.counters["first_frame_cpu_ms"] = firstCpuMs / runs;
}

void BM_OpenChatAllUnread(benchmark::State& state)
{
    openUnread(state, false);
}

void BM_OpenGroupChat(benchmark::State& state)
{
    openUnread(state, true);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    const int small = BenchSize::pick(1000, 100);
    const int large = BenchSize::pick(10000, 1000);
    const int runs = BenchSize::pick(3, 1, "TAVRENDO_BENCH_ITERATIONS");
    for (auto* b : {benchmark::RegisterBenchmark("BM_OpenChatAllUnread", BM_OpenChatAllUnread),
                    benchmark::RegisterBenchmark("BM_OpenGroupChat", BM_OpenGroupChat)})
        b->Arg(small)->Arg(large)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(runs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

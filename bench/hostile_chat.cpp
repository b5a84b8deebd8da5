// A chat of hostile texts opened cold: a one-to-one chat whose last messages are a text of 64 KB,
// a text of 10 000 colour emoji (single ones, skin tones, families joined by zero-width joiners,
// flags) and a text of letters each under a stack of 40 combining marks, after a few ordinary
// ones. Each run is a fresh process of this program (its child role) that has already opened an
// ordinary chat, so fonts are loaded but none of these texts has ever been measured or drawn;
// it opens the chat in a window and paints it, then scrolls to the newest row and paints again.
// The time is the child's, from the screen's creation to that last frame; "cpu_ms" is the main
// thread's processor time for the same (target: under 300 ms), "first_frame_ms" the time to
// the first frame. BM_OpenPlainChatCold opens, the same way, the chat of the ordinary messages
// alone: the hostile chat's target is within 1.5 times that. BM_OpenHostileChatFirst and
// BM_OpenPlainChatFirst open each chat as the first one of a new process, nothing loaded before.
// Three runs; TAVRENDO_BENCH_SMALL=1 makes it one run of smaller texts (8 KB, 1 000 emoji).
#include "BenchSize.h"
#include "FriendSeed.h"
#include "ScreenBench.h"
#include "StoredChat.h"
#include "ThreadCpu.h"

#include "app/RCDNavigationViewController.h"
#include "chat/TOSingleChatViewController.h"
#include "messaging/TOMessageListModel.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>


namespace {

constexpr char kChildRole[] = "TAVRENDO_HOSTILE_CHAT_CHILD";
const QString kMe = QStringLiteral("1");
const QString kPeer = QStringLiteral("100001");

QString sessionOf(const QString& peer)
{
    return QStringLiteral("100000") + peer;
}

// Text i of the conversation with peer, from the peer on odd i.
QVariantMap textMessage(const QString& peer, int i, const QString& text)
{
    const bool own = i % 2 == 0;
    return {{QStringLiteral("msgId"), QStringLiteral("H%1-%2").arg(peer).arg(i)},
            {QStringLiteral("fromId"), own ? kMe : peer},
            {QStringLiteral("destId"), own ? peer : kMe},
            {QStringLiteral("fromType"), QStringLiteral("1")},
            {QStringLiteral("messageType"), QStringLiteral("2")},
            {QStringLiteral("content"), text},
            {QStringLiteral("sendTime"), QString::number(1700000000000LL + qint64(i) * 60000)},
            {QStringLiteral("status"), QStringLiteral("2")},
            {QStringLiteral("version"), QStringLiteral("1")},
            {QStringLiteral("sendStatus"), 1},
            {QStringLiteral("imageIconUrl"), QString()},
            {QStringLiteral("fromName"), FriendSeed::nameOf(1)}};
}

// Latin and Chinese sentences with an emoji each, a line break after every twelfth, to bytes.
QString longText(int bytes)
{
    const QString sentence = QStringLiteral("A sentence of a very long message 😀, 一条很长的消息里的一句话。");
    const int sentenceBytes = int(sentence.toUtf8().size());
    QString text;
    for (int n = 1, size = 0; size + sentenceBytes < bytes; ++n, size += sentenceBytes) {
        text += sentence;
        if (n % 12 == 0) {
            text += QLatin1Char('\n');
            ++size;
        }
    }
    return text;
}

// count colour emoji: faces and objects, with skin tones, families joined by zero-width joiners
// and flags among them.
QString emojiText(int count)
{
    static const QStringList emoji{
        QStringLiteral("😀"), QStringLiteral("😂"), QStringLiteral("🥰"), QStringLiteral("👍🏽"), QStringLiteral("🎉"),
        QStringLiteral("👨‍👩‍👧‍👦"), QStringLiteral("🇨🇳"), QStringLiteral("🐱"), QStringLiteral("❤️"), QStringLiteral("🏳️‍🌈"),
        QStringLiteral("🍜"), QStringLiteral("🚀"), QStringLiteral("👩🏻‍💻"), QStringLiteral("🌏"), QStringLiteral("🧧")};
    QString text;
    for (int i = 0; i < count; ++i)
        text += emoji.at(i % emoji.size());
    return text;
}

// Letters each under a stack of combining marks, above and below in turn.
QString stackedMarks(int letters, int marks)
{
    static const char16_t above[] = {0x0301, 0x0300, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, 0x030A, 0x030C};
    static const char16_t below[] = {0x0323, 0x0324, 0x0325, 0x0326, 0x0327, 0x0328, 0x032D, 0x0330, 0x0331, 0x0332};
    QString text;
    for (int i = 0; i < letters; ++i) {
        text += QChar(u'a' + i % 26);
        for (int m = 0; m < marks; ++m)
            text += QChar(m % 2 ? below[(i + m) % 10] : above[(i + m) % 10]);
    }
    return text;
}

QList<QVariantMap> conversation(const QString& peer, bool hostile)
{
    QList<QVariantMap> list;
    int i = 0;
    for (; i < 6; ++i)
        list.append(textMessage(peer, i, QStringLiteral("消息 %1 [:smile] hello there 😀").arg(i)));
    if (!hostile)
        return list;
    const bool small = BenchSize::small();
    list.append(textMessage(peer, i++, longText(small ? 8 * 1024 : 64 * 1024)));
    list.append(textMessage(peer, i++, emojiText(small ? 1000 : 10000)));
    list.append(textMessage(peer, i++, stackedMarks(small ? 20 : 60, 40)));
    list.append(textMessage(peer, i++, QStringLiteral("the end")));
    return list;
}


TOSingleChatViewController* newChat(const QString& peer)
{
    auto row = std::make_shared<TOMessageListModel>();
    row->fromType = QStringLiteral("1");
    row->destId = peer;
    row->name = FriendSeed::nameOf(peer.toInt() - 100000);
    row->sessionId = sessionOf(peer);
    auto* chat = new TOSingleChatViewController;
    chat->setFromType(1);
    chat->setDestId(peer.toLongLong());
    chat->setName(row->name);
    chat->setPreSession(row);
    return chat;
}

struct Opened {
    double firstFrameMs = 0;
    double lastFrameMs = 0;
    double cpuMs = 0;
    int rows = 0;
};

// Opens the chat in a window and paints it, then scrolls to the newest row and paints.
[[gnu::noinline]] Opened timedOpen(const QString& peer, std::unique_ptr<Window>& window)
{
    Opened opened;
    QElapsedTimer clock;
    clock.start();
    const double cpu = threadCpuMs();
    TOChatScreen* chat = newChat(peer);
    window = std::make_unique<Window>();
    window->setRootViewController(new RCDNavigationViewController(chat));
    window->makeKeyAndVisible();
    QCoreApplication::sendPostedEvents();
    TableView* table = chat->tableView();
    table->layoutIfNeeded();
    QImage first = window->screenshot();
    benchmark::DoNotOptimize(first.constBits());
    opened.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    opened.rows = table->numberOfRowsInSection(0);
    if (opened.rows > 0)
        table->scrollToRowAtIndexPath(IndexPath::forRow(opened.rows - 1, 0), TableViewScrollPosition::Bottom, false);
    table->layoutIfNeeded();
    QImage last = window->screenshot();
    benchmark::DoNotOptimize(last.constBits());
    opened.lastFrameMs = double(clock.nsecsElapsed()) / 1e6;
    opened.cpuMs = threadCpuMs() - cpu;
    return opened;
}

// The child: an ordinary chat opened first unless first, then the hostile one (or, for "plain",
// the ordinary messages alone), measured; one line of JSON.
int runChild(int argc, char** argv, bool hostile, bool first)
{
    ScreenBench bench(argc, argv);
    FriendSeed::seed(4);
    const QString ordinaryPeer = QStringLiteral("100002");
    replaceStoredMessages(sessionOf(ordinaryPeer), conversation(ordinaryPeer, false));
    const QList<QVariantMap> measured = conversation(kPeer, hostile);
    replaceStoredMessages(sessionOf(kPeer), measured);
    if (!first) {
        std::unique_ptr<Window> window;
        (void)timedOpen(ordinaryPeer, window);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::unique_ptr<Window> window;
    const Opened opened = timedOpen(kPeer, window);
    const QJsonObject result{{QStringLiteral("first_frame_ms"), opened.firstFrameMs},
                             {QStringLiteral("last_frame_ms"), opened.lastFrameMs},
                             {QStringLiteral("cpu_ms"), opened.cpuMs},
                             {QStringLiteral("rows"), opened.rows},
                             {QStringLiteral("stored"), int(measured.size())}};
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    window.reset();
    return 0;
}

// Runs the child of the role ("hostile" or "plain", either with "-first") once an iteration.
void openCold(benchmark::State& state, const QString& role)
{
    double cpuMs = 0;
    double firstMs = 0;
    for (auto _ : state) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildRole), role);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            child.kill();
            child.waitForFinished();
            state.SkipWithError("the child did not open the chat");
            break;
        }
        const QJsonObject result = QJsonDocument::fromJson(child.readAllStandardOutput().trimmed().split('\n').last()).object();
        if (result.isEmpty() || result.value(QStringLiteral("rows")).toInt() != result.value(QStringLiteral("stored")).toInt()) {
            state.SkipWithError("not every stored message has its row");
            break;
        }
        state.SetIterationTime(result.value(QStringLiteral("last_frame_ms")).toDouble() / 1000);
        cpuMs += result.value(QStringLiteral("cpu_ms")).toDouble();
        firstMs += result.value(QStringLiteral("first_frame_ms")).toDouble();
    }
    const double runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["cpu_ms"] = cpuMs / runs;
    state.counters["first_frame_ms"] = firstMs / runs;
}

void BM_OpenHostileChatCold(benchmark::State& state)
{
    openCold(state, QStringLiteral("hostile"));
}

void BM_OpenPlainChatCold(benchmark::State& state)
{
    openCold(state, QStringLiteral("plain"));
}

void BM_OpenHostileChatFirst(benchmark::State& state)
{
    openCold(state, QStringLiteral("hostile-first"));
}

void BM_OpenPlainChatFirst(benchmark::State& state)
{
    openCold(state, QStringLiteral("plain-first"));
}

}  // namespace

int main(int argc, char** argv)
{
    const QByteArray role = qgetenv(kChildRole);
    if (!role.isEmpty())
        return runChild(argc, argv, !role.startsWith("plain"), role.endsWith("-first"));
    QCoreApplication app(argc, argv);
    for (auto* b : {benchmark::RegisterBenchmark("BM_OpenHostileChatCold", BM_OpenHostileChatCold),
                    benchmark::RegisterBenchmark("BM_OpenPlainChatCold", BM_OpenPlainChatCold),
                    benchmark::RegisterBenchmark("BM_OpenHostileChatFirst", BM_OpenHostileChatFirst),
                    benchmark::RegisterBenchmark("BM_OpenPlainChatFirst", BM_OpenPlainChatFirst)})
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSize::pick(3, 1, "TAVRENDO_BENCH_ITERATIONS"));
    return ScreenBench::run(argc, argv);
}

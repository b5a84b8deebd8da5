// Long conversations in the chat screen, and a fling through a group's member list:
// - a one-to-one and a group chat of N stored messages (N = 1 000 and 10 000; the peer's
//   messages among the last 300 unread): from the screen's creation to its first painted frame
//   (history read, every row laid out, read receipts sent, the first screen of bubbles drawn);
//   the counter "bottom_ms" is the scroll to the last row and its frame; "cpu_ms" and
//   "bottom_cpu_ms" are the main thread's processor time for the same. Targets: first frame
//   under 300 ms for 1 000 messages and under 1 s for 10 000.
// - the same chats opened with animations on, frames painted at 60 a second and the event loop
//   running between them: from the screen's creation to the moment the newest row is drawn, the
//   opening scroll has come to rest there and the main thread has nothing left to do (its work
//   between two frames, the painting aside, stays under 2 ms of processor time for half a second
//   on end). Target: 10 000 messages within 1.5 times 1 000. "shown_ms" is the first frame that
//   shows the newest row, "settled_ms" the frame where the opening scroll has come to rest there,
//   "cpu_ms" the main thread's processor time up to the idle moment. The one-to-one screen starts
//   that scroll half a second after opening, the group screen at once.
// - a chat holding one text of 64 KB, or one text of 10 000 emoji: open to first frame, and the
//   frame of the bottom of that bubble.
// - an open chat of 10 000 messages taking in a burst of 200 of the peer's messages, to its frame.
// - flings from top to bottom, one frame of 60 a second at a time, through the member list of a
//   group of 2 000 members (half of them friends, avatars from picture files) and through the list
//   of 40 groups of 2 000 members each: the longest frame is the longest stretch of the main thread
//   while scrolling (target under 100 ms), "longest_frame_ms" in wall time and
//   "longest_frame_cpu_ms" in the main thread's processor time (which other programs on the machine
//   do not lengthen); the benchmark's time is the whole fling.
// TAVRENDO_BENCH_SMALL=1 runs every case at a small size, once (CI); otherwise the sizes are the
// benchmarks' arguments (--benchmark_filter=BM_OpenChat/1000/ picks one), three times each.
// TAVRENDO_BENCH_ITERATIONS sets another number of runs.
#include "BenchSize.h"
#include "FriendSeed.h"
#include "ScreenBench.h"
#include "StoredChat.h"
#include "ThreadCpu.h"

#include "app/RCDNavigationViewController.h"
#include "app/TOGlobals.h"
#include "chat/TOGroupChatViewController.h"
#include "chat/TOSingleChatViewController.h"
#include "contacts/TOContactsModel.h"
#include "groups/TOCompanyGroupChatViewController.h"
#include "groups/TOGroupMemberListCollectionViewController.h"
#include "groups/TOGroupModel.h"
#include "messaging/TOMessageListModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>


namespace {

const QString kMe = QStringLiteral("1");
const QString kPeer = QStringLiteral("100001");
const QString kGroup = QStringLiteral("20001");
constexpr int kGroupMembers = 2000;
constexpr int kUnreadAtEnd = 300;

QString sessionOf(bool group)
{
    return group ? QStringLiteral("200000") + kGroup : QStringLiteral("100000") + kPeer;
}

// Message i of a conversation of count: mostly texts with emoji, every few rows a long text,
// a picture, a voice message, a card or a notice; a third of them the user's own. Five seconds
// apart, and a minute more after every fourth, so every fourth row shows its time.
QVariantMap messageOf(int i, int count, bool group)
{
    const bool own = i % 3 == 0;
    const QString sender = own ? kMe : (group ? QString::number(100000 + (i * 7) % kGroupMembers) : kPeer);
    QString type = QStringLiteral("2");
    QString content;
    QString duration;
    switch (i % 10) {
    case 0: case 1: case 2: case 5:
        content = QStringLiteral("消息 %1 [:smile] with an emoji [:joy]").arg(i);
        break;
    case 3:
        content = QStringLiteral("A long message that wraps over several lines of the bubble, number %1, to measure "
                                 "the text layout of the two hundred point wide bubble [:wink]. 这是一条比较长的消息。")
                      .arg(i);
        break;
    case 4:
        type = QStringLiteral("3");
        content = QStringLiteral("https://127.0.0.1:1/p%1.png").arg(i);
        break;
    case 6:
        type = QStringLiteral("16");
        content = QStringLiteral("{\"url\":\"https://127.0.0.1:1/v%1.amr\",\"time\":\"5\"}").arg(i);
        duration = QStringLiteral("5");
        break;
    case 7:
        type = QStringLiteral("28");
        content = QStringLiteral("{\"nickName\":\"Ann\",\"contactId\":\"7\"}");
        break;
    case 8:
        type = QStringLiteral("8");
        content = QStringLiteral("{\"name\":\"Bob\"}");
        break;
    default:
        type = QStringLiteral("17");
        content = QStringLiteral("{\"msg\":\"恭喜发财\"}");
        break;
    }
    const bool unread = !own && i >= count - kUnreadAtEnd;
    return {{QStringLiteral("msgId"), QStringLiteral("L%1-%2").arg(group ? 2 : 1).arg(i)},
            {QStringLiteral("fromId"), sender},
            {QStringLiteral("destId"), group ? kGroup : (own ? kPeer : kMe)},
            {QStringLiteral("fromType"), group ? QStringLiteral("2") : QStringLiteral("1")},
            {QStringLiteral("messageType"), type},
            {QStringLiteral("content"), content},
            {QStringLiteral("durantion"), duration},
            {QStringLiteral("sendTime"), QString::number(1700000000000LL + qint64(i) * 5000 + qint64(i / 4) * 60000)},
            {QStringLiteral("status"), unread ? QStringLiteral("1") : QStringLiteral("2")},
            {QStringLiteral("version"), QStringLiteral("1")},
            {QStringLiteral("sendStatus"), 1},
            {QStringLiteral("imageIconUrl"), QString()},
            {QStringLiteral("fromName"), QStringLiteral("成员%1").arg(sender)}};
}

void storeConversation(const QList<QVariantMap>& messages, bool group)
{
    replaceStoredMessages(sessionOf(group), messages);
}

// A hundred avatars as picture files in the home, the address of avatar i % 100.
QString avatarOf(int i)
{
    const QString path = Sandbox::documentsPath() + QStringLiteral("/avatar%1.png").arg(i % 100);
    if (!QFileInfo::exists(path)) {
        QImage image(120, 120, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i % 100) * 3, 160, 220));
        QPainter painter(&image);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(30, 20, 60, 60));
        painter.end();
        image.save(path);
    }
    return QUrl::fromLocalFile(path).toString();
}

// A group of stored members (every fifth with a name in the group, each with an avatar).
void storeGroup(const QString& id, const QString& name, int members = kGroupMembers)
{
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    groups.upDataToDataBaseWithDic({{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
                                    {QStringLiteral("createrId"), kMe}, {QStringLiteral("receiveTip"), QStringLiteral("1")}});
    groups.initGroupMemberTabel(id);
    QList<TOSQLStatement> inserts;
    for (int i = 0; i < members; ++i) {
        TOContactsModel member;
        member.contactId = QString::number(100000 + i);
        member.nickName = FriendSeed::nameOf(i);
        member.markName = i % 5 == 0 ? QStringLiteral("群名片%1").arg(i) : QString();
        member.headUrl = avatarOf(i + id.toInt());
        if (auto statement = TOSQDBGroupDataModel::memberInsertStatement(member, id))
            inserts.append(*statement);
    }
    groups.insertDataWithStrArray(inserts);
}

// User 1 signed in, 1 000 friends, a group of 2 000 stored members whose member names are shown.
void seedPeople()
{
    FriendSeed::seed(1000);
    storeGroup(kGroup, QStringLiteral("大群"));
    TOGlobals::groupShowNameAddGroupIdWith(kGroup);
}

std::shared_ptr<TOMessageListModel> sessionRow(bool group)
{
    auto row = std::make_shared<TOMessageListModel>();
    row->fromType = group ? QStringLiteral("2") : QStringLiteral("1");
    row->destId = group ? kGroup : kPeer;
    row->name = group ? QStringLiteral("大群") : FriendSeed::nameOf(1);
    row->sessionId = sessionOf(group);
    return row;
}

TOChatScreen* newChat(bool group)
{
    if (group) {
        auto* chat = new TOGroupChatViewController;
        auto model = std::make_shared<TOGroupModel>();
        model->groupId = kGroup;
        model->name = QStringLiteral("大群");
        chat->setFromType(2);
        chat->setDestId(kGroup.toLongLong());
        chat->setGroupName(model->name);
        chat->setGroupModel(model);
        chat->setPreSession(sessionRow(true));
        return chat;
    }
    auto* chat = new TOSingleChatViewController;
    chat->setFromType(1);
    chat->setDestId(kPeer.toLongLong());
    chat->setName(FriendSeed::nameOf(1));
    chat->setPreSession(sessionRow(false));
    return chat;
}

double msSince(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Processor time of the calling thread, in milliseconds.
// The measured steps are functions of their own ("timed…"), so that an instruction count can be
// taken of them alone: valgrind --tool=callgrind --toggle-collect='*timed*'.

// Creates the chat, shows it in a window and paints it once.
[[gnu::noinline]] TOChatScreen* timedOpen(bool group, std::unique_ptr<Window>& window)
{
    TOChatScreen* chat = newChat(group);
    window = std::make_unique<Window>();
    window->setRootViewController(new RCDNavigationViewController(chat));
    window->makeKeyAndVisible();
    QCoreApplication::sendPostedEvents();
    chat->tableView()->layoutIfNeeded();
    QImage first = window->screenshot();
    benchmark::DoNotOptimize(first.constBits());
    return chat;
}

// Scrolls the chat to its last row and paints.
[[gnu::noinline]] void timedScrollToBottom(TOChatScreen* chat, Window& window)
{
    TableView* table = chat->tableView();
    const int rows = table->numberOfRowsInSection(0);
    if (rows > 0)
        table->scrollToRowAtIndexPath(IndexPath::forRow(rows - 1, 0), TableViewScrollPosition::Bottom, false);
    table->layoutIfNeeded();
    QImage bottom = window.screenshot();
    benchmark::DoNotOptimize(bottom.constBits());
}

// Opens a chat of the stored conversation in a window and paints it once; the iteration's time.
// Then scrolls to the last row and paints again (counter "bottom_ms").
void openToFirstFrame(benchmark::State& state, bool group, const std::function<QList<QVariantMap>()>& conversation)
{
    const QList<QVariantMap> messages = conversation();
    double bottomMs = 0;
    double cpuMs = 0;
    double bottomCpuMs = 0;
    for (auto _ : state) {
        storeConversation(messages, group);
        QElapsedTimer clock;
        clock.start();
        double cpu = threadCpuMs();
        std::unique_ptr<Window> window;
        TOChatScreen* chat = timedOpen(group, window);
        state.SetIterationTime(msSince(clock) / 1000);
        cpuMs += threadCpuMs() - cpu;

        clock.restart();
        cpu = threadCpuMs();
        timedScrollToBottom(chat, *window);
        bottomMs = std::max(bottomMs, msSince(clock));
        bottomCpuMs = std::max(bottomCpuMs, threadCpuMs() - cpu);

        const int rows = chat->tableView()->numberOfRowsInSection(0);
        state.counters["rows"] = rows;
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (rows != messages.size()) {
            state.SkipWithError("not every stored message has its row");
            break;
        }
    }
    state.counters["bottom_ms"] = bottomMs;
    state.counters["cpu_ms"] = cpuMs / double(state.iterations());
    state.counters["bottom_cpu_ms"] = bottomCpuMs;
}

// The count messages of a conversation, oldest first.
QList<QVariantMap> conversationOf(int count, bool group)
{
    QList<QVariantMap> list;
    for (int i = 0; i < count; ++i)
        list.append(messageOf(i, count, group));
    return list;
}

// The newest row of the chat's table is on screen.
bool showsNewestRow(TOChatScreen* chat)
{
    TableView* table = chat->tableView();
    const int rows = table->numberOfRowsInSection(0);
    return rows > 0 && table->indexPathsForVisibleRows().contains(IndexPath::forRow(rows - 1, 0));
}

// What a person waits for when a chat opens (milliseconds from the screen's creation; -1: never).
struct Opening {
    double shownMs = -1;    // the first frame that shows the newest row
    double settledMs = -1;  // the frame where the opening scroll has ended with it shown
    double idleMs = -1;     // after that, the end of the main thread's last work
    double cpuMs = 0;       // the main thread's processor time up to idleMs
};

// Opens the chat with animations on, as a person sees it: a frame painted every 1/60 s, the
// event loop running between frames, until the scroll has ended with the newest row shown and
// the main thread then had nothing to do for half a second (or 20 s have passed). The work of a
// frame is what the event loop ran before it and its layout; the painting is the benchmark's own.
[[gnu::noinline]] Opening timedOpenToNewestRow(bool group, std::unique_ptr<Window>& window, TOChatScreen*& chat)
{
    constexpr int kFrameMs = 16;
    constexpr int kLimitMs = 20000;
    constexpr double kBusyCpuMs = 2;
    constexpr double kQuietMs = 500;
    Opening opening;
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = threadCpuMs();
    chat = newChat(group);
    window = std::make_unique<Window>();
    window->setRootViewController(new RCDNavigationViewController(chat));
    window->makeKeyAndVisible();
    double waitCpu = threadCpuMs() - cpuStart;  // the opening counts as the first frame's work
    double waitEnd = msSince(clock);
    for (qint64 frameAt = 0; clock.elapsed() < kLimitMs; frameAt += kFrameMs) {
        const double workCpuStart = threadCpuMs();
        QCoreApplication::sendPostedEvents();
        chat->tableView()->layoutIfNeeded();
        const double workCpu = threadCpuMs() - workCpuStart;
        const double workEnd = msSince(clock);
        QImage frame = window->screenshot();
        benchmark::DoNotOptimize(frame.constBits());
        if (opening.settledMs < 0 && showsNewestRow(chat)) {
            if (opening.shownMs < 0)
                opening.shownMs = msSince(clock);
            if (!chat->tableView()->isScrollAnimating())
                opening.settledMs = msSince(clock);
        }
        if (waitCpu >= kBusyCpuMs || workCpu >= kBusyCpuMs || opening.settledMs < 0) {
            opening.idleMs = std::max(opening.settledMs, workCpu >= kBusyCpuMs ? workEnd : waitEnd);
            opening.cpuMs = threadCpuMs() - cpuStart;
        } else if (msSince(clock) - opening.idleMs >= kQuietMs) {
            break;
        }
        const qint64 wait = std::max<qint64>(1, frameAt + kFrameMs - clock.elapsed());
        const double waitCpuStart = threadCpuMs();
        QEventLoop loop;
        QTimer::singleShot(int(wait), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        waitCpu = threadCpuMs() - waitCpuStart;
        waitEnd = msSince(clock);
    }
    if (opening.settledMs < 0 || msSince(clock) - opening.idleMs < kQuietMs)
        opening.idleMs = -1;
    return opening;
}

// From the chat's creation, animations on, to its newest row drawn at rest with the main thread
// idle; the counters tell the first frame that showed it and the frame where the scroll ended.
void openToNewestRow(benchmark::State& state, bool group)
{
    const QList<QVariantMap> messages = conversationOf(int(state.range(0)), group);
    double shown = 0;
    double settled = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        storeConversation(messages, group);
        Animation::setEnabled(true);
        std::unique_ptr<Window> window;
        TOChatScreen* chat = nullptr;
        const Opening opening = timedOpenToNewestRow(group, window, chat);
        Animation::setEnabled(false);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (opening.idleMs < 0) {
            state.SkipWithError("the newest row was not shown at rest with the main thread idle within 20 s");
            break;
        }
        state.SetIterationTime(opening.idleMs / 1000);
        shown = std::max(shown, opening.shownMs);
        settled = std::max(settled, opening.settledMs);
        cpuMs += opening.cpuMs;
    }
    state.counters["shown_ms"] = shown;
    state.counters["settled_ms"] = settled;
    state.counters["cpu_ms"] = cpuMs / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_OpenChatToNewestRow(benchmark::State& state)
{
    openToNewestRow(state, false);
}

void BM_OpenGroupChatToNewestRow(benchmark::State& state)
{
    openToNewestRow(state, true);
}

void BM_OpenChat(benchmark::State& state)
{
    const int count = int(state.range(0));
    openToFirstFrame(state, false, [count] { return conversationOf(count, false); });
}

void BM_OpenGroupChat(benchmark::State& state)
{
    const int count = int(state.range(0));
    openToFirstFrame(state, true, [count] { return conversationOf(count, true); });
}

// Announces the stored messages one after another, as the message engine does after storing
// them, and paints.
[[gnu::noinline]] void timedBurst(const QList<QVariantMap>& arriving, TOChatScreen* chat, Window& window)
{
    for (const QVariantMap& m : arriving)
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"), m);
    QCoreApplication::sendPostedEvents();
    chat->tableView()->layoutIfNeeded();
    QImage frame = window.screenshot();
    benchmark::DoNotOptimize(frame.constBits());
}

// An open chat of 10 000 stored messages takes in a burst of the peer's messages, announced one
// after another as the message engine announces what it stored, then paints once: the time of
// the burst and the frame.
void BM_IncomingIntoLongChat(benchmark::State& state)
{
    constexpr int kHistory = 10000;
    const int burst = int(state.range(0));
    const QList<QVariantMap> history = conversationOf(kHistory, false);
    QList<QVariantMap> arriving;
    for (int i = 0; i < burst; ++i) {
        QVariantMap m = messageOf(kHistory + i, kHistory + burst, false);
        m.insert(QStringLiteral("fromId"), kPeer);
        m.insert(QStringLiteral("destId"), kMe);
        m.insert(QStringLiteral("messageType"), QStringLiteral("2"));
        m.insert(QStringLiteral("content"), QStringLiteral("新消息 %1 [:smile]").arg(i));
        arriving.append(m);
    }
    double cpuMs = 0;
    for (auto _ : state) {
        storeConversation(history + arriving, false);
        auto store = TOSQDBMessageDataModel::sharedInstance();
        for (const QVariantMap& m : arriving)
            store->deleteDataFromDataBaseWithmsgId(m.value(QStringLiteral("msgId")).toString());
        TOChatScreen* chat = newChat(false);
        auto window = std::make_unique<Window>();
        window->setRootViewController(new RCDNavigationViewController(chat));
        window->makeKeyAndVisible();
        QCoreApplication::sendPostedEvents();
        (void)window->screenshot();
        for (const QVariantMap& m : arriving)
            (void)store->insertNewMessageWithDic(m);

        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        timedBurst(arriving, chat, *window);
        state.SetIterationTime(msSince(clock) / 1000);
        cpuMs += threadCpuMs() - cpu;
        const int rows = chat->tableView()->numberOfRowsInSection(0);
        state.counters["rows"] = rows;
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (rows != history.size() + arriving.size()) {
            state.SkipWithError("not every message of the burst has its row");
            break;
        }
    }
    state.counters["cpu_ms"] = cpuMs / double(state.iterations());
}

// A conversation of a few short messages and, last, one text from the peer.
QList<QVariantMap> withLongText(const QString& text)
{
    QList<QVariantMap> list;
    for (int i = 0; i < 5; ++i)
        list.append(messageOf(i, 6, false));
    QVariantMap last = messageOf(5, 6, false);
    last.insert(QStringLiteral("messageType"), QStringLiteral("2"));
    last.insert(QStringLiteral("content"), text);
    last.insert(QStringLiteral("fromId"), kPeer);
    last.insert(QStringLiteral("destId"), kMe);
    list.append(last);
    return list;
}

// A text of the given length in UTF-8 bytes: sentences of Latin and Chinese, each with an emoji,
// and a line break after every twelfth.
void BM_OpenChatWithLongText(benchmark::State& state)
{
    const int bytes = int(state.range(0));
    openToFirstFrame(state, false, [bytes] {
        const QString sentence = QStringLiteral("A sentence of a very long message [:smile], 一条很长的消息里的一句话。");
        QString text;
        int n = 0;
        while (text.toUtf8().size() + sentence.toUtf8().size() < bytes) {
            text += sentence;
            if (++n % 12 == 0)
                text += QLatin1Char('\n');
        }
        return withLongText(text);
    });
}

void BM_OpenChatWithEmojiText(benchmark::State& state)
{
    const int count = int(state.range(0));
    openToFirstFrame(state, false, [count] {
        static const QStringList tokens{QStringLiteral("[:smile]"), QStringLiteral("[:grin]"), QStringLiteral("[:joy]"),
                                        QStringLiteral("[:wink]"), QStringLiteral("[:blush]")};
        QString text;
        for (int i = 0; i < count; ++i)
            text += tokens.at(i % tokens.size());
        return withLongText(text);
    });
}

// Moves the list to y, hands in what was posted (pictures that arrived) and paints.
[[gnu::noinline]] void timedFlingFrame(ScrollView* list, double y, Window& window)
{
    list->setContentOffset(QPointF(0, y));
    QCoreApplication::sendPostedEvents();
    QImage shot = window.screenshot();
    benchmark::DoNotOptimize(shot.constBits());
}

// Flings a list shown in a window from its top to its bottom: one frame (offset moved, rows laid
// out, posted work such as pictures that arrived handed in, screen painted) every 1/60 s of a
// fling that starts at 8 000 points a second and slows down to no less than 1 500. The
// iteration's time is the whole fling; the counters tell its longest frame.
void fling(benchmark::State& state, const std::function<ViewController*()>& makeScreen,
           const std::function<ScrollView*(ViewController*)>& listOf)
{
    double longest = 0;
    double longestCpu = 0;
    int frames = 0;
    for (auto _ : state) {
        ViewController* screen = makeScreen();
        auto window = std::make_unique<Window>();
        window->setRootViewController(new RCDNavigationViewController(screen));
        window->makeKeyAndVisible();
        QCoreApplication::sendPostedEvents();
        ScrollView* list = listOf(screen);
        (void)window->screenshot();
        const double end = list->maximumContentOffset().y();
        double y = 0;
        double speed = 8000;
        frames = 0;
        QElapsedTimer whole;
        whole.start();
        while (y < end) {
            QElapsedTimer frame;
            frame.start();
            const double cpu = threadCpuMs();
            speed = std::max(speed * 0.985, 1500.0);
            y = std::min(end, y + speed / 60);
            timedFlingFrame(list, y, *window);
            longest = std::max(longest, msSince(frame));
            longestCpu = std::max(longestCpu, threadCpuMs() - cpu);
            ++frames;
        }
        state.SetIterationTime(msSince(whole) / 1000);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (frames == 0) {
            state.SkipWithError("the list had nothing to scroll");
            break;
        }
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["longest_frame_cpu_ms"] = longestCpu;
    state.counters["frames"] = frames;
}

// The member list of the 2 000-member group as the group page opens it ("群成员").
void BM_FlingGroupMembers(benchmark::State& state)
{
    auto members = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupId(kGroup);
    members = members.mid(0, int(state.range(0)));
    fling(
        state,
        [&members] {
            auto* list = new TOGroupMemberListCollectionViewController;
            list->setTitle(QStringLiteral("群成员"));
            list->setDataArray(members);
            list->setPreaGroupId(kGroup);
            return list;
        },
        [](ViewController* screen) {
            auto* grid = static_cast<TOGroupMemberListCollectionViewController*>(screen)->collectionView();
            grid->layoutIfNeeded();
            return grid;
        });
}

// The list of the user's groups ("群聊"), each group with 2 000 stored members (200 when small):
// its rows show each group's member count and the avatars of its first members.
void BM_FlingGroupList(benchmark::State& state)
{
    static int stored = 0;
    for (; stored < state.range(0); ++stored)
        storeGroup(QString::number(30000 + stored), QStringLiteral("群%1").arg(stored), BenchSize::pick(kGroupMembers, 200));
    fling(
        state, [] { return new TOCompanyGroupChatViewController; },
        [](ViewController* screen) {
            TableView* table = static_cast<TOCompanyGroupChatViewController*>(screen)->tableView();
            table->layoutIfNeeded();
            return table;
        });
}

void registerAll()
{
    const bool few = BenchSize::small();
    auto* open = benchmark::RegisterBenchmark("BM_OpenChat", BM_OpenChat);
    auto* group = benchmark::RegisterBenchmark("BM_OpenGroupChat", BM_OpenGroupChat);
    auto* newest = benchmark::RegisterBenchmark("BM_OpenChatToNewestRow", BM_OpenChatToNewestRow);
    auto* groupNewest = benchmark::RegisterBenchmark("BM_OpenGroupChatToNewestRow", BM_OpenGroupChatToNewestRow);
    for (auto* b : {open, group, newest, groupNewest}) {
        if (few)
            b->Arg(100);
        else
            b->Arg(1000)->Arg(10000);
    }
    auto* text = benchmark::RegisterBenchmark("BM_OpenChatWithLongText", BM_OpenChatWithLongText);
    text->Arg(few ? 4096 : 65536);
    auto* emoji = benchmark::RegisterBenchmark("BM_OpenChatWithEmojiText", BM_OpenChatWithEmojiText);
    emoji->Arg(few ? 500 : 10000);
    auto* incoming = benchmark::RegisterBenchmark("BM_IncomingIntoLongChat", BM_IncomingIntoLongChat);
    incoming->Arg(few ? 20 : 200);
    auto* members = benchmark::RegisterBenchmark("BM_FlingGroupMembers", BM_FlingGroupMembers);
    members->Arg(few ? 200 : kGroupMembers);
    auto* groups = benchmark::RegisterBenchmark("BM_FlingGroupList", BM_FlingGroupList);
    groups->Arg(few ? 15 : 40);
    const int runs = BenchSize::pick(3, 1, "TAVRENDO_BENCH_ITERATIONS");
    for (auto* b : {open, group, newest, groupNewest, text, emoji, incoming, members, groups})
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(runs);
}

}  // namespace

int main(int argc, char** argv)
{
    ScreenBench bench(argc, argv);
    seedPeople();
    registerAll();
    return ScreenBench::run(argc, argv);
}

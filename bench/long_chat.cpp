// Long conversations in the chat screen, and a fling through a group's member list:
// - a one-to-one and a group chat of N stored messages (N = 1 000 and 10 000; the peer's
//   messages among the last 300 unread): from the screen's creation to its first painted frame
//   (history read, every row laid out, read receipts sent, the first screen of bubbles drawn);
//   the counter "bottom_ms" is the scroll to the last row and its frame. Targets: first frame
//   under 300 ms for 1 000 messages and under 1 s for 10 000.
// - a chat holding one text of 64 KB, or one text of 10 000 emoji: open to first frame, and the
//   frame of the bottom of that bubble.
// - the member list of a group of 2 000 members (half of them friends) flung from the top to the
//   bottom, one frame of 60 a second at a time: the longest frame is the longest stretch of the
//   main thread while scrolling (target under 100 ms); the benchmark's time is the whole fling.
// TAVRENDO_BENCH_SMALL=1 runs every case at a small size (CI); otherwise the sizes are the
// benchmarks' arguments (--benchmark_filter=BM_OpenChat/1000 picks one).
#include "FriendSeed.h"
#include "ScreenBench.h"

#include "app/RCDNavigationViewController.h"
#include "app/TOGlobals.h"
#include "chat/TOGroupChatViewController.h"
#include "chat/TOSingleChatViewController.h"
#include "contacts/TOContactsModel.h"
#include "groups/TOGroupMemberListCollectionViewController.h"
#include "groups/TOGroupModel.h"
#include "messaging/TOMessageListModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "storage/StoreBatch.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

const QString kMe = QStringLiteral("1");
const QString kPeer = QStringLiteral("100001");
const QString kGroup = QStringLiteral("20001");
constexpr int kGroupMembers = 2000;
constexpr int kUnreadAtEnd = 300;

bool small()
{
    return !qEnvironmentVariableIsEmpty("TAVRENDO_BENCH_SMALL");
}

QString sessionOf(bool group)
{
    return group ? QStringLiteral("200000") + kGroup : QStringLiteral("100000") + kPeer;
}

// Message i of a conversation of count: mostly texts with emoji, every few rows a long text,
// a picture, a voice message, a card or a notice; a third of them the user's own. Times a
// minute apart, so about every fourth row shows its time.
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
            {QStringLiteral("sendTime"), QString::number(1700000000000LL + qint64(i) * (i % 4 == 0 ? 60000 : 5000))},
            {QStringLiteral("status"), unread ? QStringLiteral("1") : QStringLiteral("2")},
            {QStringLiteral("version"), QStringLiteral("1")},
            {QStringLiteral("sendStatus"), 1},
            {QStringLiteral("imageIconUrl"), QString()},
            {QStringLiteral("fromName"), QStringLiteral("成员%1").arg(sender)}};
}

// Replaces the conversation's stored messages (and with them the marks of receipts sent).
void storeConversation(const QList<QVariantMap>& messages, bool group)
{
    auto store = TOSQDBMessageDataModel::sharedInstance();
    StoreBatch batch;
    store->deleteDataFromDataBaseWithUid(sessionOf(group));
    for (const QVariantMap& m : messages)
        (void)store->insertNewMessageWithDic(m);
    batch.commit();
}

// User 1 signed in, 1 000 friends, a group of 2 000 stored members (all named in the group)
// whose member names are shown.
void seedPeople()
{
    FriendSeed::seed(1000);
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    groups.upDataToDataBaseWithDic({{QStringLiteral("id"), kGroup}, {QStringLiteral("name"), QStringLiteral("大群")},
                                    {QStringLiteral("createrId"), kMe}, {QStringLiteral("receiveTip"), QStringLiteral("1")}});
    groups.initGroupMemberTabel(kGroup);
    QList<TOSQLStatement> members;
    for (int i = 0; i < kGroupMembers; ++i) {
        TOContactsModel member;
        member.contactId = QString::number(100000 + i);
        member.nickName = FriendSeed::nameOf(i);
        member.markName = i % 5 == 0 ? QStringLiteral("群名片%1").arg(i) : QString();
        if (auto statement = TOSQDBGroupDataModel::memberInsertStatement(member, kGroup))
            members.append(*statement);
    }
    groups.insertDataWithStrArray(members);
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

// Opens a chat of the stored conversation in a window and paints it once; the iteration's time.
// Then scrolls to the last row and paints again (counter "bottom_ms").
void openToFirstFrame(benchmark::State& state, bool group, const std::function<QList<QVariantMap>()>& conversation)
{
    const QList<QVariantMap> messages = conversation();
    double bottomMs = 0;
    for (auto _ : state) {
        storeConversation(messages, group);
        QElapsedTimer clock;
        clock.start();
        TOChatScreen* chat = newChat(group);
        auto window = std::make_unique<Window>();
        window->setRootViewController(new RCDNavigationViewController(chat));
        window->makeKeyAndVisible();
        QCoreApplication::sendPostedEvents();
        chat->tableView()->layoutIfNeeded();
        QImage first = window->screenshot();
        benchmark::DoNotOptimize(first.constBits());
        state.SetIterationTime(msSince(clock) / 1000);

        clock.restart();
        TableView* table = chat->tableView();
        const int rows = table->numberOfRowsInSection(0);
        if (rows > 0)
            table->scrollToRowAtIndexPath(IndexPath::forRow(rows - 1, 0), TableViewScrollPosition::Bottom, false);
        table->layoutIfNeeded();
        QImage bottom = window->screenshot();
        benchmark::DoNotOptimize(bottom.constBits());
        bottomMs = std::max(bottomMs, msSince(clock));

        state.counters["rows"] = rows;
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["bottom_ms"] = bottomMs;
}

void BM_OpenChat(benchmark::State& state)
{
    const int count = int(state.range(0));
    openToFirstFrame(state, false, [count] {
        QList<QVariantMap> list;
        for (int i = 0; i < count; ++i)
            list.append(messageOf(i, count, false));
        return list;
    });
}

void BM_OpenGroupChat(benchmark::State& state)
{
    const int count = int(state.range(0));
    openToFirstFrame(state, true, [count] {
        QList<QVariantMap> list;
        for (int i = 0; i < count; ++i)
            list.append(messageOf(i, count, true));
        return list;
    });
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

// The member list of the group, as the group page opens it, flung from top to bottom: one
// frame (offset moved, items laid out, screen painted) every 1/60 s of a fling that starts at
// 8 000 points a second and slows down, speeding up again when it would stop before the end.
void BM_FlingGroupMembers(benchmark::State& state)
{
    const int count = int(state.range(0));
    auto members = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupId(kGroup);
    members = members.mid(0, count);
    double longest = 0;
    int frames = 0;
    for (auto _ : state) {
        auto* list = new TOGroupMemberListCollectionViewController;
        list->setTitle(QStringLiteral("群成员"));
        list->setDataArray(members);
        list->setPreaGroupId(kGroup);
        auto window = std::make_unique<Window>();
        window->setRootViewController(new RCDNavigationViewController(list));
        window->makeKeyAndVisible();
        QCoreApplication::sendPostedEvents();
        CollectionView* grid = list->collectionView();
        grid->layoutIfNeeded();
        (void)window->screenshot();
        const double end = grid->maximumContentOffset().y();
        double y = 0;
        double speed = 8000;
        frames = 0;
        QElapsedTimer whole;
        whole.start();
        while (y < end) {
            QElapsedTimer frame;
            frame.start();
            speed = std::max(speed * 0.985, 1500.0);
            y = std::min(end, y + speed / 60);
            grid->setContentOffset(QPointF(0, y));
            QCoreApplication::sendPostedEvents();
            QImage shot = window->screenshot();
            benchmark::DoNotOptimize(shot.constBits());
            longest = std::max(longest, msSince(frame));
            ++frames;
        }
        state.SetIterationTime(msSince(whole) / 1000);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames"] = frames;
}

void registerAll()
{
    const bool few = small();
    auto* open = benchmark::RegisterBenchmark("BM_OpenChat", BM_OpenChat);
    auto* group = benchmark::RegisterBenchmark("BM_OpenGroupChat", BM_OpenGroupChat);
    for (auto* b : {open, group}) {
        if (few)
            b->Arg(100);
        else
            b->Arg(1000)->Arg(10000);
    }
    auto* text = benchmark::RegisterBenchmark("BM_OpenChatWithLongText", BM_OpenChatWithLongText);
    text->Arg(few ? 4096 : 65536);
    auto* emoji = benchmark::RegisterBenchmark("BM_OpenChatWithEmojiText", BM_OpenChatWithEmojiText);
    emoji->Arg(few ? 500 : 10000);
    auto* fling = benchmark::RegisterBenchmark("BM_FlingGroupMembers", BM_FlingGroupMembers);
    fling->Arg(few ? 200 : kGroupMembers);
    for (auto* b : {open, group, text, emoji, fling})
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(few ? 1 : 3);
}

}  // namespace

int main(int argc, char** argv)
{
    ScreenBench bench(argc, argv);
    seedPeople();
    registerAll();
    return ScreenBench::run(argc, argv);
}

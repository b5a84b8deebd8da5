// The conversation list against its stores: rows, counts, badges, recalls, menus and search.
#include "ListSupport.h"
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/DateClock.h"
#include "app/RCDNavigationViewController.h"
#include "contacts/TOContactsModel.h"
#include "chat/TOGroupChatViewController.h"
#include "chat/TOSingleChatViewController.h"
#include "conversations/BRSeachChatListViewController.h"
#include "conversations/TOMessageCell.h"
#include "conversations/TOMessageViewController.h"
#include "groups/TOCreatGroupViewController.h"
#include "contacts/TOAddPeopleViewController.h"
#include "discover/BRScanningViewController.h"
#include "groups/TOGroupModel.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/UserNotificationCenter.h"
#include "platform/ui/controls/BadgeView.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>

#include <functional>

using namespace listtest;
using namespace testsupport;

namespace {

const QString kMe = QStringLiteral("100");

class ConversationList : public testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::standard().setObject(
            QVariantMap{{QStringLiteral("id"), kMe}, {QStringLiteral("name"), QStringLiteral("Me")}}, QStringLiteral("userInfo"));
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        AppDelegate::installIntegrations();
        TOSocketManager::sharedInstance().setIsConnect(false);
    }

    TOMessageViewController* show()
    {
        m_list = new TOMessageViewController;
        m_nav = new RCDNavigationViewController(m_list);
        showInWindow(m_nav);
        settle();
        return m_list;
    }

    [[nodiscard]] QStringList shownNames() const
    {
        QStringList names;
        for (const auto& r : m_list->dataModel()->dataSourceArray())
            names.append(r->name);
        return names;
    }

    [[nodiscard]] TOMessageCell* cellAt(int row) const
    {
        return dynamic_cast<TOMessageCell*>(m_list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }

    static void addMembers(const QString& groupId, int count)
    {
        auto& groups = TOSQDBGroupDataModel::sharedInstance();
        groups.initGroupMemberTabel(groupId);
        for (int i = 0; i < count; ++i) {
            TOContactsModel member;
            member.contactId = QString::number(500 + i);
            member.nickName = QStringLiteral("m%1").arg(i);
            groups.upDataToGroupMemberDataBaseWithContactModel(member, groupId);
        }
    }

    // A received message as the engine hands it to the screens: stored with its conversation
    // row's count, then announced.
    static void announce(const QVariantMap& message)
    {
        auto store = TOSQDBMessageDataModel::sharedInstance();
        ASSERT_TRUE(store->writeTogether(
            [&] { return store->insertNewMessageWithDic(message) && TOMessageListModel::countReceivedMessage(message); }));
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"), message);
    }

    TOMessageViewController* m_list = nullptr;
    RCDNavigationViewController* m_nav = nullptr;
};

TEST_F(ConversationList, RowsOfEveryKind)
{
    addMembers(QStringLiteral("31"), 2);
    addMembers(QStringLiteral("32"), 3);
    addMembers(QStringLiteral("33"), 6);
    auto pinned = row(QStringLiteral("1"), QStringLiteral("201"), QStringLiteral("Pinned Pat"), 1690000000000, 2,
                      QStringLiteral("old but pinned"), QStringLiteral("2"));
    pinned.topFlag = QStringLiteral("1");
    store(pinned);
    auto muted = row(QStringLiteral("1"), QStringLiteral("202"), QStringLiteral("Muted Max"), 1700000000900, 3, QString(),
                     QStringLiteral("10086"));
    muted.disturbFlag = QStringLiteral("0");
    store(muted);
    store(row(QStringLiteral("2"), QStringLiteral("31"), QStringLiteral("Two members"), 1700000000800, 16, QString()));
    store(row(QStringLiteral("2"), QStringLiteral("32"), QStringLiteral("Three members"), 1700000000700, 17, QString(),
              QStringLiteral("7")));
    store(row(QStringLiteral("2"), QStringLiteral("33"), QStringLiteral("Six members"), 1700000000600, 32,
              QStringLiteral("{\"id\":\"m\",\"name\":\"Ann\"}"), QStringLiteral("150")));
    store(row(QStringLiteral("3"), QStringLiteral("11"), QStringLiteral("ignored"), 1700000000500, 11, QString(),
              QStringLiteral("1")));
    auto sending = row(QStringLiteral("1"), QStringLiteral("203"), QStringLiteral("Sending Sue"), 1700000000400, 2,
                       QStringLiteral("on its way"));
    sending.status = QStringLiteral("0");
    sending.fromId = kMe;
    store(sending);
    auto failed = row(QStringLiteral("1"), QStringLiteral("204"), QStringLiteral("Failed Fay"), 1700000000300, 2,
                      QStringLiteral("did not go"));
    failed.status = QStringLiteral("2");
    failed.fromId = kMe;
    store(failed);
    store(row(QStringLiteral("1"), QStringLiteral("205"), QStringLiteral("Sticker Sam"), 1700000000200, 34,
              QStringLiteral("{\"other\":1}")));
    store(row(QStringLiteral("1"), QStringLiteral("206"), QStringLiteral("Caller Cy"), 1700000000100, 45, QStringLiteral("2")));

    show();
    screenshot(QStringLiteral("conversations-every-kind"));
    // Pinned first; the rest newest first, times compared as numbers.
    EXPECT_EQ(shownNames().value(0), QStringLiteral("Pinned Pat"));
    EXPECT_EQ(shownNames().value(1), QStringLiteral("Muted Max"));
    EXPECT_EQ(shownNames().last(), QStringLiteral("Caller Cy"));
    EXPECT_TRUE(m_list->nullMessageView->isHidden());

    TOMessageCell* first = cellAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Geometry::backgroundColor(first), QColor(243, 246, 247));
    EXPECT_EQ(first->badgeView->badgeValue(), QStringLiteral("2"));
    // A one-to-one row without a picture address keeps an empty avatar.
    EXPECT_TRUE(first->iconImageView->image().isNull());
    EXPECT_EQ(first->timeLabel->text().startsWith(QStringLiteral("1970")), false);
    TOMessageCell* mutedCell = cellAt(1);
    EXPECT_EQ(mutedCell->badgeView->badgeValue(), QStringLiteral("1"));
    EXPECT_EQ(mutedCell->badgeView->textColor(), mutedCell->badgeView->badgeColor()) << "a dot without a number";
    EXPECT_EQ(cellAt(2)->iconImageView->image().size(), Images::named(QStringLiteral("群聊")).size());
    EXPECT_EQ(cellAt(3)->iconImageView->findChildren<ImageView*>(QStringLiteral("memberTile")).size(), 3);
    EXPECT_EQ(cellAt(4)->iconImageView->findChildren<ImageView*>(QStringLiteral("memberTile")).size(), 4);
    EXPECT_EQ(cellAt(4)->badgeView->badgeValue(), QStringLiteral("150"));
    EXPECT_EQ(cellAt(4)->contentLabel->text(), QStringLiteral("[Ann撤回了一条消息]"));
    EXPECT_EQ(cellAt(5)->nameLabel->text(), QStringLiteral("新的朋友"));
    EXPECT_EQ(cellAt(5)->contentLabel->text(), QStringLiteral("有人添加您为好友"));
    EXPECT_FALSE(cellAt(6)->statusImageView->isHidden());
    EXPECT_EQ(cellAt(6)->messageLable->text(), QStringLiteral("on its way"));
    EXPECT_TRUE(cellAt(6)->contentLabel->isHidden());
    EXPECT_EQ(cellAt(8)->contentLabel->text(), QStringLiteral("(null)")) << "a sticker without a text";

    // The badge sum leaves the muted mark out: 2 + 7 + 150 + 1.
    EXPECT_EQ(m_list->tabBarItem()->badgeValue(), QStringLiteral("99+"));
    settle();
    EXPECT_EQ(UserNotificationCenter::current().applicationIconBadgeNumber(), 160);
    EXPECT_EQ(PushService::sharedInstance().badge(), 160);
}

TEST_F(ConversationList, SummaryTexts)
{
    struct Case {
        int type;
        QString lastMsg;
        QString summary;
    };
    const Case cases[] = {
        {2, QStringLiteral("hello"), QStringLiteral("hello")},
        {3, QString(), QStringLiteral("[图片]")},
        {16, QString(), QStringLiteral("[语音]")},
        {30, QString(), QStringLiteral("[小视频]")},
        {17, QString(), QStringLiteral("[红包]")},
        {24, QString(), QStringLiteral("[红包]")},
        {18, QString(), QStringLiteral("[转账]")},
        {21, QString(), QStringLiteral("[转账]")},
        {8, QString(), QStringLiteral("[有人加入群组]")},
        {9, QString(), QStringLiteral("[有人退出群组]")},
        {28, QString(), QStringLiteral("[名片]")},
        {29, QString(), QStringLiteral("[位置]")},
        {46, QString(), QStringLiteral("[阅后即焚]")},
        {34, QStringLiteral("{\"msgString\":\"[wave]\"}"), QStringLiteral("[wave]")},
        {34, QStringLiteral("not json"), QStringLiteral("(null)")},
        {32, QStringLiteral("{\"name\":\"Me\"}"), QStringLiteral("[您撤回了一条消息]")},
        {32, QStringLiteral("broken"), QStringLiteral("[撤回了一条消息]")},
        {42, QString(), QStringLiteral("[请求语音通话]")},
        {43, QString(), QStringLiteral("[语音通话]")},
        {44, QString(), QStringLiteral("[请求视频通话]")},
        {45, QString(), QStringLiteral("[视频通话]")},
        {11, QString(), QStringLiteral("有人添加您为好友")},
        {13, QString(), QStringLiteral("有人邀请您进群")},
        {10, QStringLiteral("x"), QString()},
        {25, QStringLiteral("x"), QString()},
    };
    for (const Case& c : cases) {
        const auto r = row(QStringLiteral("1"), QStringLiteral("9"), QStringLiteral("n"), 1, c.type, c.lastMsg);
        EXPECT_EQ(TOMessageCell::summaryText(r), c.summary) << c.type;
    }
}

TEST_F(ConversationList, ReusedRowKeepsNoTilesAndSearchRowDiffers)
{
    addMembers(QStringLiteral("40"), 4);
    const auto members = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupId(QStringLiteral("40"));
    TOMessageCell cell;
    cell.setGroupArr(members);
    auto group = std::make_shared<TOMessageListModel>(row(QStringLiteral("2"), QStringLiteral("40"), QStringLiteral("g"), 1, 2, QString()));
    group->topFlag = QStringLiteral("1");
    cell.setMessageList(group);
    EXPECT_EQ(cell.iconImageView->findChildren<ImageView*>(QStringLiteral("memberTile")).size(), 4);
    const auto tiles = cell.iconImageView->findChildren<ImageView*>(QStringLiteral("memberTile"));
    EXPECT_EQ(Geometry::frame(tiles.at(3)).topLeft(), QPointF(25, 25));
    cell.setMessageList(std::make_shared<TOMessageListModel>(
        row(QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("p"), 1, 2, QStringLiteral("hi"))));
    EXPECT_TRUE(cell.iconImageView->findChildren<ImageView*>(QStringLiteral("memberTile")).isEmpty());

    ToMessageGroupCell search;
    search.setGroupArr(members);
    search.setMessageList(group);
    const auto searchTiles = search.iconImageView->findChildren<ImageView*>(QStringLiteral("memberTile"));
    ASSERT_EQ(searchTiles.size(), 4);
    EXPECT_EQ(Geometry::frame(searchTiles.at(3)).topLeft(), QPointF(23, 23));
    EXPECT_NE(Geometry::backgroundColor(&search), QColor(243, 246, 247)) << "the search row is never tinted";

    // A group whose members are not stored yet keeps an empty avatar; a one-to-one row with a
    // picture address that is no web address shows the placeholder.
    TOMessageCell fresh;
    fresh.setMessageList(std::make_shared<TOMessageListModel>(
        row(QStringLiteral("2"), QStringLiteral("41"), QStringLiteral("new group"), 1, 2, QStringLiteral("hi"))));
    EXPECT_TRUE(fresh.iconImageView->image().isNull());
    EXPECT_TRUE(fresh.iconImageView->findChildren<ImageView*>(QStringLiteral("memberTile")).isEmpty());
    auto odd = row(QStringLiteral("1"), QStringLiteral("42"), QStringLiteral("p"), 1, 2, QStringLiteral("hi"));
    odd.headImg = QStringLiteral("ftp://host/a.png");
    fresh.setMessageList(std::make_shared<TOMessageListModel>(odd));
    EXPECT_EQ(fresh.iconImageView->image().size(), Images::named(QStringLiteral("my_placeholder_image")).size());
}

TEST_F(ConversationList, GroupRowsReadOnlyTheFirstFourMembersAndTheCount)
{
    // A large group: the list's row and the search's row take the first four stored members
    // for the mosaic and the count of all, not the whole member table.
    const QString gid = QStringLiteral("42");
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    groups.initGroupMemberTabel(gid);
    for (int i = 0; i < 30; ++i) {
        TOContactsModel member;
        member.contactId = QString::number(700 + i);
        member.nickName = QStringLiteral("m%1").arg(i);
        member.headUrl = QStringLiteral("http://127.0.0.1:1/m%1.png").arg(i);
        groups.upDataToGroupMemberDataBaseWithContactModel(member, gid);
    }
    store(row(QStringLiteral("2"), gid, QStringLiteral("Thirty"), 1700000000000, 2, QStringLiteral("hi")));
    show();

    const auto expectFirstFour = [](const TOMessageCell* cell) {
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->memberCount(), 30);
        ASSERT_EQ(cell->groupArr().size(), 4);
        const auto tiles = cell->iconImageView->findChildren<ImageView*>(QStringLiteral("memberTile"));
        ASSERT_EQ(tiles.size(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(cell->groupArr().at(i)->contactId, QString::number(700 + i));
            EXPECT_EQ(tiles.at(i)->imageURL(), QUrl(QStringLiteral("http://127.0.0.1:1/m%1.png").arg(i)));
        }
    };
    {
        SCOPED_TRACE("list");
        expectFirstFour(cellAt(0));
    }

    tap(findByName(QStringLiteral("conversationSearchBar")));
    settle();
    auto* search = dynamic_cast<BRSeachChatListViewController*>(m_list->presentedViewController());
    ASSERT_NE(search, nullptr);
    search->textField()->setText(QStringLiteral("Thirty"));
    settle();
    ASSERT_EQ(search->dataSource().size(), 1);
    screenshot(QStringLiteral("conversations-search-group-mosaic"));
    SCOPED_TRACE("search");
    expectFirstFour(dynamic_cast<TOMessageCell*>(search->tableview()->cellForRowAtIndexPath(IndexPath::forRow(0, 0))));
}

TEST_F(ConversationList, TimeOfOthersIsShiftedByTheClockOffset)
{
    // An offset beyond 32 bits (about 25 days) must not wrap.
    const qint64 offset = 30LL * 24 * 3600 * 1000;
    UserDefaults::standard().setObject(offset, QStringLiteral("syncTime"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    TOMessageCell cell;
    auto own = std::make_shared<TOMessageListModel>(row(QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("p"), now, 2, QStringLiteral("x")));
    own->fromId = kMe;
    cell.setMessageList(own);
    const QString ownText = cell.timeLabel->text();
    auto theirs = std::make_shared<TOMessageListModel>(*own);
    theirs->fromId = QStringLiteral("7");
    theirs->lastTime = QString::number(now + offset);
    cell.setMessageList(theirs);
    EXPECT_EQ(cell.timeLabel->text(), ownText);
}

TEST_F(ConversationList, TheChatJustWrittenToLeadsUnderASkewedPhoneClock)
{
    // The phone a year behind the server: the user's own last message carries the phone's time,
    // the peers' the server's, a minute and an hour before it.
    const qint64 year = 365LL * 24 * 3600 * 1000;
    const qint64 phone = 1700000000000;
    struct FixedClock {
        explicit FixedClock(qint64 ms) { DateClock::setFixedNow(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())); }
        ~FixedClock() { DateClock::reset(); }
    } clock(phone);
    UserDefaults::standard().setString(QString::number(year), QStringLiteral("syncTime"));
    store(row(QStringLiteral("1"), QStringLiteral("201"), QStringLiteral("Peer"), phone + year - 60000, 2, QStringLiteral("hi")));
    store(row(QStringLiteral("1"), QStringLiteral("202"), QStringLiteral("Older"), phone + year - 3600000, 2, QStringLiteral("yo")));
    auto own = row(QStringLiteral("1"), QStringLiteral("203"), QStringLiteral("Own"), phone, 2, QStringLiteral("mine"));
    own.fromId = kMe;
    store(own);
    show();
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Own"), QStringLiteral("Peer"), QStringLiteral("Older")}));
    EXPECT_EQ(cellAt(0)->timeLabel->text(), AppLocalizedString(QStringLiteral("刚刚")));
    EXPECT_EQ(cellAt(1)->timeLabel->text(), QStringLiteral("1") + AppLocalizedString(QStringLiteral("分钟前")));
    screenshot(QStringLiteral("conversations-skewed-phone-clock"));
}

TEST_F(ConversationList, NewMessagesCountsMutedMarkAndOwnMessages)
{
    auto friendRow = row(QStringLiteral("1"), QStringLiteral("201"), QStringLiteral("Friend"), 1700000000000, 2, QStringLiteral("a"));
    store(friendRow);
    auto mutedRow = row(QStringLiteral("1"), QStringLiteral("202"), QStringLiteral("Muted"), 1600000000000, 2, QStringLiteral("b"));
    mutedRow.disturbFlag = QStringLiteral("0");
    store(mutedRow);
    show();
    auto& center = NotificationCenter::defaultCenter();
    for (int i = 0; i < 3; ++i)
        announce(incoming(QStringLiteral("1"), QStringLiteral("201"), kMe, 2, QStringLiteral("m%1").arg(i), QStringLiteral("A%1").arg(i)));
    settle();
    auto store = TOSQDBMessageDataModel::sharedInstance();
    EXPECT_EQ(store->getNumberFromDataBase(QStringLiteral("100000201")), 3);
    EXPECT_EQ(m_list->tabBarItem()->badgeValue(), QStringLiteral("3"));

    // A muted chat shows only its dot and leaves the badges alone.
    announce(incoming(QStringLiteral("1"), QStringLiteral("202"), kMe, 2, QStringLiteral("quiet"), QStringLiteral("B1"), 1700000009000));
    settle();
    EXPECT_EQ(store->querySessionListWithmsgId(QStringLiteral("100000202")).first()->unReadMessageNum, QStringLiteral("10086"));
    EXPECT_EQ(m_list->tabBarItem()->badgeValue(), QStringLiteral("3"));
    EXPECT_EQ(shownNames().first(), QStringLiteral("Muted"));

    // The user's own message from another device changes nothing.
    announce(incoming(QStringLiteral("1"), kMe, QStringLiteral("201"), 2, QStringLiteral("mine"), QStringLiteral("C1")));
    settle();
    EXPECT_EQ(store->getNumberFromDataBase(QStringLiteral("100000201")), 3);

    screenshot(QStringLiteral("conversations-counts"));
    // A group the user writes to jumps to the top of the list shown.
    store->upDataToSessionListWithSessionModel(row(QStringLiteral("2"), QStringLiteral("55"), QStringLiteral("Group"), 1, 2, QStringLiteral("g")));
    settle();
    EXPECT_EQ(shownNames().last(), QStringLiteral("Group"));
    center.post(QStringLiteral("SETCHATTOTOP"), QStringLiteral("55"));
    EXPECT_EQ(shownNames().first(), QStringLiteral("Group"));
}

TEST_F(ConversationList, ABurstInOneTurnEndsWithEveryCountAndTheNewestFirst)
{
    const QStringList ids{QStringLiteral("301"), QStringLiteral("302"), QStringLiteral("303")};
    for (int i = 0; i < ids.size(); ++i)
        store(row(QStringLiteral("1"), ids.at(i), QStringLiteral("Peer %1").arg(i), 1600000000000 + i, 2, QStringLiteral("old")));
    show();
    // Thirty messages, interleaved, all within one turn of the event loop; 301 writes last.
    for (int n = 0; n < 30; ++n) {
        const QString from = ids.at(2 - n % 3);
        announce(incoming(QStringLiteral("1"), from, kMe, 2, QStringLiteral("burst %1").arg(n), QStringLiteral("BURST%1").arg(n),
                             1700000000000 + n));
    }
    settle();
    auto messages = TOSQDBMessageDataModel::sharedInstance();
    for (const QString& id : ids)
        EXPECT_EQ(messages->getNumberFromDataBase(QStringLiteral("100000") + id), 10) << id.toStdString();
    EXPECT_EQ(m_list->tabBarItem()->badgeValue(), QStringLiteral("30"));
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Peer 0"), QStringLiteral("Peer 1"), QStringLiteral("Peer 2")}));
    EXPECT_EQ(m_list->dataModel()->dataSourceArray().first()->lastMsg, QStringLiteral("burst 29"));

    // A message that arrives late (a voice message after its download) counts but keeps the
    // newer preview and time.
    announce(incoming(QStringLiteral("1"), QStringLiteral("301"), kMe, 2, QStringLiteral("late"), QStringLiteral("LATE"),
                         1650000000000));
    settle();
    EXPECT_EQ(messages->getNumberFromDataBase(QStringLiteral("100000301")), 11);
    const auto newest = messages->querySessionListWithmsgId(QStringLiteral("100000301")).first();
    EXPECT_EQ(newest->lastMsg, QStringLiteral("burst 29"));
    EXPECT_EQ(newest->lastTime, QStringLiteral("1700000000029"));
}

TEST_F(ConversationList, ABacklogReadsTheRowsItChangedNotEveryRowAMessage)
{
    // 300 conversations, one of them pinned, and 40 friends without one yet.
    for (int i = 0; i < 300; ++i) {
        auto r = row(QStringLiteral("1"), QString::number(1000 + i), QStringLiteral("Peer %1").arg(i), 1600000000000 + i, 2,
                     QStringLiteral("old"));
        r.topFlag = i == 7 ? QStringLiteral("1") : QStringLiteral("0");
        store(r);
    }
    for (int i = 0; i < 40; ++i) {
        TOContactsModel peer;
        peer.contactId = QString::number(3000 + i);
        peer.nickName = QStringLiteral("New %1").arg(i);
        peer.isBlack = QStringLiteral("0");
        peer.receiveTip = QStringLiteral("1");
        TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(peer);
    }
    show();
    auto messages = TOSQDBMessageDataModel::sharedInstance();
    const quint64 before = TOSQDBMessageDataModel::wholeListReads();
    // A backlog in one turn of the loop: each new conversation's first message, then one to a
    // conversation listed already.
    for (int i = 0; i < 40; ++i) {
        announce(incoming(QStringLiteral("1"), QString::number(3000 + i), kMe, 2, QStringLiteral("hello %1").arg(i),
                          QStringLiteral("NEW%1").arg(i), 1700000000000 + 2 * i));
        announce(incoming(QStringLiteral("1"), QString::number(1000 + i), kMe, 2, QStringLiteral("again %1").arg(i),
                          QStringLiteral("OLD%1").arg(i), 1700000000000 + 2 * i + 1));
    }
    settle();
    EXPECT_EQ(TOSQDBMessageDataModel::wholeListReads(), before) << "each message read every row again";
    EXPECT_EQ(m_list->tabBarItem()->badgeValue(), QStringLiteral("80"));
    // What is shown is what a whole re-read shows.
    QStringList shown;
    for (const auto& r : m_list->dataModel()->dataSourceArray())
        shown.append(r->sessionId + QLatin1Char(' ') + r->lastMsg + QLatin1Char(' ') + r->unReadMessageNum);
    QStringList stored;
    for (const auto& r : messages->queryDataFromSessionAllList())
        stored.append(r->sessionId + QLatin1Char(' ') + r->lastMsg + QLatin1Char(' ') + r->unReadMessageNum);
    EXPECT_EQ(shown, stored);
    ASSERT_EQ(shown.size(), 340);
    EXPECT_EQ(shown.at(0), QStringLiteral("1000001007 again 7 1")) << "the pinned row leads";
    EXPECT_EQ(shown.at(1), QStringLiteral("1000001039 again 39 1"));
    EXPECT_EQ(shown.at(2), QStringLiteral("1000003039 hello 39 1"));

    // Changes that name no row read every row, once a turn however many come.
    const quint64 listed = TOSQDBMessageDataModel::wholeListReads();
    for (int i = 0; i < 10; ++i)
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
    settle();
    EXPECT_EQ(TOSQDBMessageDataModel::wholeListReads(), listed + 1);
}

TEST_F(ConversationList, OnlyStoredMessagesCount)
{
    store(row(QStringLiteral("1"), QStringLiteral("201"), QStringLiteral("Friend"), 1700000000000, 2, QStringLiteral("a"), QStringLiteral("0")));
    show();
    auto messages = TOSQDBMessageDataModel::sharedInstance();
    // Announced but not in the store (its write was rolled back, or it is another account's):
    // no count, no row; once stored it counts, once.
    const struct {
        const char* peer;
        const char* msgId;
        bool stored;
        qint64 count;
        int rows;
    } cases[] = {
        {"201", "GONE1", false, 0, 1},
        {"777", "GONE2", false, 0, 1},
        {"201", "GONE1", true, 1, 1},
    };
    for (const auto& c : cases) {
        const QVariantMap message = incoming(QStringLiteral("1"), QString::fromLatin1(c.peer), kMe, 2, QStringLiteral("x"),
                                             QString::fromLatin1(c.msgId));
        if (c.stored)
            announce(message);
        else
            NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"), message);
        settle();
        EXPECT_EQ(messages->getNumberFromDataBase(QStringLiteral("100000201")), c.count) << c.msgId << c.stored;
        EXPECT_EQ(m_list->dataModel()->dataSourceArray().size(), c.rows) << c.msgId << c.stored;
    }
}

TEST_F(ConversationList, ARecallDeletesOnlyItsSendersMessageAndIsShownWhateverItNames)
{
    TOContactsModel peer;
    peer.contactId = QStringLiteral("201");
    peer.nickName = QStringLiteral("Friend");
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(peer);
    store(row(QStringLiteral("1"), QStringLiteral("201"), QStringLiteral("Friend"), 1700000000000, 2, QStringLiteral("a"),
              QStringLiteral("3")));
    auto messages = TOSQDBMessageDataModel::sharedInstance();
    messages->upDataToDataBaseWithDic(incoming(QStringLiteral("1"), QStringLiteral("201"), kMe, 2, QStringLiteral("secret"), QStringLiteral("S1")));
    show();
    auto& center = NotificationCenter::defaultCenter();

    // Another sender names the message: it stays; his recall goes to his own conversation.
    center.post(QStringLiteral("MessageReCall"),
                incoming(QStringLiteral("1"), QStringLiteral("999"), kMe, 32, QStringLiteral("{\"id\":\"S1\",\"name\":\"Eve\"}"), QStringLiteral("R0")));
    settle();
    EXPECT_FALSE(messages->queryDataFromDataBaseWithmsgId(QStringLiteral("S1")).isEmpty());
    const auto forged = messages->queryDataFromDataBaseWithmsgId(QStringLiteral("R0"));
    ASSERT_EQ(forged.size(), 1);
    EXPECT_EQ(forged.first()->sessionId, QStringLiteral("100000999"));
    EXPECT_EQ(messages->getNumberFromDataBase(QStringLiteral("100000201")), 3);

    // The sender himself: the message goes, the notice takes its place, the count drops.
    center.post(QStringLiteral("MessageReCall"),
                incoming(QStringLiteral("1"), QStringLiteral("201"), kMe, 32, QStringLiteral("{\"id\":\"S1\",\"name\":\"Friend\"}"), QStringLiteral("R1")));
    settle();
    EXPECT_TRUE(messages->queryDataFromDataBaseWithmsgId(QStringLiteral("S1")).isEmpty());
    EXPECT_FALSE(messages->queryDataFromDataBaseWithmsgId(QStringLiteral("R1")).isEmpty());
    EXPECT_EQ(messages->getNumberFromDataBase(QStringLiteral("100000201")), 2);
    EXPECT_EQ(cellAt(0)->contentLabel->text(), QStringLiteral("[Friend撤回了一条消息]"));

    // Delivered again (its acknowledgement lost): taken once, the count stays.
    TOChatMessageManager::receiveReCallMeaaageWith(
        incoming(QStringLiteral("1"), QStringLiteral("201"), kMe, 32, QStringLiteral("{\"id\":\"S1\",\"name\":\"Friend\"}"), QStringLiteral("R1")));
    settle();
    EXPECT_EQ(messages->getNumberFromDataBase(QStringLiteral("100000201")), 2);

    // A recall that names nothing stored: still stored, still on its row.
    center.post(QStringLiteral("MessageReCall"),
                incoming(QStringLiteral("1"), QStringLiteral("201"), kMe, 32, QStringLiteral("not json"), QStringLiteral("R2")));
    settle();
    EXPECT_FALSE(messages->queryDataFromDataBaseWithmsgId(QStringLiteral("R2")).isEmpty());
    EXPECT_EQ(messages->getNumberFromDataBase(QStringLiteral("100000201")), 1);
    EXPECT_EQ(cellAt(0)->contentLabel->text(), QStringLiteral("[撤回了一条消息]"));
    screenshot(QStringLiteral("conversations-recall-naming-nothing"));
}

TEST_F(ConversationList, DeletingTheLastRowShowsTheEmptyView)
{
    store(row(QStringLiteral("1"), QStringLiteral("201"), QStringLiteral("Only"), 1700000000000, 2, QStringLiteral("a"), QStringLiteral("4")));
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithDic(
        incoming(QStringLiteral("1"), QStringLiteral("201"), kMe, 2, QStringLiteral("kept"), QStringLiteral("K1")));
    show();
    EXPECT_TRUE(m_list->nullMessageView->isHidden());
    TableView* table = m_list->tableView();
    table->showSwipeActions(IndexPath::forRow(0, 0), false);
    settle();
    const auto buttons = table->swipeActionButtons();
    ASSERT_EQ(buttons.size(), 2);
    // The swiped row still shows its avatar, name and preview beside the actions.
    const double actionsLeft = std::min(screenArea(buttons.at(0)).left(), screenArea(buttons.at(1)).left());
    TOMessageCell* swiped = cellAt(0);
    for (QWidget* part : std::initializer_list<QWidget*>{swiped->iconImageView, swiped->nameLabel, swiped->contentLabel}) {
        SCOPED_TRACE(part->metaObject()->className());
        QRectF shown = screenArea(part);
        shown.setRight(std::min(shown.right(), actionsLeft));
        EXPECT_GT(shown.width(), 20);
        EXPECT_GT(checkPixels(shown).differing, 20) << "gone from the swiped row";
    }
    screenshot(QStringLiteral("conversations-swipe"));
    tap(buttons.at(0));
    settle();
    EXPECT_FALSE(m_list->nullMessageView->isHidden());
    EXPECT_EQ(m_list->tabBarItem()->badgeValue(), QString());
    EXPECT_FALSE(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("K1")).isEmpty());
    screenshot(QStringLiteral("conversations-empty"));
    tap(findByText(QStringLiteral("发起聊天")));
    settle();
    EXPECT_NE(m_nav->topViewController(), m_list);
}

// The empty view's text and button title are whole in every UI language.
TEST_F(ConversationList, EmptyViewTextsFitInEveryLanguage)
{
    for (const char* language : {"zh-Hans", "zh-Hant", "en", "ja", "ko", "de", "es", "fr", "id", "it", "nl", "pt", "ru", "vi"}) {
        SCOPED_TRACE(language);
        UserDefaults::standard().setObject(QString::fromLatin1(language), QStringLiteral("appLanguage"));
        show();
        auto* text = dynamic_cast<Label*>(findByText(AppLocalizedString(QStringLiteral("还没有消息哦")), m_list->nullMessageView));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isVisible());
        EXPECT_FALSE(text->isTruncated()) << text->text().toStdString();
        auto* start = dynamic_cast<Button*>(findByName(QStringLiteral("startChatButton"), m_list->nullMessageView));
        ASSERT_NE(start, nullptr);
        EXPECT_FALSE(start->titleLabel()->isTruncated()) << start->title().toStdString();
        // The title keeps clear of the rounded ends: 10 points on either side.
        const double titleWidth = QFontMetricsF(start->titleLabel()->font()).horizontalAdvance(start->title());
        EXPECT_LE(titleWidth + 2 * 10, Geometry::frame(start).width()) << start->title().toStdString() << " " << titleWidth;
        if (QLatin1String(language) == QLatin1String("ja"))
            screenshot(QStringLiteral("conversations-empty-ja"));
        resetScreen();
    }
}

TEST_F(ConversationList, EmptyViewAndMenuLayerStopAboveTheTabBar)
{
    show();
    EXPECT_FALSE(m_list->nullMessageView->isHidden());
    EXPECT_EQ(Geometry::frame(m_list->nullMessageView), QRectF(0, 0, 375, 667 - 49));
    EXPECT_EQ(Geometry::frame(m_list->bgView), QRectF(0, 0, 375, 667 - 49));
}

TEST_F(ConversationList, OpeningAOneToOneRowNamesTheChatByTheFriend)
{
    auto storeFriend = [](const QString& id, const QString& nick, const QString& remark) {
        TOContactsModel person;
        person.contactId = id;
        person.nickName = nick;
        person.markName = remark;
        person.headUrl = QStringLiteral("http://127.0.0.1:1/%1.png").arg(id);
        person.isBlack = QStringLiteral("0");
        TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(person);
    };
    storeFriend(QStringLiteral("201"), QStringLiteral("王伟"), QStringLiteral("老王"));
    storeFriend(QStringLiteral("202"), QStringLiteral("李娜"), QString());
    store(row(QStringLiteral("1"), QStringLiteral("201"), QStringLiteral("row name 1"), 3, 2, QStringLiteral("a")));
    store(row(QStringLiteral("1"), QStringLiteral("202"), QStringLiteral("row name 2"), 2, 2, QStringLiteral("b")));
    auto stranger = row(QStringLiteral("1"), QStringLiteral("203"), QStringLiteral("陌生人"), 1, 2, QStringLiteral("c"));
    stranger.headImg = QStringLiteral("http://127.0.0.1:1/203.png");
    store(stranger);
    show();
    const struct {
        int row;
        QString name;
        QString head;
    } cases[] = {
        {0, QStringLiteral("老王"), QStringLiteral("http://127.0.0.1:1/201.png")},
        {1, QStringLiteral("李娜"), QStringLiteral("http://127.0.0.1:1/202.png")},
        // No stored friend: no name and no avatar.
        {2, QString(), QString()},
    };
    for (const auto& c : cases) {
        m_list->tableViewDidSelectRowAtIndexPath(m_list->tableView(), IndexPath::forRow(c.row, 0));
        // Pushed without animation: on top at once.
        auto* chat = dynamic_cast<TOSingleChatViewController*>(m_nav->topViewController());
        ASSERT_NE(chat, nullptr) << c.row;
        EXPECT_EQ(chat->name(), c.name);
        EXPECT_EQ(chat->headImage(), c.head);
        EXPECT_TRUE(chat->hidesBottomBarWhenPushed());
        m_nav->popViewController(false);
        settle();
    }
}

TEST_F(ConversationList, ANewConversationShowsOnTopUntilTheNextReread)
{
    auto pinned = row(QStringLiteral("1"), QStringLiteral("201"), QStringLiteral("Pinned"), 1600000000000, 2, QStringLiteral("a"));
    pinned.topFlag = QStringLiteral("1");
    store(pinned);
    store(row(QStringLiteral("1"), QStringLiteral("202"), QStringLiteral("Older"), 1500000000000, 2, QStringLiteral("b")));
    TOContactsModel muted;
    muted.contactId = QStringLiteral("205");
    muted.nickName = QStringLiteral("Newcomer");
    muted.isBlack = QStringLiteral("0");
    muted.receiveTip = QStringLiteral("0");
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(muted);
    show();
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Pinned"), QStringLiteral("Older")}));

    // The first message: its row goes above the pinned one, counted 1 although muted.
    announce(incoming(QStringLiteral("1"), QStringLiteral("205"), kMe, 2, QStringLiteral("hi"), QStringLiteral("N1"), 1700000009000));
    settle();
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Newcomer"), QStringLiteral("Pinned"), QStringLiteral("Older")}));
    EXPECT_EQ(cellAt(0)->nameLabel->text(), QStringLiteral("Newcomer"));
    auto messages = TOSQDBMessageDataModel::sharedInstance();
    EXPECT_EQ(messages->querySessionListWithmsgId(QStringLiteral("100000205")).value(0)->unReadMessageNum, QStringLiteral("1"));

    // The next re-read puts it below the pinned row; the next message carries the muted mark.
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
    settle();
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Pinned"), QStringLiteral("Newcomer"), QStringLiteral("Older")}));
    announce(incoming(QStringLiteral("1"), QStringLiteral("205"), kMe, 2, QStringLiteral("again"), QStringLiteral("N2"), 1700000019000));
    settle();
    EXPECT_EQ(messages->querySessionListWithmsgId(QStringLiteral("100000205")).value(0)->unReadMessageNum, QStringLiteral("10086"));
}

TEST_F(ConversationList, PickingASearchHitOpensOnlyChats)
{
    auto group = row(QStringLiteral("2"), QStringLiteral("41"), QStringLiteral("Hiking row"), 3, 2, QStringLiteral("a"), QStringLiteral("2"));
    group.headImg = QStringLiteral("http://127.0.0.1:1/g41.png");
    store(group);
    auto request = row(QStringLiteral("3"), QStringLiteral("100"), QStringLiteral("好友通知"), 2, 11, QStringLiteral("请求加为好友"), QStringLiteral("1"));
    request.sessionId = QStringLiteral("30000011");
    store(request);
    // The stored group has another name: the chat takes the row's.
    TOGroupModel stored;
    stored.groupId = QStringLiteral("41");
    stored.name = QStringLiteral("Hiking");
    TOSQDBGroupDataModel::sharedInstance().upDataToDataBaseWithGroupModel(stored);
    show();

    const struct {
        QString typed;
        bool opens;
    } cases[] = {{QStringLiteral("好友"), false}, {QStringLiteral("Hiking"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        tap(findByName(QStringLiteral("conversationSearchBar")));
        settle();
        auto* search = dynamic_cast<BRSeachChatListViewController*>(m_list->presentedViewController());
        ASSERT_NE(search, nullptr);
        search->textField()->setText(c.typed);
        settle();
        ASSERT_EQ(search->dataSource().size(), 1);
        search->tableViewDidSelectRowAtIndexPath(search->tableview(), IndexPath::forRow(0, 0));
        settle();
        EXPECT_EQ(m_list->presentedViewController(), nullptr);
        auto* chat = dynamic_cast<TOGroupChatViewController*>(m_nav->topViewController());
        if (!c.opens) {
            EXPECT_EQ(m_nav->topViewController(), m_list);
            continue;
        }
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(chat->groupName(), QStringLiteral("Hiking row"));
        ASSERT_TRUE(chat->groupModel());
        EXPECT_EQ(chat->groupModel()->groupId, QStringLiteral("41"));
        EXPECT_EQ(chat->groupModel()->name, QStringLiteral("Hiking row"));
        EXPECT_EQ(chat->groupModel()->headUrl, QStringLiteral("http://127.0.0.1:1/g41.png"));
        EXPECT_EQ(chat->groupModel()->type, QStringLiteral("2"));
        EXPECT_TRUE(chat->hidesBottomBarWhenPushed());
        EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->getNumberFromDataBase(QStringLiteral("20000041")), 0);
    }
}

TEST_F(ConversationList, SearchCountsCase)
{
    const qint64 t0 = 1700000000000;
    store(row(QStringLiteral("1"), QStringLiteral("201"), QStringLiteral("Anna"), t0 + 3000, 2, QStringLiteral("a")));
    store(row(QStringLiteral("2"), QStringLiteral("41"), QStringLiteral("anna group"), t0 + 2000, 2, QStringLiteral("b")));
    store(row(QStringLiteral("1"), QStringLiteral("202"), QStringLiteral("Bob"), t0 + 1000, 2, QStringLiteral("c")));
    show();
    tap(findByName(QStringLiteral("conversationSearchBar")));
    settle();
    auto* search = dynamic_cast<BRSeachChatListViewController*>(m_list->presentedViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->dataSource().isEmpty());
    EXPECT_TRUE(search->textField()->isFirstResponder());
    typeText(QStringLiteral("an"));
    settle();
    ASSERT_EQ(search->dataSource().size(), 1);
    EXPECT_EQ(search->dataSource().first()->name, QStringLiteral("anna group"));
    screenshot(QStringLiteral("conversations-search"));
    search->textField()->clear();
    typeText(QStringLiteral("Ann"));
    settle();
    ASSERT_EQ(search->dataSource().size(), 1);
    EXPECT_EQ(search->dataSource().first()->name, QStringLiteral("Anna"));
    search->textField()->clear();
    settle();
    EXPECT_TRUE(search->dataSource().isEmpty());
    tap(findByName(QStringLiteral("searchCancel")));
    settle();
    EXPECT_EQ(m_list->presentedViewController(), nullptr);
}

TEST_F(ConversationList, AddMenuOpensClosesAndPushes)
{
    show();
    auto* add = findByName(QStringLiteral("addButton"));
    ASSERT_NE(add, nullptr);
    tap(add);
    settle();
    EXPECT_FALSE(m_list->bgView->isHidden());
    EXPECT_TRUE(m_list->drowDownItem->isSelected());
    screenshot(QStringLiteral("conversations-add-menu"));
    tapAt(QPointF(60, 400));
    settle();
    EXPECT_TRUE(m_list->bgView->isHidden());
    EXPECT_FALSE(m_list->drowDownItem->isSelected());

    tap(add);
    settle();
    tap(findByText(QStringLiteral("创建群组")));
    settle();
    auto* picker = dynamic_cast<TOCreatGroupViewController*>(m_nav->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), QStringLiteral("选择联系人"));
    EXPECT_TRUE(m_list->bgView->isHidden());
    EXPECT_FALSE(m_list->drowDownItem->isSelected());
    m_nav->popViewController(false);
    settle();

    // The other two entries, each pushed with the tab bar hidden.
    const struct {
        const char* entry;
        std::function<bool(ViewController*)> isExpected;
    } entries[] = {
        {"扫一扫", [](ViewController* top) { return dynamic_cast<BRScanningViewController*>(top) != nullptr; }},
        {"添加好友", [](ViewController* top) { return dynamic_cast<TOAddPeopleViewController*>(top) != nullptr; }},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.entry);
        tap(add);
        settle();
        tap(findByText(AppLocalizedString(QString::fromUtf8(e.entry))));
        settle();
        ViewController* top = m_nav->topViewController();
        EXPECT_TRUE(e.isExpected(top)) << (top ? top->metaObject()->className() : "none");
        EXPECT_TRUE(top && top->hidesBottomBarWhenPushed());
        EXPECT_TRUE(m_list->bgView->isHidden());
        EXPECT_FALSE(m_list->drowDownItem->isSelected());
        m_nav->popViewController(false);
        settle();
    }
}

// Each entry: its picture at the content inset, its title 10 points after the picture, in every
// language the menu is read in.
TEST_F(ConversationList, AddMenuEntriesKeepTheirInsetsInEveryLanguage)
{
    for (const char* language : {"zh-Hans", "ru", "ja"}) {
        SCOPED_TRACE(language);
        resetScreen();
        UserDefaults::standard().setObject(QString::fromLatin1(language), QStringLiteral("appLanguage"));
        show();
        tap(findByName(QStringLiteral("addButton")));
        settle();
        int entries = 0;
        for (Button* item : m_list->bgView->findChildren<Button*>()) {
            if (item->titleLabel()->text().isEmpty())
                continue;
            ++entries;
            const QRectF picture = item->imageView()->geometry();
            EXPECT_DOUBLE_EQ(picture.left(), 10);
            EXPECT_DOUBLE_EQ(item->titleLabel()->geometry().left(), picture.right() + 10) << item->titleLabel()->text().toStdString();
        }
        EXPECT_EQ(entries, 3);
        screenshot(QStringLiteral("conversations-add-menu-%1").arg(QString::fromLatin1(language)));
    }
}

TEST_F(ConversationList, DrawerButtonByLanguageAndTitleBySocket)
{
    UserDefaults::standard().setObject(QStringLiteral("en"), QStringLiteral("appLanguage"));
    show();
    EXPECT_NE(m_list->navigationItem()->leftBarButtonItem(), nullptr);
    screenshot(QStringLiteral("conversations-en-drawer"));
    resetScreen();
    UserDefaults::standard().setObject(QStringLiteral("ja"), QStringLiteral("appLanguage"));
    show();
    EXPECT_EQ(m_list->navigationItem()->leftBarButtonItem(), nullptr);

    EXPECT_TRUE(m_list->timerIsRun());
    TOSocketManager::sharedInstance().setIsConnect(true);
    EXPECT_TRUE(waitUntil([&] { return m_list->titleShowsConnected(); }, 3000));
    TOSocketManager::sharedInstance().setIsConnect(false);
    EXPECT_TRUE(waitUntil([&] { return !m_list->titleShowsConnected(); }, 3000));
    EXPECT_EQ(m_list->navigationItem()->titleView()->objectName(), QStringLiteral("titleImage"));
}

// Every tick installs a new title picture: the replaced ones are freed, however long the list
// stays on screen, whether the socket is up or down.
TEST_F(ConversationList, LongShownListKeepsOneTitleView)
{
    show();
    const auto titleViews = [] {
        int n = 0;
        for (QWidget* widget : QApplication::allWidgets())
            n += widget->objectName() == QLatin1String("titleImage") ? 1 : 0;
        return n;
    };
    BRTimerHolder holder;
    for (bool connected : {false, true}) {
        SCOPED_TRACE(connected);
        TOSocketManager::sharedInstance().setIsConnect(connected);
        m_list->onBRTimerFired(holder);
        settle();
        const int widgets = int(QApplication::allWidgets().size());
        for (int tick = 0; tick < 600; ++tick)
            m_list->onBRTimerFired(holder);
        settle();
        EXPECT_EQ(titleViews(), 1);
        EXPECT_EQ(int(QApplication::allWidgets().size()), widgets);
        QWidget* title = m_list->navigationItem()->titleView();
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->isVisible());
        EXPECT_EQ(m_list->titleShowsConnected(), connected);
    }
}

}  // namespace

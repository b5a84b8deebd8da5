// Routing of incoming socket messages by type, without a server.
#include "RecordingIntegration.h"
#include "ServerFixture.h"
#include "TestSupport.h"

#include "contacts/TOContactsModel.h"
#include "contacts/TONewFriendListModel.h"
#include "groups/TOGroupModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "storage/TOSQDBAddFriendRequestDataModel.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <gtest/gtest.h>

namespace {

// A name that is not listed here is not recorded, so the checks for an empty m_posted speak for
// these names alone.
const QStringList kWatched{
    "NOTIFICATION_ACQUIRE_MESSAGE", "MessageRead", "MessageReCall", "RECEIVE_OR_PAY_SUC_NOTI",
    "RECEIVE_FROM_OTHERS_NOTI", "PAY_TO_OTHERS_NOTI", "NOTIFICATION_ACQUIRE_OFFER_MESSAGE", "NOTIFICATION_LOGOUT",
    "BRFieldHasNewMessageNotification", "DiscoveryBadgeNumber", "NOTIFICATION_REFRESH_FRIENDS",
};

// Feeds messages straight into TOSocketManager and records what comes out: notifications in
// m_posted and m_objects, user interface calls in m_ui. The signed-in user is "10", with one
// friend "20" and one group "300". The tests rely on these ids to tell known senders and groups
// from unknown ones.
class Dispatch : public testing::Test {
protected:
    void SetUp() override
    {
        // Fetches that some notices start must not reach any server.
        Config::setOverride(QStringLiteral("server/apiBase"), QStringLiteral("http://127.0.0.1:9"));
        m_ui = RecordingIntegration::install();
        UserDefaults::standard().setObject(QVariantMap{{"id", "10"}}, "userInfo");
        for (const QString& name : kWatched) {
            // The name is captured by value because the lambda runs long after the loop variable
            // is gone.
            NotificationCenter::defaultCenter().addObserver(&m_owner, name, [this, name](const Notification& n) {
                // Name and object are appended together, so the same index in both lists belongs
                // to one notification. The badge check in the moments test depends on that, and
                // clearing one list without the other would break it.
                m_posted << name;
                m_objects << n.object;
            });
        }
        // Makes "20" a friend. Without this row the chat messages built by chat() would count as
        // coming from a stranger and be dropped.
        auto friendModel = TOContactsModel::initWithDic({{"id", "20"}, {"name", "Bo"}, {"isBlack", "0"}});
        TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(*friendModel);
        auto group = TOGroupModel::initWithDic({{"id", "300"}, {"name", "G"}, {"createrId", "10"}});
        TOSQDBGroupDataModel::sharedInstance().upDataToDataBaseWithGroupModel(*group);
    }
    // Takes the recording integration out again, so later tests do not report to this one's log.
    void TearDown() override { NetIntegration::install(nullptr); }

    // Builds a message from friend "20" to user "10" unless told otherwise. With fromType "2" the
    // message goes to a group, and destId then holds the group id instead of the user's.
    static QVariantMap chat(const QVariant& type, const QString& fromType = "1", const QString& fromId = "20",
                            const QString& destId = "10")
    {
        // The counter is static, so it runs on through all tests of the process and no two
        // messages share a msgId.
        static int n = 0;
        return {{"messageType", type}, {"fromType", fromType}, {"fromId", fromId}, {"destId", destId},
                {"msgId", QStringLiteral("m%1").arg(++n)}, {"content", "hi"}, {"sendTime", "1700000000000"}};
    }

    QObject m_owner;
    QStringList m_posted;
    QVariantList m_objects;
    std::shared_ptr<RecordingIntegration::Log> m_ui;
};

}  // namespace

TEST_F(Dispatch, NotificationTypesPostTheirNameWithTheMessage)
{
    const struct {
        // A QVariant, as the type may arrive as a number, as text ("41") or as a floating-point
        // value (49.0). All of them have to pick the same handler as the plain integer.
        QVariant type;
        QString name;
    } cases[] = {
        {39, "RECEIVE_OR_PAY_SUC_NOTI"},
        {40, "RECEIVE_FROM_OTHERS_NOTI"},
        {"41", "PAY_TO_OTHERS_NOTI"},
        {47, "NOTIFICATION_ACQUIRE_OFFER_MESSAGE"},
        {48, "NOTIFICATION_ACQUIRE_OFFER_MESSAGE"},
        {49.0, "NOTIFICATION_ACQUIRE_OFFER_MESSAGE"},
        {32, "MessageReCall"},
        {33, "MessageRead"},
    };
    for (const auto& c : cases) {
        m_posted.clear();
        m_objects.clear();
        const QVariantMap message = chat(c.type);
        TOSocketManager::sharedInstance().receiveSocketMessage(message);
        // Compares the whole list, so a second watched notification, such as one for a stored chat
        // message, would fail the case too.
        EXPECT_EQ(m_posted, QStringList{c.name}) << c.type.toString().toStdString();
        ASSERT_EQ(m_objects.size(), 1);
        // The notification has to carry the message unchanged, with the type still in the form in
        // which it came.
        EXPECT_EQ(m_objects.first().toMap(), message);
    }
}

TEST_F(Dispatch, IgnoredTypesDoNothing)
{
    // The last two entries are not numbers: the invalid QVariant stands for a message with no type
    // key, which the loop removes, and "abc" for text that cannot be read as a number. Neither may
    // fall through to the chat messages, although an unknown number such as 999 does.
    for (const QVariant& type : {QVariant(0), QVariant(4), QVariant(5), QVariant(6), QVariant(26), QVariant(31),
                                 QVariant(36), QVariant(), QVariant("abc")}) {
        QVariantMap message = chat(type);
        if (!type.isValid())
            message.remove("messageType");
        TOSocketManager::sharedInstance().receiveSocketMessage(message);
    }
    EXPECT_TRUE(m_posted.isEmpty()) << m_posted.join(',').toStdString();
    // The next test finds its messages from friend "20" under this same uid, so an empty result
    // here means that none of the ignored types was stored.
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid("10000020").isEmpty());
}

TEST_F(Dispatch, ChatTypesFromAFriendAreStoredAndAnnounced)
{
    // Every type without a row of its own is a chat message, text or number alike.
    const QVariant types[] = {2, "2", 1, 3, 17, 24, 46, 50, 999, -3};
    for (const QVariant& type : types)
        TOSocketManager::sharedInstance().receiveSocketMessage(chat(type));
    // Ten entries have to give ten notices and ten rows. 2 and "2" are the same type but carry
    // different msgIds, so both are kept.
    EXPECT_EQ(m_posted.count("NOTIFICATION_ACQUIRE_MESSAGE"), int(std::size(types)));
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid("10000020").size(),
              int(std::size(types)));
}

TEST_F(Dispatch, ChatFromAStrangerOrAnUnknownGroupIsDropped)
{
    // Three reasons to drop a message: sender "99" is no friend, group "301" is not stored, and
    // fromType "7" is neither of the two kinds used elsewhere here, although its sender is a
    // friend.
    TOSocketManager::sharedInstance().receiveSocketMessage(chat(2, "1", "99"));
    TOSocketManager::sharedInstance().receiveSocketMessage(chat(2, "2", "20", "301"));
    TOSocketManager::sharedInstance().receiveSocketMessage(chat(2, "7", "20", "10"));
    EXPECT_TRUE(m_posted.isEmpty());
    // The counterpart to the drops above: the same friend writing to the stored group "300" gets
    // through, so it was the unknown group that stopped the second message.
    TOSocketManager::sharedInstance().receiveSocketMessage(chat(2, "2", "20", "300"));
    EXPECT_EQ(m_posted, QStringList{"NOTIFICATION_ACQUIRE_MESSAGE"});
}

TEST_F(Dispatch, MemberJoinedReachesTheEngineAsAGroupMessage)
{
    // Sent with fromType "1" from "21", who is not a friend. As a one-to-one chat it would be
    // dropped; it passes because the dispatch turns it into a message to group "300" and changes
    // fromType to "2".
    TOSocketManager::sharedInstance().receiveSocketMessage(chat(8, "1", "21", "300"));
    ASSERT_EQ(m_posted, QStringList{"NOTIFICATION_ACQUIRE_MESSAGE"});
    EXPECT_EQ(m_objects.first().toMap().value("fromType").toString(), "2");
}

TEST_F(Dispatch, FriendRemovedDeletesTheFriendAndHisRequest)
{
    auto& requests = TOSQDBAddFriendRequestDataModel::sharedInstance();
    // A friend, and someone who only asked: both requests go, only the friend is deleted.
    for (const QString& sender : {QStringLiteral("20"), QStringLiteral("21")}) {
        // Emptied for each sender, or the refresh notice for "20" would still be in the list when
        // "21" is checked.
        m_posted.clear();
        TOSocketManager::sharedInstance().receiveSocketMessage(chat(11, "1", sender));
        // Type 11 has stored a request under the sender's id with kind "1". Checking it first
        // gives the later "is empty" its meaning: there was something to delete.
        ASSERT_EQ(requests.queryDataFromDataBaseWithRequestId(sender, "1").size(), 1) << sender.toStdString();
        // Has to be read before the removal message, which changes the answer. It is true for
        // "20", stored in SetUp, and false for "21".
        const bool wasFriend = TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(sender);
        EXPECT_EQ(wasFriend, sender == "20");
        TOSocketManager::sharedInstance().receiveSocketMessage(chat("7", "1", sender));
        EXPECT_FALSE(TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(sender));
        EXPECT_TRUE(requests.queryDataFromDataBaseWithRequestId(sender, "1").isEmpty()) << sender.toStdString();
        // The friend list is announced as changed only if a friend was in fact deleted. Dropping a
        // mere request posts no refresh.
        EXPECT_EQ(m_posted.contains("NOTIFICATION_REFRESH_FRIENDS"), wasFriend) << sender.toStdString();
    }
}

TEST_F(Dispatch, ForcedLogoutDuringACallOnlyPostsTheNotice)
{
    // A non-empty value under this key marks a call in progress, here with "20". The dispatch then
    // leaves the logout to whoever observes the notice, so the login data stays and no page is
    // opened.
    UserDefaults::standard().setString("20", "NSUSERDEFILE_ISBUSY");
    UserDefaults::standard().setString("tok", "token");
    TOSocketManager::sharedInstance().receiveSocketMessage(chat(15));
    EXPECT_EQ(m_posted, QStringList{"NOTIFICATION_LOGOUT"});
    EXPECT_TRUE(UserDefaults::standard().contains("userInfo"));
    EXPECT_TRUE(UserDefaults::standard().contains("token"));
    EXPECT_TRUE(m_ui->calls.isEmpty());
}

TEST_F(Dispatch, ForcedLogoutLogsOutAndSaysWhy)
{
    // Both forms mean that no call is up: no value at all and an empty string. An empty string
    // must not be taken for a busy state just because the key exists.
    for (const QVariant& busy : {QVariant(), QVariant("")}) {
        // The logout of the previous turn removed this entry. Without storing it again, the check
        // that it is gone would pass on the second turn whatever happened.
        UserDefaults::standard().setObject(QVariantMap{{"id", "10"}}, "userInfo");
        UserDefaults::standard().setObject(busy, "NSUSERDEFILE_ISBUSY");
        m_ui->calls.clear();
        m_ui->texts.clear();
        TOSocketManager::sharedInstance().receiveSocketMessage(chat(15));
        EXPECT_FALSE(UserDefaults::standard().contains("userInfo"));
        EXPECT_EQ(m_ui->count("goToLoginPage"), 1);
        // The whole list is compared, so the reason has to be shown exactly once.
        EXPECT_EQ(m_ui->texts, QStringList{QStringLiteral("账户从其他地方登陆，被迫下线")});
        EXPECT_FALSE(m_posted.contains("NOTIFICATION_LOGOUT"));
    }
}

TEST_F(Dispatch, MomentsNoticesAreCountedAndRecordedInOrder)
{
    QVariantMap first = chat(37);
    first.insert("imageIconUrl", "http://h/1.png");
    first.insert("fromName", "Bo");
    // The content is JSON inside a string: msg becomes reply, feedmsg becomes feedText, and feedId
    // keeps its name. The field is parsed a second time after the message itself.
    first.insert("content", R"({"msg":"nice","feedmsg":"my trip","feedId":42})");
    QVariantMap second = chat("38");
    // Content that cannot be parsed must not lose the notice. It is still counted and recorded,
    // with reply and feedId blank.
    second.insert("content", "not json");
    second.insert("fromName", QVariant::fromValue(nullptr));
    // A time far ahead, as a number: recorded as it came (only chat messages have their times set right).
    second.insert("sendTime", 4102444800000LL);
    // Starts above zero to show that the count goes on from the stored value: 3 plus two notices
    // is 5.
    UserDefaults::standard().setInteger(3, "BRUnReadMessageCount");

    TOSocketManager::sharedInstance().receiveSocketMessage(first);
    TOSocketManager::sharedInstance().receiveSocketMessage(second);

    UserDefaults& d = UserDefaults::standard();
    EXPECT_EQ(d.integerForKey("BRUnReadMessageCount"), 5);
    EXPECT_TRUE(d.boolForKey("BRFieldHasNewMessage"));
    const QVariantList aboutMe = d.arrayForKey("about_me_messages");
    const QVariantList history = d.arrayForKey("history_messages");
    ASSERT_EQ(aboutMe.size(), 2);
    // Each notice goes into both lists, in the order of arrival, so after two notices the lists
    // are equal.
    EXPECT_EQ(history, aboutMe);
    const QVariantMap r1 = aboutMe.at(0).toMap();
    EXPECT_EQ(r1.value("headImage").toString(), "http://h/1.png");
    EXPECT_EQ(r1.value("name").toString(), "Bo");
    EXPECT_EQ(r1.value("reply").toString(), "nice");
    EXPECT_EQ(r1.value("feedText").toString(), "my trip");
    EXPECT_EQ(r1.value("feedId").toString(), "42");
    EXPECT_NE(r1.value("feedId").typeId(), QMetaType::QString) << "a number stays a number";
    EXPECT_EQ(r1.value("buildTime").toString(), "1700000000000");
    const QVariantMap r2 = aboutMe.at(1).toMap();
    // The number comes back as a number, whereas the first record's time stays the text it was
    // sent as. Code that reads buildTime has to accept both.
    EXPECT_EQ(r2.value("buildTime").toLongLong(), 4102444800000LL);
    EXPECT_NE(r2.value("buildTime").typeId(), QMetaType::QString);
    EXPECT_EQ(r2.value("reply").toString(), "");
    EXPECT_EQ(r2.value("feedId").toString(), "");
    EXPECT_EQ(r2.value("name").toString(), "");
    EXPECT_EQ(r2.value("headImage").toString(), "");

    QStringList badges;
    // Other notifications stand between the badge ones, so the badges are picked by name and their
    // values taken from the same index in m_objects.
    for (int i = 0; i < m_posted.size(); ++i) {
        if (m_posted.at(i) == "DiscoveryBadgeNumber")
            badges << m_objects.at(i).toString();
    }
    // Each badge carries the count after its own notice, 3 + 1 = 4 and then 3 + 2 = 5, so the
    // count is raised before the badge is posted.
    EXPECT_EQ(badges, (QStringList{"4", "5"}));
    EXPECT_EQ(m_posted.count("BRFieldHasNewMessageNotification"), 2);
}

TEST_F(Dispatch, MomentsNoticeFieldsAreBoundedInLength)
{
    const int text = TOSocketManager::kMaxNoticeTextLength;
    // One character for the reader but two UTF-16 units in a QString, which is what makes a cut by
    // length able to split it.
    const QString emoji = QStringLiteral("😀");
    QVariantMap notice = chat(38);
    notice.insert("fromName", QString(30000, QLatin1Char('n')));
    // The prefix alone pushes the address nine characters over the limit, as the run of letters
    // already fills it.
    notice.insert("imageIconUrl", QStringLiteral("http://h/") + QString(TOSocketManager::kMaxNoticeAddressLength, QLatin1Char('a')));
    notice.insert("sendTime", QString(TOSocketManager::kMaxNoticeIdLength + 1, QLatin1Char('1')));
    // With text - 1 letters before it, the emoji would take up units text and text + 1. A plain
    // cut at text would keep half of it, so the expected reply stops at text - 1 letters.
    const QVariantMap content{{"msg", QString(text - 1, QLatin1Char('r')) + emoji + QStringLiteral("tail")},
                              {"feedmsg", QString(25000, QLatin1Char('f'))},
                              {"feedId", QString(TOSocketManager::kMaxNoticeIdLength + 1, QLatin1Char('9'))}};
    notice.insert("content", QString::fromUtf8(Values::toJson(content)));
    // Recorded as it stands (the dispatch would make that time a time first).
    TOSocketManager::sharedInstance().friendFieldCount(notice);

    // New records are appended, so the last entry is the one made by the call above.
    const QVariantMap kept = UserDefaults::standard().arrayForKey("about_me_messages").last().toMap();
    const struct {
        const char* key;
        QString expected;
    } fields[] = {
        {"name", QString(text, QLatin1Char('n'))},
        // Cut at a whole character: the emoji does not fit and is not split.
        {"reply", QString(text - 1, QLatin1Char('r'))},
        {"feedText", QString(text, QLatin1Char('f'))},
        {"headImage", ""},
        {"buildTime", ""},
        {"feedId", ""},
    };
    for (const auto& f : fields)
        EXPECT_EQ(kept.value(QLatin1String(f.key)).toString(), f.expected) << f.key;
    EXPECT_EQ(UserDefaults::standard().arrayForKey("history_messages").last().toMap(), kept);
}

TEST_F(Dispatch, MalformedItemsAreDroppedWithoutACrash)
{
    TOSocketManager& m = TOSocketManager::sharedInstance();
    // This entry point takes a list with the message as its first item. The calls go from an empty
    // list through items that are no dictionary to dictionaries whose type or content has the
    // wrong form.
    m.receiveSocketMessageWith({});
    m.receiveSocketMessageWith({QStringLiteral("text")});
    m.receiveSocketMessageWith({QVariantList{1, 2}});
    m.receiveSocketMessageWith({QVariant::fromValue(nullptr)});
    m.receiveSocketMessageWith({QVariantMap{{"messageType", QVariantMap{{"x", 1}}}}});
    // A known type is still handled when its content is a number instead of text, which accounts
    // for the single MessageRead expected below.
    m.receiveSocketMessageWith({QVariantMap{{"messageType", 33}, {"content", 12}}});
    m.receiveSocketMessageWith({QVariantMap{{"messageType", 37}, {"content", QVariantList{1}}}});
    EXPECT_EQ(m_posted.count("NOTIFICATION_ACQUIRE_MESSAGE"), 0);
    EXPECT_EQ(m_posted.count("MessageRead"), 1);
}

namespace {

// Notices routed to the stores and the call handler, against the local server for the rows
// that fetch what changed.
class DispatchRouting : public ServerTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp() returns from that function alone. This macro stops
        // here as well, before observers are added for a server that is not running.
        ASSERT_NO_FATAL_FAILURE(ServerTest::SetUp());
        for (const char* name : {"NOTIFICATION_ACQUIRE_MESSAGE", "NOTIFICATION_REFRESH_GROUPS",
                                 "NOTIFICATION_REFRESH_GROUPS_NAME", "NOTIFICATION_REFRESH_FRIENDS",
                                 "NOTIFICATION_REFRESH_SESSIONLIST", "NOTIFICATION_ACQUIRE_VIDEO_MESSAGE"}) {
            NotificationCenter::defaultCenter().addObserver(&m_owner, name, [this](const Notification& n) {
                m_posted << n.name;
                // The new group name travels in userInfo, not in the object, and is kept so the
                // rename case can compare it with the stored name.
                if (n.name == "NOTIFICATION_REFRESH_GROUPS_NAME")
                    m_renamed = n.userInfo.value("name").toString();
            });
        }
    }

    // Like chat() in the other fixture, but with the current time as send and receive time, and
    // with ids that start with "notice" so they cannot meet the "m" ids made there.
    static QVariantMap notice(int type, const QString& fromId, const QString& destId, const QString& content = {})
    {
        static int n = 0;
        const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
        return {{"messageType", type}, {"fromType", "1"}, {"fromId", fromId}, {"destId", destId},
                {"msgId", QStringLiteral("notice%1").arg(++n)}, {"content", content}, {"sendTime", now},
                {"receiveTime", now}};
    }

    static QString memberMark(const QString& groupId, const QString& uid)
    {
        const auto rows = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(groupId, uid);
        // A marker for "no such member", kept apart from a member whose mark is empty. The cases
        // for joining and leaving depend on that difference.
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first()->markName;
    }

    QObject m_owner;
    QStringList m_posted;
    QString m_renamed;
};

}  // namespace

TEST_F(DispatchRouting, EachNoticeReachesItsHandler)
{
    const auto outcome = login("13800000001");
    ASSERT_TRUE(outcome && outcome->result == 1);
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    auto& friends = TOSQDBContactsDataModel::sharedInstance();
    auto& requests = TOSQDBAddFriendRequestDataModel::sharedInstance();
    // Overwrites the stored name with a wrong one. When the right name is back later, it must have
    // come from the server and not from the data loaded at login.
    const auto renameLocally = [&groups](const QString& id) {
        auto rows = groups.queryDataFromDataBaseWithGroupId(id);
        // Inside a lambda a failed ASSERT leaves only the lambda, not the test. It still keeps
        // first() from being called on an empty list.
        ASSERT_EQ(rows.size(), 1);
        rows.first()->name = QStringLiteral("旧名");
        groups.upDataToDataBaseWithGroupModel(*rows.first());
    };
    const auto storedName = [&groups](const QString& id) {
        const auto rows = groups.queryDataFromDataBaseWithGroupId(id);
        return rows.isEmpty() ? QString() : rows.first()->name;
    };
    // Sets the peer of the running call to "10002", the sender of the call notices in the table,
    // so that their hang-up concerns the call that is up.
    const auto inCallWithLi = [] { UserDefaults::standard().setObject(QStringLiteral("10002"), QStringLiteral("NSUSERDEFILE_ISBUSY")); };
    // One routing case: before prepares the state, done is polled until the stores have changed,
    // and posted lists notifications that have to appear. An empty before or done is skipped.
    // Further notifications are allowed, apart from NOTIFICATION_ACQUIRE_MESSAGE, which is checked
    // both ways.
    struct Case {
        QVariantMap message;
        std::function<void()> before;
        std::function<bool()> done;
        QStringList posted;
    };
    // The rows run in order on the same stores and build on each other. Type 27 gives member
    // "10003" a mark, and type 9 later removes that member. Requests are looked up by kind: "1"
    // under the sender ("10005" for type 11), "2" under the group ("20002" for type 13).
    const Case cases[] = {
        // Group changed: the group and its members fetched again.
        {notice(10, "10002", "20001"), [&] { renameLocally("20001"); },
         [&] { return storedName("20001") == "周末爬山群" && groups.hasGroupMembersWithGroupId("20001"); },
         {"NOTIFICATION_REFRESH_GROUPS"}},
        {notice(14, "10002", "20001"), [&] { renameLocally("20001"); },
         [&] { return storedName("20001") == "周末爬山群"; }, {"NOTIFICATION_REFRESH_GROUPS"}},
        // Group name changed: stored, and open screens told the new name.
        {notice(25, "10002", "20002"), [&] { renameLocally("20002"); },
         [&] { return storedName("20002") == "工作小组" && m_renamed == "工作小组"; },
         {"NOTIFICATION_REFRESH_GROUPS", "NOTIFICATION_REFRESH_GROUPS_NAME"}},
        // A member's nickname in the group.
        {notice(27, "10003", "20001", "小琪"), {}, [&] { return memberMark("20001", "10003") == "小琪"; },
         {"NOTIFICATION_REFRESH_GROUPS"}},
        // A member joined: the engine first, then the member fetched into the member list.
        {notice(8, "10005", "20001", "赵小雨加入了群聊"),
         [&] { groups.deleteMemberDataFromGroupMemberDataBaseWithGroupId("20001", "10005"); },
         [&] { return memberMark("20001", "10005") != "<none>"; },
         {"NOTIFICATION_ACQUIRE_MESSAGE", "NOTIFICATION_REFRESH_GROUPS"}},
        // A member left: the engine first, then the member list.
        {notice(9, "10003", "20001", "王佳琪退出了群聊"), {}, [&] { return memberMark("20001", "10003") == "<none>"; },
         {"NOTIFICATION_ACQUIRE_MESSAGE", "NOTIFICATION_REFRESH_GROUPS"}},
        // Friend request and group invitation: kept as requests, by sender or by group.
        {notice(11, "10005", "10001", R"({"name":"赵小雨"})"), {},
         [&] { return requests.queryDataFromDataBaseWithRequestId("10005", "1").size() == 1; }, {}},
        {notice(13, "10004", "20002", R"({"name":"工作小组"})"), {},
         [&] { return requests.queryDataFromDataBaseWithRequestId("20002", "2").size() == 1; }, {}},
        // Friend added: the user fetched and stored as a friend.
        {notice(12, "10005", "10001"), [&] { friends.deleteDataFromDataBaseWithContactId("10005"); },
         [&] { return friends.isFriendWithContactId("10005"); }, {"NOTIFICATION_REFRESH_FRIENDS"}},
        {notice(23, "10005", "10001"), [&] { friends.deleteDataFromDataBaseWithContactId("10005"); },
         [&] { return friends.isFriendWithContactId("10005"); }, {"NOTIFICATION_REFRESH_FRIENDS"}},
        // Call signalling goes to the call handler (a hang-up of the call up with the peer here),
        // never to the chat store.
        {notice(42, "10002", "10001", "0"), inCallWithLi, {}, {"NOTIFICATION_REFRESH_SESSIONLIST", "NOTIFICATION_ACQUIRE_VIDEO_MESSAGE"}},
        {notice(43, "10002", "10001", "0"), inCallWithLi, {}, {"NOTIFICATION_REFRESH_SESSIONLIST", "NOTIFICATION_ACQUIRE_VIDEO_MESSAGE"}},
        {notice(44, "10002", "10001", "0"), inCallWithLi, {}, {"NOTIFICATION_REFRESH_SESSIONLIST", "NOTIFICATION_ACQUIRE_VIDEO_MESSAGE"}},
        {notice(45, "10002", "10001", "0"), inCallWithLi, {}, {"NOTIFICATION_REFRESH_SESSIONLIST", "NOTIFICATION_ACQUIRE_VIDEO_MESSAGE"}},
    };
    for (const Case& c : cases) {
        // Names the row in failure messages, as all cases share the same checks.
        const std::string row = c.message.value("messageType").toString().toStdString();
        if (c.before)
            c.before();
        // Emptied after before() has run, so that anything its store changes might post is not
        // taken for an effect of the message.
        m_posted.clear();
        m_renamed.clear();
        TOSocketManager::sharedInstance().receiveSocketMessage(c.message);
        if (c.done) {
            EXPECT_TRUE(testsupport::waitUntil(c.done, 10000)) << "type " << row;
        }
        // Waits for each name separately, because a notification may come later than the store
        // change that done has seen.
        for (const QString& name : c.posted)
            EXPECT_TRUE(testsupport::waitUntil([&] { return m_posted.contains(name); }, 10000)) << "type " << row << ": " << name.toStdString();
        // The chat row is announced before the member list changes.
        if (c.posted.contains("NOTIFICATION_ACQUIRE_MESSAGE") && c.posted.contains("NOTIFICATION_REFRESH_GROUPS")) {
            // Takes the last group refresh, since more than one may be posted. What counts is that
            // a refresh follows the chat notice, so that the list is updated after the message is
            // in.
            EXPECT_LT(m_posted.indexOf("NOTIFICATION_ACQUIRE_MESSAGE"), m_posted.lastIndexOf("NOTIFICATION_REFRESH_GROUPS"))
                << "type " << row << ": " << m_posted.join(',').toStdString();
        }
        // Only the rows that carry a chat message reach the message engine.
        EXPECT_EQ(m_posted.contains("NOTIFICATION_ACQUIRE_MESSAGE"), c.posted.contains("NOTIFICATION_ACQUIRE_MESSAGE"))
            << "type " << row;
    }
    // The call rows set this key. Left behind, it would make a later forced logout only post its
    // notice, as if a call were still up.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY"));
}

// The fetch-and-store paths of the friends and group stores against the local server.
#include "contacts/TOContactsModel.h"
#include "groups/TOGroupModel.h"
#include "messaging/TOMessageListModel.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/RateLimitedLog.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "DevServer.h"
#include "StorageTestSupport.h"
#include "TestSupport.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace storagetest;

namespace {

// Tests compare log.names() with a list, so the order in which these names are posted counts as
// well as the set: friends first, then groups.
const QString kFriends = QStringLiteral("NOTIFICATION_REFRESH_FRIENDS");
const QString kGroups = QStringLiteral("NOTIFICATION_REFRESH_GROUPS");
const QString kSessions = QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST");

// gtest builds a new fixture object for each test, so each one starts its own DevServer and logs
// in itself; a reply armed with failNext in one test is not left on the server object of the next.
class ServerFetch : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that failed to start.
        ASSERT_TRUE(m_server.start()) << qPrintable(m_server.errorString());
        m_server.applyToConfig();
    }

    // Signs in over HTTP (the session cookie) and as the stores' current user.
    void login(const QString& userId, const QString& mobile)
    {
        // Both callbacks end the wait by setting done, but only a reply sets code. A failed
        // request therefore stops waiting at once and then fails the check for 1, because code is
        // still 0.
        bool done = false;
        int code = 0;
        TOBusinessManager::POST(QStringLiteral("/chat/doLogin"),
                                {{QStringLiteral("mobile"), mobile}, {QStringLiteral("pwd"), QStringLiteral("demo1234")},
                                 {QStringLiteral("device"), QStringLiteral("2")},
                                 {QStringLiteral("versionType"), QStringLiteral("1.0.0")}},
                                {},
                                [&](HttpOperation&, const QVariant& reply) {
                                    code = int(TOBusinessManager::replyCode(reply));
                                    done = true;
                                },
                                [&](HttpOperation&, const HttpError&) { done = true; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, 10000));
        ASSERT_EQ(code, 1);
        // The stores' user is set only after the server accepted the login, so the HTTP session
        // and the local data belong to the same account.
        signIn(userId);
    }

    testsupport::DevServer m_server;
};

// Sorting makes the comparisons independent of row order. Duplicates are kept, so a member stored
// twice shows up as two equal ids and fails the comparison.
QStringList memberIds(const TOSQDBGroupDataModel::Members& list)
{
    QStringList ids;
    for (const auto& m : list)
        ids.append(m->contactId);
    ids.sort();
    return ids;
}

}  // namespace

// The stored row starts with both flags opposite to what a new friend should have, black "1" and
// tip "0", so the checks can only pass if the fetch really overwrites them.
TEST_F(ServerFetch, NewFriendshipMakesABlacklistedRowANotifyingFriend)
{
    login(QStringLiteral("10001"), QStringLiteral("13800000001"));
    auto& friends = TOSQDBContactsDataModel::sharedInstance();
    auto old = std::make_shared<TOContactsModel>();
    old->contactId = QStringLiteral("10002");
    old->isBlack = QStringLiteral("1");
    old->receiveTip = QStringLiteral("0");
    friends.upDataToDataBaseWithContactsModel(*old);

    // The log starts after the setup write, so what it counts comes from the notice alone.
    NotificationLog log({kFriends, kGroups});
    friends.uploadWithDataDic({{QStringLiteral("fromId"), 10002}});
    // The group refresh is the later of the two expected notifications, so once it has arrived the
    // friends refresh must already be in the log.
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count(kGroups) == 1; }, 10000));
    EXPECT_EQ(log.names(), (QStringList{kFriends, kGroups}));
    // On an empty list value(0) gives a null default instead of failing, which is why the row is
    // asserted before its fields are read.
    const auto li = friends.queryDataFromDataBaseWithContactId(QStringLiteral("10002")).value(0);
    ASSERT_TRUE(li);
    EXPECT_EQ(li->isBlack, QStringLiteral("0"));
    EXPECT_EQ(li->receiveTip, QStringLiteral("1"));
    EXPECT_EQ(li->nickName, QStringLiteral("李博文"));
}

TEST_F(ServerFetch, FailedUserFetchStoresAndPostsNothing)
{
    login(QStringLiteral("10001"), QStringLiteral("13800000001"));
    NotificationLog log({kFriends, kGroups});
    TOSQDBContactsDataModel::sharedInstance().uploadWithUid(QStringLiteral("99999"));
    // A failed fetch posts nothing that could be waited for, so the test runs the event loop for a
    // fixed 1.5 seconds. With a much shorter time the checks could pass merely because the reply
    // had not come yet.
    testsupport::pump(1500);
    EXPECT_TRUE(log.names().isEmpty());
    EXPECT_FALSE(TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(QStringLiteral("99999")));
}

// The lookup a friend or group notice starts goes out once, also when its connection closes before
// the reply (the server closing a kept-alive connection as the request goes out): nothing is stored
// or posted, as for any failed lookup.
TEST_F(ServerFetch, NoticeLookupsWhoseConnectionDropsAreSentOnceAndStoreNothing)
{
    login(QStringLiteral("10001"), QStringLiteral("13800000001"));
    // Asks the server how many requests it has seen for a path. A missing count becomes -1, which
    // satisfies neither the wait for at least 1 nor the check for exactly 1, so it can't be
    // mistaken for a real number.
    const auto received = [&](const QString& path) {
        return m_server.control("GET", "requests", QJsonObject{{"path", path}}).toObject().value("count").toInt(-1);
    };
    NotificationLog log({kFriends, kGroups});

    const QString userPath = QStringLiteral("/chat/getUserById");
    // The drop has to be armed before the notice is handed over, as it applies to the next request
    // on that path. The assertion on the control call matters: without the drop the lookup would
    // succeed and store the friend.
    ASSERT_FALSE(m_server.control("POST", "failNext", {{"path", userPath}, {"drop", true}}).isUndefined());
    TOSQDBContactsDataModel::sharedInstance().uploadWithDataDic({{QStringLiteral("fromId"), 10002}});
    // First the one expected request is awaited, then the loop runs on for 1.5 seconds so that a
    // resend would have time to reach the server and raise the count to 2.
    ASSERT_TRUE(testsupport::waitUntil([&] { return received(userPath) >= 1; }, 10000));
    testsupport::pump(1500);
    EXPECT_EQ(received(userPath), 1);
    EXPECT_FALSE(TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(QStringLiteral("10002")));

    const QString groupPath = QStringLiteral("/chat/getGroupById");
    ASSERT_FALSE(m_server.control("POST", "failNext", {{"path", groupPath}, {"drop", true}}).isUndefined());
    TOSQDBGroupDataModel::sharedInstance().uploadGroupDataWithDic({{QStringLiteral("destId"), 20001}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return received(groupPath) >= 1; }, 10000));
    testsupport::pump(1500);
    EXPECT_EQ(received(groupPath), 1);
    EXPECT_TRUE(TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(QStringLiteral("20001")).isEmpty());
    // The log was opened before the first lookup and never cleared, so this one check covers both
    // the user and the group lookup.
    EXPECT_TRUE(log.names().isEmpty());
}

TEST_F(ServerFetch, GroupNoticeRefreshesTheGroupAndReplacesItsMembers)
{
    login(QStringLiteral("10001"), QStringLiteral("13800000001"));
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    // Stored before: muted, with a member who has left since.
    auto stored = std::make_shared<TOGroupModel>();
    stored->groupId = QStringLiteral("20001");
    stored->name = QStringLiteral("old name");
    groups.upDataToDataBaseWithGroupModel(*stored);
    // The mute is set by its own call once the row exists; the end of this test shows that a newly
    // inserted group comes out as notifying.
    groups.updateIgonreWithGroupId(QStringLiteral("20001"), QStringLiteral("0"));
    // The member table must exist before a member is written: a member notice for a group without
    // one stores nothing, as MemberJoinedAndGroupRenamed checks.
    groups.initGroupMemberTabel(QStringLiteral("20001"));
    auto gone = std::make_shared<TOContactsModel>();
    gone->contactId = QStringLiteral("10099");
    groups.upDataToGroupMemberDataBaseWithContactModel(*gone, QStringLiteral("20001"));

    NotificationLog log({kFriends, kGroups});
    groups.uploadGroupDataWithDic({{QStringLiteral("destId"), 20001}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count(kGroups) == 1; }, 10000));
    EXPECT_EQ(log.names(), (QStringList{kFriends, kGroups}));
    const auto group = groups.queryDataFromDataBaseWithGroupId(QStringLiteral("20001")).value(0);
    EXPECT_EQ(group->name, QStringLiteral("周末爬山群"));
    EXPECT_EQ(group->receiveTip, QStringLiteral("0"));  // the local mute survives
    // The exact list proves replacement, not merging: 10099 was stored before and is absent, while
    // the four ids the server lists are there.
    EXPECT_EQ(memberIds(groups.queryDataFromGroupMemberDataBaseWithGroupId(QStringLiteral("20001"))),
              (QStringList{QStringLiteral("10001"), QStringLiteral("10002"), QStringLiteral("10003"),
                           QStringLiteral("10006")}));
    const auto bowen = groups.queryDataFromGroupMemberDataBaseWithGroupIdUid(QStringLiteral("20001"), QStringLiteral("10002")).value(0);
    EXPECT_EQ(bowen->markName, QStringLiteral("博文"));

    // A group not stored yet is inserted notifying, whatever the server says.
    NotificationLog second({kGroups});
    // The id is passed as a string here and as a number above, so both forms of destId are
    // covered. The fresh log counts from zero, hence the wait for 1 although the first log has
    // already seen a group refresh.
    groups.uploadGroupDataWithDic({{QStringLiteral("destId"), QStringLiteral("20002")}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return second.count(kGroups) == 1; }, 10000));
    EXPECT_EQ(groups.queryDataFromDataBaseWithGroupId(QStringLiteral("20002")).value(0)->receiveTip, QStringLiteral("1"));
}

// The fetch with a block keeps the stored members and adds the fetched ones; its block is not called.
TEST_F(ServerFetch, GroupFetchWithABlockAddsToTheStoredMembers)
{
    login(QStringLiteral("10001"), QStringLiteral("13800000001"));
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    auto stored = std::make_shared<TOGroupModel>();
    stored->groupId = QStringLiteral("20001");
    groups.upDataToDataBaseWithGroupModel(*stored);
    groups.updateIgonreWithGroupId(QStringLiteral("20001"), QStringLiteral("0"));
    groups.initGroupMemberTabel(QStringLiteral("20001"));
    // One stored member the server doesn't list and one it does: 10099 must survive, and 10002
    // must be updated in place. The four fetched ids plus 10099 make the five expected below, with
    // 10002 appearing once.
    for (const char* id : {"10099", "10002"}) {
        TOContactsModel member;
        member.contactId = QString::fromLatin1(id);
        member.nickName = QStringLiteral("stored");
        groups.upDataToGroupMemberDataBaseWithContactModel(member, QStringLiteral("20001"));
    }

    NotificationLog log({kFriends, kGroups});
    int calls = 0;
    groups.uploadGroupDataWithDicCompleted({{QStringLiteral("destId"), 20001}}, [&] { ++calls; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count(kGroups) == 1; }, 10000));
    EXPECT_EQ(log.names(), (QStringList{kFriends, kGroups}));
    const auto group = groups.queryDataFromDataBaseWithGroupId(QStringLiteral("20001")).value(0);
    EXPECT_EQ(group->name, QStringLiteral("周末爬山群"));
    EXPECT_EQ(group->receiveTip, QStringLiteral("0"));
    EXPECT_EQ(memberIds(groups.queryDataFromGroupMemberDataBaseWithGroupId(QStringLiteral("20001"))),
              (QStringList{QStringLiteral("10001"), QStringLiteral("10002"), QStringLiteral("10003"),
                           QStringLiteral("10006"), QStringLiteral("10099")}));
    const auto bowen = groups.queryDataFromGroupMemberDataBaseWithGroupIdUid(QStringLiteral("20001"), QStringLiteral("10002")).value(0);
    EXPECT_EQ(bowen->markName, QStringLiteral("博文")) << "a listed member is updated";
    // The loop runs a little longer after the last notification so that a late call of the block
    // would still be counted.
    testsupport::pump(300);
    EXPECT_EQ(calls, 0);
}

TEST_F(ServerFetch, RepliesAboutAnotherUserOrGroupAreDroppedWithALogLine)
{
    login(QStringLiteral("10001"), QStringLiteral("13800000001"));
    QStringList logged;
    // Only the lines about mismatched replies are collected, so other log output can't disturb the
    // counts the waits below rely on.
    RateLimitedLog::setSink([&](const QString& line) {
        if (line.contains(QLatin1String("reply about another")))
            logged << line;
    });
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    auto& friends = TOSQDBContactsDataModel::sharedInstance();
    NotificationLog log({kFriends, kGroups});

    // Asked for group 20002, the answer is a group 20001 under a made-up name; then one naming none.
    const QJsonObject otherGroup{{"code", 1}, {"data", QJsonObject{{"id", 20001}, {"name", "冒名群"}}}};
    const QJsonObject noGroup{{"code", 1}, {"data", QJsonObject{{"name", "无名群"}}}};
    // Each round arms one reply, sends one request and waits for exactly one more line, so the two
    // wrong replies can't be mixed up: logged grows from 0 to 1, then to 2.
    for (const QJsonObject& body : {otherGroup, noGroup}) {
        ASSERT_FALSE(m_server.control("POST", "failNext", {{"path", "/chat/getGroupById"}, {"body", body}}).isUndefined());
        const qsizetype before = logged.size();
        groups.uploadGroupDataWithDicCompleted({{QStringLiteral("destId"), QStringLiteral("20002")}}, {});
        ASSERT_TRUE(testsupport::waitUntil([&] { return logged.size() == before + 1; }, 10000));
    }
    // A wrong reply must be stored neither under the id it names, 20001, nor under the id that was
    // asked for, 20002. The empty full list also rules out a row with no id, which the nameless
    // reply might have left.
    EXPECT_TRUE(groups.queryDataFromDataBaseWithGroupId(QStringLiteral("20001")).isEmpty());
    EXPECT_TRUE(groups.queryDataFromDataBaseWithGroupId(QStringLiteral("20002")).isEmpty());
    EXPECT_TRUE(groups.queryDataFromDataBase().isEmpty());

    // Asked for user 10002, the answer is user 10003.
    const QJsonObject otherUser{{"code", 1}, {"data", QJsonObject{{"id", "10003"}, {"nickName", "王佳琪"}}}};
    ASSERT_FALSE(m_server.control("POST", "failNext", {{"path", "/chat/getUserById"}, {"body", otherUser}}).isUndefined());
    friends.uploadWithUid(QStringLiteral("10002"));
    // Two lines came from the group replies, so the user reply brings the total to 3. The
    // collected lines are printed if the wait fails.
    ASSERT_TRUE(testsupport::waitUntil([&] { return logged.size() == 3; }, 10000)) << logged.join('\n').toStdString();
    testsupport::pump();
    EXPECT_FALSE(friends.isFriendWithContactId(QStringLiteral("10002")));
    EXPECT_FALSE(friends.isFriendWithContactId(QStringLiteral("10003")));
    EXPECT_TRUE(log.names().isEmpty());
    // Index 0 is the first group reply and index 2 the user reply. Each line has to name the id
    // that was asked for, which tells a maintainer which lookup was dropped.
    EXPECT_TRUE(logged.at(0).contains(QLatin1String("group")) && logged.at(0).contains(QLatin1String("20002")));
    EXPECT_TRUE(logged.at(2).contains(QLatin1String("user")) && logged.at(2).contains(QLatin1String("10002")));

    // A reply that names the asked id as a number is the answer.
    groups.uploadGroupDataWithDicCompleted({{QStringLiteral("destId"), 20002}}, {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count(kGroups) == 1; }, 10000));
    EXPECT_FALSE(groups.queryDataFromDataBaseWithGroupId(QStringLiteral("20002")).isEmpty());
    // The sink refers to the local list, so it is removed before that list goes out of scope.
    RateLimitedLog::setSink(nullptr);
}

TEST_F(ServerFetch, FailedMemberFetchKeepsTheStoredMembers)
{
    // 10004 may look group 20001 up but is not a member, so its member list is refused.
    login(QStringLiteral("10004"), QStringLiteral("13800000004"));
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    groups.initGroupMemberTabel(QStringLiteral("20001"));
    auto kept = std::make_shared<TOContactsModel>();
    kept->contactId = QStringLiteral("10002");
    groups.upDataToGroupMemberDataBaseWithContactModel(*kept, QStringLiteral("20001"));

    NotificationLog log({kFriends, kGroups});
    groups.uploadGroupDataWithDic({{QStringLiteral("destId"), 20001}});
    // No notification is expected here, so the stored group row serves as the sign that the first
    // half of the fetch is done. The second of pumping after it leaves time for the refused member
    // list to come back.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !groups.queryDataFromDataBaseWithGroupId(QStringLiteral("20001")).isEmpty(); }, 10000));
    testsupport::pump(1000);
    EXPECT_TRUE(log.names().isEmpty());
    // The old member is still there, so the stored members must not be cleared until a new list
    // has actually arrived.
    EXPECT_EQ(memberIds(groups.queryDataFromGroupMemberDataBaseWithGroupId(QStringLiteral("20001"))),
              QStringList{QStringLiteral("10002")});
}

TEST_F(ServerFetch, MemberJoinedAndGroupRenamed)
{
    login(QStringLiteral("10001"), QStringLiteral("13800000001"));
    auto& groups = TOSQDBGroupDataModel::sharedInstance();

    // No member table yet: nothing stored, but the refresh is still posted.
    NotificationLog log({kGroups, kSessions});
    groups.uploadGroupMemberDataWithDic({{QStringLiteral("destId"), 20001}, {QStringLiteral("fromId"), 10003}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count(kGroups) == 1; }, 10000));
    // The notice must not create the table itself; its name is the fixed prefix followed by the
    // group id.
    EXPECT_FALSE(groups.isExistWithTableName(QStringLiteral("GroupMemberData_20001")));

    groups.initGroupMemberTabel(QStringLiteral("20001"));
    groups.uploadGroupMemberDataWithDic({{QStringLiteral("destId"), 20001}, {QStringLiteral("fromId"), 10003}});
    // The log keeps counting from the first notice, so the second refresh brings the count to 2.
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count(kGroups) == 2; }, 10000));
    EXPECT_EQ(memberIds(groups.queryDataFromGroupMemberDataBaseWithGroupId(QStringLiteral("20001"))),
              QStringList{QStringLiteral("10003")});

    TOMessageListModel row;
    // The rename of group 20001 has to reach this session row as well; its id is the group id plus
    // 20000000000.
    row.sessionId = QStringLiteral("20000020001");
    row.name = QStringLiteral("old");
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(row);
    TOGroupModel stored;
    stored.groupId = QStringLiteral("20001");
    stored.name = QStringLiteral("old");
    groups.upDataToDataBaseWithGroupModel(stored);
    // Clearing drops the two group refreshes counted so far, leaving only what the rename posts.
    log.clear();
    groups.uploadGroupDataWithGroupNameChangeDic({{QStringLiteral("destId"), 20001}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count(kSessions) == 1; }, 10000));
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("20000020001")).value(0)->name,
              QStringLiteral("周末爬山群"));
    EXPECT_EQ(groups.queryDataFromDataBaseWithGroupId(QStringLiteral("20001")).value(0)->name, QStringLiteral("周末爬山群"));
}

// The new name of a group the user left, whether he left before the notice came or while its
// fetch ran, stores nothing: the group list does not show it again and its messages are not kept.
TEST_F(ServerFetch, ARenameBringsBackNoGroupTheUserLeft)
{
    login(QStringLiteral("10001"), QStringLiteral("13800000001"));
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    const struct {
        const char* name;
        bool leftWhileFetching;
    } cases[] = {
        {"left before the notice", false},
        {"left while the group is fetched", true},
    };
    // Both rows are written anew in each round, because each case ends with the group deleted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOGroupModel group;
        group.groupId = QStringLiteral("20001");
        group.name = QStringLiteral("old");
        groups.upDataToDataBaseWithGroupModel(group);
        TOMessageListModel row;
        row.sessionId = QStringLiteral("20000020001");
        row.name = QStringLiteral("old");
        TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(row);
        QStringList dropped;
        RateLimitedLog::setSink([&](const QString& line) {
            if (line.contains(QLatin1String("group not stored")))
                dropped << line;
        });
        // Holding the reply fixes the order of events: the request goes out, the group is deleted,
        // and only then is the reply released. Without the hold the reply might be handled before
        // the deletion and the case would test nothing. In the other case the row is gone before
        // the notice arrives.
        if (c.leftWhileFetching)
            m_server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                             {{QStringLiteral("path"), QStringLiteral("/chat/getGroupById")}, {QStringLiteral("hold"), true}});
        else
            ASSERT_TRUE(groups.deleteDataFromDataBaseWithGroupId(QStringLiteral("20001")));
        NotificationLog log({kGroups, kSessions});
        groups.uploadGroupDataWithGroupNameChangeDic({{QStringLiteral("destId"), 20001}});
        if (c.leftWhileFetching) {
            ASSERT_TRUE(groups.deleteDataFromDataBaseWithGroupId(QStringLiteral("20001")));
            m_server.control(QStringLiteral("POST"), QStringLiteral("release"), {{QStringLiteral("path"), QStringLiteral("/chat/getGroupById")}});
        }
        // Either outcome ends the wait, the log line for a dropped group or a wrongly posted
        // refresh, so a regression fails at the checks below instead of running into the timeout.
        const bool done = testsupport::waitUntil([&] { return !dropped.isEmpty() || log.count(kGroups) > 0; }, 10000);
        // The sink is removed before the assertion, which may return from the test while the sink
        // still refers to this round's list.
        RateLimitedLog::setSink(nullptr);
        ASSERT_TRUE(done);
        testsupport::pump(50);
        EXPECT_TRUE(groups.queryDataFromDataBaseWithGroupId(QStringLiteral("20001")).isEmpty());
        EXPECT_EQ(log.count(kGroups), 0);
        // The session row itself stays, but it must keep the name "old": the rename may not touch
        // the session of a group that is no longer stored.
        EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("20000020001")).value(0)->name,
                  QStringLiteral("old"));
    }
}

// The friend, user and group facade against the local server: every operation's path and
// reply rules, and the friend endpoints it reaches.
#include "ServerSuite.h"

#include "app/StringExtension.h"
#include "contacts/TOContactsManager.h"
#include "platform/foundation/Config.h"
#include "platform/net/CookieStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace testsupport;

namespace {

struct Reply {
    int result = 0;
    QVariant data;
};

using Operation = std::function<void(TOContactsManager::Completed)>;

std::optional<Reply> run(const Operation& operation)
{
    std::optional<Reply> reply;
    operation([&](int result, const QVariant& data) { reply = Reply{result, data}; });
    waitUntil([&] { return reply.has_value(); }, 10000);
    return reply;
}

struct Case {
    const char* path;
    Operation operation;
    bool noPayloadOnRefusal = false;
    bool errorOnFailure = false;
    bool payloadIsInfo = false;
    const char* asked = nullptr;  // a lookup: the id its reply must name
};

QList<Case> everyOperation()
{
    using M = TOContactsManager;
    const QString id = QStringLiteral("10002");
    return {
        {"/chat/createGroup", [](auto c) { M::creatGroupWithName(QStringLiteral("g"), QStringLiteral("10002,10003"), c); }, true},
        {"/chat/addGroupMember", [](auto c) { M::addGroupMemberWithinviteIds(QStringLiteral("10004"), QStringLiteral("20001"), c); }, true},
        {"/chat/requestFriend", [id](auto c) { M::requestFriendWithdestId(id, QStringLiteral("1"), c); }},
        {"/chat/acceptRequest", [id](auto c) { M::acceptFriendWithdestId(id, QStringLiteral("1"), id, QString(), QString(), c); }},
        {"/chat/delFriend", [id](auto c) { M::delFriendWithdestId(id, c); }},
        {"/chat/queryUser", [](auto c) { M::queryUserWithMobile(QStringLiteral("13800000002"), c); }},
        {"/chat/getUserById", [id](auto c) { M::queryUserWithdestId(id, c); }, false, false, false, "10002"},
        {"/chat/getGroupById", [](auto c) { M::queryGroupWithGroupId(QStringLiteral("20001"), c); }, false, false, false, "20001"},
        {"/chat/queryGroup", [](auto c) { M::queryGroupWithGroupName(QStringLiteral("爬山"), c); }},
        {"/chat/quitGroup", [](auto c) { M::quitGroupWithGroupId(QStringLiteral("20001"), c); }, false, true},
        {"/chat/getGroupMember", [](auto c) { M::queryGroupMemberWithGroupId(QStringLiteral("20001"), c); }, false, false, true},
        {"/chat/queryUser", [](auto c) { M::createFriendGroupWithName(QStringLiteral("同学"), c); }},
        {"/chat/setBlock", [id](auto c) { M::addBlockListWithBlockId(id, c); }},
        {"/chat/removeBlack", [id](auto c) { M::removeBlockListWithDestId(id, c); }},
        {"/chat/updateRemark", [id](auto c) { M::updateRemarkWithDestId(id, QStringLiteral("小李"), c); }},
        {"/chat/updateGroup", [](auto c) { M::updateGroupRemarkWithGroupId(QStringLiteral("20001"), QStringLiteral("新名"), c); }, false, true},
        {"/chat/updateGroupMemberMark", [](auto c) { M::updateGroupMemberRemarkWithGroupId(QStringLiteral("20001"), QStringLiteral("我"), c); }, false, true},
    };
}

class ContactsManagerTest : public ServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        const auto outcome = signIn(QStringLiteral("13800000001"));
        ASSERT_TRUE(outcome && outcome->result == 1);
    }

    // The next request to path gets this reply.
    void arm(const char* path, const QJsonObject& spec)
    {
        QJsonObject body = spec;
        body.insert(QStringLiteral("path"), QLatin1String(path));
        ASSERT_FALSE(s_server->control("POST", "failNext", body).isUndefined()) << s_server->errorString().toStdString();
    }
};

TEST_F(ContactsManagerTest, SeventeenOperationsEachFollowTheReplyRules)
{
    const QList<Case> cases = everyOperation();
    ASSERT_EQ(cases.size(), 17);
    const QJsonObject data{{"id", 7}, {"info", QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Accepted: the code as text "1" counts. A lookup's reply names what was asked.
        QJsonObject accepted = data;
        if (c.asked)
            accepted.insert("id", QLatin1String(c.asked));
        arm(c.path, {{"contentType", "application/json"}, {"body", QJsonObject{{"code", "1"}, {"data", accepted}}}});
        auto reply = run(c.operation);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->result, 1);
        if (c.payloadIsInfo) {
            EXPECT_EQ(reply->data.toList().size(), 2);
        } else {
            EXPECT_EQ(reply->data.toMap().value(QStringLiteral("id")).toInt(), c.asked ? QByteArray(c.asked).toInt() : 7);
        }
        if (c.asked) {
            // One about another user or group answers nothing: dropped as a failed lookup.
            arm(c.path, {{"contentType", "application/json"}, {"body", QJsonObject{{"code", 1}, {"data", data}}}});
            reply = run(c.operation);
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->result, -1);
            EXPECT_FALSE(reply->data.isValid());
        }

        // Refused with code 3: passed on, with the payload unless the operation drops it.
        arm(c.path, {{"contentType", "application/json"}, {"body", QJsonObject{{"code", 3}, {"data", data}}}});
        reply = run(c.operation);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->result, 3);
        EXPECT_EQ(reply->data.isValid(), !c.noPayloadOnRefusal);

        // No code: 0.
        arm(c.path, {{"contentType", "application/json"}, {"body", QJsonObject{{"data", data}}}});
        reply = run(c.operation);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->result, 0);

        // Not JSON: no usable reply.
        arm(c.path, {{"contentType", "text/html"}, {"body", "<html>oops</html>"}});
        reply = run(c.operation);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->result, -1);
        EXPECT_EQ(reply->data.toMap().contains(QStringLiteral("error")), c.errorOnFailure);
    }
}

TEST_F(ContactsManagerTest, EveryOperationSendsItsFields)
{
    using M = TOContactsManager;
    const QString me = StringExtension::acquireUserId();
    ASSERT_FALSE(me.isEmpty());
    struct Sent {
        const char* path;
        Operation operation;
        QVariantMap fields;  // what the server must receive
    };
    const auto f = [&me](std::initializer_list<std::pair<QString, QVariant>> pairs) {
        QVariantMap map{{QStringLiteral("userId"), me}};
        for (const auto& [key, value] : pairs)
            map.insert(key, value);
        return map;
    };
    const QList<Sent> cases{
        {"/chat/createGroup", [](auto c) { M::creatGroupWithName(QStringLiteral("g"), QStringLiteral("10002,10003,10004"), c); },
         f({{"name", "g"}, {"ids", "10002,10003,10004"}})},
        {"/chat/createGroup", [](auto c) { M::creatGroupWithName(QStringLiteral("g"), QString(), c); }, f({{"name", "g"}})},
        {"/chat/addGroupMember", [](auto c) { M::addGroupMemberWithinviteIds(QStringLiteral("10004,10005"), QStringLiteral("20001"), c); },
         f({{"inviteIds", "10004,10005"}, {"groupId", "20001"}})},
        {"/chat/requestFriend", [](auto c) { M::requestFriendWithdestId(QStringLiteral("10005"), QStringLiteral("2"), c); },
         f({{"destId", "10005"}, {"destType", "2"}})},
        // The user-id argument never travels; the empty category and group do.
        {"/chat/acceptRequest",
         [](auto c) { M::acceptFriendWithdestId(QStringLiteral("10005"), QStringLiteral("1"), QStringLiteral("99999"), QStringLiteral(""), QStringLiteral(""), c); },
         f({{"destId", "10005"}, {"destType", "1"}, {"friendGroupId", ""}, {"groupId", ""}})},
        {"/chat/acceptRequest",
         [](auto c) { M::acceptFriendWithdestId(QStringLiteral("10005"), QStringLiteral("1"), QString(), QString(), QString(), c); },
         f({{"destId", "10005"}, {"destType", "1"}})},
        {"/chat/delFriend", [](auto c) { M::delFriendWithdestId(QStringLiteral("10002"), c); }, f({{"destId", "10002"}})},
        {"/chat/queryUser", [](auto c) { M::queryUserWithMobile(QStringLiteral("13800000002"), c); }, f({{"mobile", "13800000002"}})},
        {"/chat/getUserById", [](auto c) { M::queryUserWithdestId(QStringLiteral("10002"), c); }, f({{"destId", "10002"}})},
        {"/chat/getGroupById", [](auto c) { M::queryGroupWithGroupId(QStringLiteral("20001"), c); }, f({{"groupId", "20001"}})},
        {"/chat/queryGroup", [](auto c) { M::queryGroupWithGroupName(QStringLiteral("爬山"), c); }, f({{"groupName", "爬山"}})},
        {"/chat/quitGroup", [](auto c) { M::quitGroupWithGroupId(QStringLiteral("20001"), c); }, f({{"groupId", "20001"}})},
        // A friend category goes to the user query, with a name and no number.
        {"/chat/queryUser", [](auto c) { M::createFriendGroupWithName(QStringLiteral("同学"), c); }, f({{"name", "同学"}})},
        {"/chat/setBlock", [](auto c) { M::addBlockListWithBlockId(QStringLiteral("10002"), c); }, f({{"blockId", "10002"}})},
        {"/chat/removeBlack", [](auto c) { M::removeBlockListWithDestId(QStringLiteral("10002"), c); }, f({{"destId", "10002"}})},
        {"/chat/updateRemark", [](auto c) { M::updateRemarkWithDestId(QStringLiteral("10002"), QStringLiteral("小李"), c); },
         f({{"destId", "10002"}, {"remark", "小李"}})},
        {"/chat/updateGroup", [](auto c) { M::updateGroupRemarkWithGroupId(QStringLiteral("20001"), QStringLiteral("新名"), c); },
         f({{"groupId", "20001"}, {"markName", "新名"}})},
        {"/chat/updateGroupMemberMark", [](auto c) { M::updateGroupMemberRemarkWithGroupId(QStringLiteral("20001"), QStringLiteral("我"), c); },
         f({{"groupId", "20001"}, {"markName", "我"}})},
    };
    // The API base points at the server's echo, which answers {code: 1, data: what it got}.
    Config::setOverride(QStringLiteral("server/contextPath"), QStringLiteral("/_control/echo"));
    for (const Sent& c : cases) {
        SCOPED_TRACE(c.path);
        const auto reply = run(c.operation);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->result, 1);
        const QVariantMap echo = reply->data.toMap();
        EXPECT_EQ(echo.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        EXPECT_EQ(echo.value(QStringLiteral("path")).toString(), QStringLiteral("/_control/echo") + QLatin1String(c.path));
        EXPECT_EQ(echo.value(QStringLiteral("fields")).toMap(), c.fields);
    }
    // The member list hands over data's "info" only, which an echo lacks.
    const auto members = run([](auto c) { M::queryGroupMemberWithGroupId(QStringLiteral("20001"), c); });
    ASSERT_TRUE(members);
    EXPECT_EQ(members->result, 1);
    EXPECT_FALSE(members->data.isValid());

    // Nobody signed in: the lookup names the anonymous viewer.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("userInfo"));
    const auto anonymous = run([](auto c) { M::queryUserWithdestId(QStringLiteral("10002"), c); });
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->data.toMap().value(QStringLiteral("fields")).toMap(),
              (QVariantMap{{QStringLiteral("destId"), QStringLiteral("10002")}, {QStringLiteral("userId"), QStringLiteral("88888888")}}));
}

TEST_F(ContactsManagerTest, LostConnectionGivesMinusOneAndTheErrorWhereAsked)
{
    Config::setOverride(QStringLiteral("server/apiBase"), QStringLiteral("http://127.0.0.1:9/tvdMobile"));
    auto quit = run([](auto c) { TOContactsManager::quitGroupWithGroupId(QStringLiteral("20001"), c); });
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->result, -1);
    EXPECT_FALSE(quit->data.toMap().value(QStringLiteral("error")).toString().isEmpty());
    auto del = run([](auto c) { TOContactsManager::delFriendWithdestId(QStringLiteral("10002"), c); });
    ASSERT_TRUE(del);
    EXPECT_EQ(del->result, -1);
    EXPECT_FALSE(del->data.isValid());
}

// No request is sent again: a lookup whose kept-alive connection the server closes before any
// reply byte fails as every other operation does, and the server sees it once.
TEST_F(ContactsManagerTest, NoOperationIsSentAgainOnAConnectionClosedUnanswered)
{
    const auto requests = [](const char* path) {
        return s_server->control("GET", "requests", QJsonObject{{"path", QLatin1String(path)}}).toObject().value("count").toInt(-1);
    };
    for (const Case& c : everyOperation()) {
        SCOPED_TRACE(c.path);
        // A kept-alive connection to reuse, as in a running app.
        ASSERT_TRUE(run([](auto d) { TOContactsManager::queryGroupWithGroupName(QStringLiteral("爬山"), d); }));
        const int before = requests(c.path);
        arm(c.path, {{"drop", true}, {"count", 3}});
        const auto reply = run(c.operation);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->result, -1);
        EXPECT_EQ(requests(c.path) - before, 1);
        s_server->control("POST", "failNext", QJsonObject{{"path", QLatin1String(c.path)}, {"count", 0}});
    }
}

TEST_F(ContactsManagerTest, FriendEndpointsOfTheServer)
{
    // A stranger needing consent: request sent.
    auto sent = run([](auto c) { TOContactsManager::requestFriendWithdestId(QStringLiteral("10005"), QStringLiteral("1"), c); });
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->result, 1);
    // One who needs none: friends at once.
    s_server->control("POST", "state", {{"users", QJsonObject{{"10004", QJsonObject{{"needAuth", "0"}}}}}});
    auto direct = run([](auto c) { TOContactsManager::delFriendWithdestId(QStringLiteral("10004"), c); });
    auto at_once = run([](auto c) { TOContactsManager::requestFriendWithdestId(QStringLiteral("10004"), QStringLiteral("1"), c); });
    ASSERT_TRUE(at_once);
    EXPECT_EQ(at_once->result, 2) << direct->result;
    // Blacklist, restore, remark a friend.
    for (const auto& op : QList<Operation>{
             [](auto c) { TOContactsManager::addBlockListWithBlockId(QStringLiteral("10002"), c); },
             [](auto c) { TOContactsManager::removeBlockListWithDestId(QStringLiteral("10002"), c); },
             [](auto c) { TOContactsManager::updateRemarkWithDestId(QStringLiteral("10002"), QStringLiteral("博文"), c); },
             [](auto c) { TOContactsManager::delFriendWithdestId(QStringLiteral("10002"), c); }}) {
        const auto reply = run(op);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->result, 1);
    }
    // Accepting a request nobody made is refused.
    auto accept = run([](auto c) {
        TOContactsManager::acceptFriendWithdestId(QStringLiteral("10003"), QStringLiteral("1"), QString(), QStringLiteral(""),
                                                  QStringLiteral(""), c);
    });
    ASSERT_TRUE(accept);
    EXPECT_EQ(accept->result, 0);
}

TEST_F(ContactsManagerTest, LookupWhileSignedOutIsAnonymous)
{
    UserDefaults::standard().removeObjectForKey(QStringLiteral("userInfo"));
    CookieStore::shared().deleteAllCookies();
    auto reply = run([](auto c) { TOContactsManager::queryUserWithdestId(QStringLiteral("10002"), c); });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result, 1);
    const QVariantMap user = reply->data.toMap();
    EXPECT_EQ(Values::string(user.value(QStringLiteral("id"))), QStringLiteral("10002"));
    EXPECT_FALSE(user.contains(QStringLiteral("remark"))) << "nobody's friend view";
}

}  // namespace

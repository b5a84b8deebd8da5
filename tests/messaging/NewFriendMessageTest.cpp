// A one-to-one message from someone who is a friend on the server but not yet on this device (his
// friend notice comes after the message): the app keeps it and acknowledges it at once, asks the
// server who he is and stores the message in his chat once his notice stored him; his later
// messages wait behind it. A stranger's message is dropped; a reply that is not the server's record
// of him is asked again.
#include "SignedInClient.h"
#include "PeerProcess.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/RCDNavigationViewController.h"
#include "conversations/Model.h"
#include "conversations/TOMessageViewController.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/NotificationCenter.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace new_friend {

using testsupport::DevServer;
using testsupport::waitUntil;

namespace {

const QString kLookup = QStringLiteral("/chat/getUserById");

QVariantMap from(qint64 sender, const QString& msgId, qint64 sendTime)
{
    return textFrom(sender, msgId, sendTime, QStringLiteral("hello ") + msgId);
}

class NewFriendMessage : public SignedInClient {
protected:
    void beforeConnecting() override
    {
        NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                                                        [this](const Notification& n) {
                                                            announced << n.object.toMap().value(QStringLiteral("msgId")).toString();
                                                        });
    }

    // A user made on the server after the sign-in: the device has never heard of him.
    qint64 newUser(const QString& name, bool friendOfMe)
    {
        QJsonObject body{{QStringLiteral("name"), name}};
        if (friendOfMe)
            body.insert(QStringLiteral("friends"), QJsonArray{10001});
        return qint64(server.control(QStringLiteral("POST"), QStringLiteral("users"), body).toObject().value(QStringLiteral("id")).toDouble());
    }
    void friendNotice(qint64 sender)
    {
        server.control(QStringLiteral("POST"), QStringLiteral("notice"),
                       {{QStringLiteral("kind"), QStringLiteral("friendAdded")}, {QStringLiteral("from"), sender}, {QStringLiteral("to"), 10001}});
    }
    int lookups()
    {
        return server.control(QStringLiteral("GET"), QStringLiteral("requests"), {{QStringLiteral("path"), kLookup}})
            .toObject().value(QStringLiteral("count")).toInt();
    }
    QObject owner;
    QStringList announced;
};

}  // namespace

TEST_F(NewFriendMessage, ComesBeforeTheNoticeAndIsInHisChatInOrder)
{
    const struct {
        const char* name;
        bool answerHeld;  // the server's answer about him waits until the notice was handled
    } cases[] = {
        // The held case first: a lookup of an earlier round still on its way would take the hold.
        {"answered after the notice", true},
        {"answered at once", false},
    };
    auto store = TOSQDBMessageDataModel::sharedInstance();
    // Received times lie no further ahead than the server's clock.
    const qint64 base = QDateTime::currentMSecsSinceEpoch();
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        const QString name = QStringLiteral("新朋友%1").arg(round);
        const qint64 id = newUser(name, true);
        const QString sender = QString::number(id);
        ASSERT_FALSE(TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(sender));
        const QString a = QStringLiteral("NF-%1-a").arg(round);
        const QString b = QStringLiteral("NF-%1-b").arg(round);
        const QString later = QStringLiteral("NF-%1-c").arg(round);
        QStringList expected{a, b};
        announced.clear();
        if (c.answerHeld) {
            server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                           {{QStringLiteral("path"), kLookup}, {QStringLiteral("hold"), true}});
        }
        const int lookupsBefore = lookups();
        push(from(id, a, base + round * 10));
        push(from(id, b, base + 1 + round * 10));
        if (c.answerHeld) {
            ASSERT_TRUE(waitUntil([&] { return lookups() > lookupsBefore; }, 15000));
            // The notice is handled meanwhile and stores him; a message of his that comes now
            // still waits behind the first two.
            friendNotice(id);
            ASSERT_TRUE(waitUntil([&] { return TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(sender); }, 15000));
            push(from(id, later, base + 2 + round * 10));
            const QString marker = QStringLiteral("NF-%1-marker").arg(round);
            push(from(10002, marker, base + 3 + round * 10));
            ASSERT_TRUE(waitUntil([&] { return store->isExistWithMsgId(marker); }, 15000));
            EXPECT_FALSE(store->isExistWithMsgId(a));
            EXPECT_FALSE(store->isExistWithMsgId(later)) << "the later one waits behind the first";
            EXPECT_FALSE(pending(a)) << "acknowledged while it waits";
            EXPECT_TRUE(inboxWaiting().contains(a));
            server.control(QStringLiteral("POST"), QStringLiteral("release"), {{QStringLiteral("path"), kLookup}});
            expected << later;
        } else {
            friendNotice(id);
        }
        ASSERT_TRUE(waitUntil([&] { return allSettled(); }, 15000)) << "acknowledged and decided";
        for (const QString& msgId : expected)
            EXPECT_TRUE(store->isExistWithMsgId(msgId)) << msgId.toStdString();
        announced.removeIf([&](const QString& msgId) { return !expected.contains(msgId); });
        EXPECT_EQ(announced, expected);

        // In his chat, newest last, and in the list under his name.
        const auto history = store->queryDataFromDataBaseWithUid(QStringLiteral("100000") + sender);
        ASSERT_EQ(history.size(), expected.size());
        EXPECT_EQ(history.first()->msgId, expected.last());
        testsupport::settle();
        EXPECT_NE(testsupport::findByText(name), nullptr);
        EXPECT_NE(testsupport::findByText(QStringLiteral("hello ") + expected.last()), nullptr);
        if (round == 2)
            testsupport::screenshot(QStringLiteral("messaging-new-friend-message"));
    }
}

TEST_F(NewFriendMessage, ALookupWithoutHisRecordIsAskedAgainAndTheMessageKept)
{
    // What the server's first answer about him is; the next one is the real record.
    const struct {
        const char* name;
        QJsonObject reply;
    } cases[] = {
        {"an empty body", {{"body", ""}}},
        {"code 0 and nothing else", {{"body", QJsonObject{{"code", 0}}}}},
        {"a late refusal", {{"body", QJsonObject{{"code", 0}, {"data", "用户不存在"}, {"message", "用户不存在"}}}, {"delayMs", 1500}}},
        {"a refusal with another code", {{"body", QJsonObject{{"code", 5}, {"data", "请重新登录"}}}}},
        {"a body that is no JSON", {{"body", "<html>busy</html>"}, {"contentType", "text/html"}}},
        {"a server error", {{"status", 503}, {"body", QJsonObject{{"code", 0}}}}},
        {"code 1 without his record", {{"body", QJsonObject{{"code", 1}}}}},
    };
    auto store = TOSQDBMessageDataModel::sharedInstance();
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        const qint64 id = newUser(QStringLiteral("回头客%1").arg(round), true);
        const QString msgId = QStringLiteral("RETRY-%1").arg(round);
        QJsonObject reply = c.reply;
        reply.insert(QStringLiteral("path"), kLookup);
        server.control(QStringLiteral("POST"), QStringLiteral("failNext"), reply);
        const int lookupsBefore = lookups();
        push(from(id, msgId, QDateTime::currentMSecsSinceEpoch()));
        // His friendship notice comes once the first lookup is out: its own fetch stores him.
        ASSERT_TRUE(waitUntil([&] { return lookups() > lookupsBefore; }, 15000));
        friendNotice(id);
        ASSERT_TRUE(waitUntil([&] { return store->isExistWithMsgId(msgId); }, 15000)) << "lost";
        EXPECT_GE(lookups() - lookupsBefore, 2) << "asked again";
        EXPECT_TRUE(TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(QString::number(id)));
        EXPECT_FALSE(pending(msgId)) << "acknowledged";
        EXPECT_FALSE(inboxWaiting().contains(msgId));
        EXPECT_EQ(announced.count(msgId), 1);
    }
}

// A sender the server says does not exist is asked about at 0, 2, 6, 14 and 30 s; after the fifth
// refusal his message is dropped. A server that cannot be reached is asked on, once a minute at
// most, and the message kept until it answers. Acknowledged all along.
TEST_F(NewFriendMessage, ASenderTheServerKeepsRefusingIsDroppedAfterFiveRefusals)
{
    const struct {
        const char* name;
        QJsonObject reply;
        int failures;
        bool stored;
    } cases[] = {
        {"refused", {{"body", QJsonObject{{"code", 0}, {"message", "用户不存在"}}}}, TOSocketManager::kPeerRefusalsBeforeDrop, false},
        {"the server failing", {{"status", 503}, {"body", QJsonObject{{"code", 0}}}}, 6, true},
    };
    const TOSocketManager& sockets = TOSocketManager::sharedInstance();
    auto store = TOSQDBMessageDataModel::sharedInstance();
    ManualClock clock;
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        const qint64 id = newUser(QStringLiteral("问不到%1").arg(round), true);
        const QString key = QStringLiteral("100000") + QString::number(id);
        const QString msgId = QStringLiteral("REFUSED-%1").arg(round);
        QJsonObject reply = c.reply;
        reply.insert(QStringLiteral("path"), kLookup);
        reply.insert(QStringLiteral("count"), c.failures);
        server.control(QStringLiteral("POST"), QStringLiteral("failNext"), reply);
        const int before = lookups();
        push(from(id, msgId, justNow()));
        int asked = 1;
        for (const int wait : {2000, 4000, 8000, 16000, 32000, 60000}) {
            SCOPED_TRACE(wait);
            ASSERT_TRUE(waitUntil([&] { return lookups() - before == asked; }, 15000));
            if (!c.stored && asked == TOSocketManager::kPeerRefusalsBeforeDrop)
                break;
            ASSERT_TRUE(waitUntil([&] { return sockets.peerRetryWaitMs(key) == wait; }, 15000)) << sockets.peerRetryWaitMs(key);
            EXPECT_FALSE(pending(msgId));
            EXPECT_TRUE(inboxWaiting().contains(msgId));
            clock.advance(wait);
            ++asked;
        }
        if (c.stored) {
            // The server answers at last, and his friendship notice stores him: the next look
            // (or this one) finds him a friend.
            friendNotice(id);
            ASSERT_TRUE(waitUntil([&] { return TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(QString::number(id)); }, 15000));
            for (int i = 0; i < 20 && inboxWaiting().contains(msgId); ++i) {
                clock.advance(TOSocketManager::kPeerRetryMaxMs);
                testsupport::pump(300);
            }
        }
        ASSERT_TRUE(waitUntil([&] { return !inboxWaiting().contains(msgId); }, 15000)) << "decided";
        EXPECT_FALSE(pending(msgId));
        EXPECT_EQ(store->isExistWithMsgId(msgId), c.stored);
        EXPECT_EQ(announced.contains(msgId), c.stored);
        EXPECT_EQ(sockets.peerRetryWaitMs(key), 0);
        const int settled = lookups();
        testsupport::pump(100);
        if (!c.stored) {
            EXPECT_EQ(settled - before, asked);
        }
        EXPECT_EQ(lookups(), settled) << "not asked again";
    }
}

// The server delivers a friend request again (as after a reconnect, when its acknowledgement was
// lost): the "好友通知" row and the tab count it once. Another request counts.
TEST_F(NewFriendMessage, AFriendRequestDeliveredAgainCountsOnce)
{
    const qint64 id = newUser(QStringLiteral("求加好友"), false);
    auto request = [&](const QString& msgId) {
        return QVariantMap{{QStringLiteral("msgId"), msgId}, {QStringLiteral("messageType"), QStringLiteral("11")},
                           {QStringLiteral("fromType"), QStringLiteral("3")}, {QStringLiteral("fromId"), id},
                           {QStringLiteral("destId"), QStringLiteral("10001")},
                           {QStringLiteral("content"), QStringLiteral("{\"name\":\"求加好友\",\"headUrl\":\"\",\"sendTime\":\"1\"}")},
                           {QStringLiteral("sendTime"), QString::number(justNow())}};
    };
    auto store = TOSQDBMessageDataModel::sharedInstance();
    const qint64 tabBefore = store->unreadSumWithoutMuted();
    for (const char* msgId : {"FR-1", "FR-1", "FR-1", "FR-2"}) {
        push(request(QString::fromLatin1(msgId)));
        ASSERT_TRUE(waitUntil([&] { return server.pendingMessages(10001).isEmpty(); }, 15000)) << "acknowledged";
    }
    testsupport::settle();
    EXPECT_EQ(store->getNumberFromDataBase(QStringLiteral("30000011")), 2);
    EXPECT_EQ(store->unreadSumWithoutMuted(), tabBefore + 2);
}

TEST_F(NewFriendMessage, AStrangersMessageIsAcknowledgedAndDropped)
{
    const qint64 id = newUser(QStringLiteral("陌生人"), false);
    // The server knows him, the friends store does not: asked about again while a friendship
    // notice could still store him, then dropped.
    ManualClock clock;
    push(from(id, QStringLiteral("STRANGER-1"), QDateTime::currentMSecsSinceEpoch()));
    for (int i = 0; i < 20 && !allSettled(); ++i) {
        testsupport::pump(300);
        clock.advance(TOSocketManager::kPeerRetryMaxMs);
    }
    ASSERT_TRUE(waitUntil([&] { return allSettled(); }, 15000)) << "acknowledged and decided";
    auto store = TOSQDBMessageDataModel::sharedInstance();
    EXPECT_FALSE(store->isExistWithMsgId(QStringLiteral("STRANGER-1")));
    EXPECT_FALSE(TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(QString::number(id)));
    EXPECT_TRUE(announced.isEmpty());
}

}  // namespace new_friend

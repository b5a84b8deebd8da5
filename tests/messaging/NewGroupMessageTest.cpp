// Messages of a group the user was just added to, which come before the notice that he was: the
// app keeps them and acknowledges them at once, asks the server about the group and stores the
// messages in its chat in order; later ones wait behind them. Those of a group whose members do
// not include him are dropped.
#include "SignedInClient.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "messaging/TOMessageModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/NotificationCenter.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace new_group {

using testsupport::waitUntil;

namespace {

const QString kGroupLookup = QStringLiteral("/chat/getGroupById");
const QString kMemberList = QStringLiteral("/chat/getGroupMember");

// A text of 10002 in the group.
QVariantMap inGroup(qint64 group, const QString& msgId, qint64 sendTime)
{
    return {{QStringLiteral("msgId"), msgId}, {QStringLiteral("messageType"), QStringLiteral("2")},
            {QStringLiteral("fromId"), 10002}, {QStringLiteral("destId"), group},
            {QStringLiteral("fromType"), QStringLiteral("2")}, {QStringLiteral("content"), QStringLiteral("群里说 ") + msgId},
            {QStringLiteral("sendTime"), QString::number(sendTime)}};
}

class NewGroupMessage : public SignedInClient {
protected:
    void beforeConnecting() override
    {
        NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                                                        [this](const Notification& n) {
                                                            announced << n.object.toMap().value(QStringLiteral("msgId")).toString();
                                                        });
    }

    // A group made on the server after the sign-in: the device has never heard of it.
    qint64 newGroup(const QString& name, bool withMe)
    {
        QJsonArray members{10002};
        if (withMe)
            members.append(10001);
        const QJsonObject group{{QStringLiteral("name"), name}, {QStringLiteral("createrId"), 10002}, {QStringLiteral("members"), members}};
        return qint64(server.control(QStringLiteral("POST"), QStringLiteral("state"), {{QStringLiteral("groups"), QJsonArray{group}}})
                          .toObject().value(QStringLiteral("groups")).toArray().first().toDouble());
    }
    void addedNotice(qint64 group)
    {
        server.control(QStringLiteral("POST"), QStringLiteral("notice"),
                       {{QStringLiteral("kind"), QStringLiteral("addedToGroup")}, {QStringLiteral("from"), 10002},
                        {QStringLiteral("to"), 10001}, {QStringLiteral("group"), group}});
    }
    int requests(const QString& path)
    {
        return server.control(QStringLiteral("GET"), QStringLiteral("requests"), {{QStringLiteral("path"), path}})
            .toObject().value(QStringLiteral("count")).toInt();
    }
    bool groupStored(qint64 group)
    {
        return !TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(QString::number(group)).isEmpty();
    }
    QObject owner;
    QStringList announced;
};

}  // namespace

TEST_F(NewGroupMessage, ComesBeforeTheNoticeAndIsInTheGroupsChatInOrder)
{
    const struct {
        const char* name;
        bool answerHeld;     // the server's answer about the group waits until the notice was handled
        QJsonObject first;   // the server's first answer about the group, when not the real one
    } cases[] = {
        // The held case first: a lookup of an earlier round still on its way would take the hold.
        {"answered after the notice", true, {}},
        {"answered at once", false, {}},
        {"first refused, then answered", false, {{"body", QJsonObject{{"code", 0}}}}},
        {"first an empty body, then answered", false, {{"body", ""}}},
    };
    auto store = TOSQDBMessageDataModel::sharedInstance();
    // Received times lie no further ahead than the server's clock.
    const qint64 base = QDateTime::currentMSecsSinceEpoch();
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        const QString name = QStringLiteral("新群%1").arg(round);
        const qint64 group = newGroup(name, true);
        ASSERT_GT(group, 0);
        ASSERT_FALSE(groupStored(group));
        QStringList expected;
        for (const char* suffix : {"a", "b", "c"})
            expected << QStringLiteral("NG-%1-%2").arg(round).arg(QLatin1String(suffix));
        const QString later = QStringLiteral("NG-%1-d").arg(round);
        announced.clear();
        if (c.answerHeld) {
            server.control(QStringLiteral("POST"), QStringLiteral("failNext"), {{QStringLiteral("path"), kGroupLookup}, {QStringLiteral("hold"), true}});
        } else if (!c.first.isEmpty()) {
            QJsonObject reply = c.first;
            reply.insert(QStringLiteral("path"), kGroupLookup);
            server.control(QStringLiteral("POST"), QStringLiteral("failNext"), reply);
        }
        const int lookupsBefore = requests(kGroupLookup);
        for (int i = 0; i < expected.size(); ++i)
            push(inGroup(group, expected[i], base + round * 10 + i));
        if (c.answerHeld) {
            ASSERT_TRUE(waitUntil([&] { return requests(kGroupLookup) > lookupsBefore; }, 15000));
            // The notice is handled meanwhile and stores the group; a message of it that comes
            // now still waits behind the first ones.
            addedNotice(group);
            ASSERT_TRUE(waitUntil([&] { return groupStored(group); }, 15000));
            push(inGroup(group, later, base + round * 10 + 5));
            const QString marker = QStringLiteral("NG-%1-marker").arg(round);
            push(textFrom(10002, marker, base + round * 10 + 6, QStringLiteral("marker")));
            ASSERT_TRUE(waitUntil([&] { return store->isExistWithMsgId(marker); }, 15000));
            EXPECT_FALSE(store->isExistWithMsgId(expected.first()));
            EXPECT_FALSE(store->isExistWithMsgId(later)) << "the later one waits behind the first";
            EXPECT_FALSE(pending(expected.first())) << "acknowledged while it waits";
            EXPECT_TRUE(inboxWaiting().contains(expected.first()));
            server.control(QStringLiteral("POST"), QStringLiteral("release"), {{QStringLiteral("path"), kGroupLookup}});
            expected << later;
        } else {
            ASSERT_TRUE(waitUntil([&] { return store->isExistWithMsgId(expected.last()); }, 15000)) << "lost";
            addedNotice(group);
        }
        ASSERT_TRUE(waitUntil([&] { return allSettled(); }, 15000)) << "acknowledged and decided";
        if (!c.first.isEmpty()) {
            EXPECT_GE(requests(kGroupLookup) - lookupsBefore, 2) << "asked again";
        }
        for (const QString& msgId : expected)
            EXPECT_TRUE(store->isExistWithMsgId(msgId)) << msgId.toStdString();
        announced.removeIf([&](const QString& msgId) { return !expected.contains(msgId); });
        EXPECT_EQ(announced, expected);

        // In the group's chat, newest first as the store gives it, and in the list under its name.
        const auto history = store->queryDataFromDataBaseWithUid(QStringLiteral("200000") + QString::number(group));
        QStringList stored;
        for (const auto& m : history)
            stored.prepend(m->msgId);
        EXPECT_EQ(stored, expected);
        // Its members came with it.
        EXPECT_FALSE(TOSQDBGroupDataModel::sharedInstance()
                         .queryDataFromGroupMemberDataBaseWithGroupIdUid(QString::number(group), QStringLiteral("10002")).isEmpty());
        testsupport::settle();
        EXPECT_NE(testsupport::findByText(name), nullptr);
        if (round == 1)
            testsupport::screenshot(QStringLiteral("messaging-new-group-message"));
    }
}

TEST_F(NewGroupMessage, AGroupWhoseMembersLeaveTheUserOutIsNotStoredAndItsMessagesAreAcknowledged)
{
    const qint64 group = newGroup(QStringLiteral("别人的群"), false);
    const int listsBefore = requests(kMemberList);
    // The member list as an operator's server may give it to anyone.
    server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                   {{QStringLiteral("path"), kMemberList},
                    {QStringLiteral("body"), QJsonObject{{"code", 1}, {"data", QJsonObject{{"info", QJsonArray{QJsonObject{{"id", 10002}, {"name", "李博文"}}}}}}}}});
    push(inGroup(group, QStringLiteral("OTHERS-1"), QDateTime::currentMSecsSinceEpoch()));
    ASSERT_TRUE(waitUntil([&] { return allSettled(); }, 15000)) << "acknowledged and decided";
    EXPECT_EQ(requests(kMemberList) - listsBefore, 1);
    EXPECT_FALSE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("OTHERS-1")));
    EXPECT_FALSE(groupStored(group));
    EXPECT_TRUE(announced.isEmpty());
}

// A lookup the server cannot answer is asked again after 2 s, then each time twice as late, at
// most once a minute; once answered the messages are stored. One the server refuses (the user is
// no member) five times is its answer: the messages are dropped. Acknowledged all along.
TEST_F(NewGroupMessage, ALookupFailingAgainAndAgainIsAskedLessAndLessOftenARefusedOneEnds)
{
    const struct {
        const char* name;
        QJsonObject reply;
        int failures;
        bool stored;
    } cases[] = {
        {"the server failing", {{"status", 503}, {"body", QJsonObject{{"code", 0}}}}, 6, true},
        {"refused", {{"body", QJsonObject{{"code", 0}, {"msg", QStringLiteral("你不是该群成员")}}}},
         TOSocketManager::kPeerRefusalsBeforeDrop, false},
    };
    const TOSocketManager& sockets = TOSocketManager::sharedInstance();
    ManualClock clock;
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        const qint64 group = newGroup(QStringLiteral("慢慢问的群%1").arg(round), true);
        const QString key = QStringLiteral("200000") + QString::number(group);
        const QString msgId = QStringLiteral("SLOW-%1").arg(round);
        QJsonObject reply = c.reply;
        reply.insert(QStringLiteral("path"), kGroupLookup);
        reply.insert(QStringLiteral("count"), c.failures);
        server.control(QStringLiteral("POST"), QStringLiteral("failNext"), reply);
        const int before = requests(kGroupLookup);
        push(inGroup(group, msgId, QDateTime::currentMSecsSinceEpoch()));
        int asked = 1;
        for (const int wait : {2000, 4000, 8000, 16000, 32000, 60000}) {
            SCOPED_TRACE(wait);
            ASSERT_TRUE(waitUntil([&] { return requests(kGroupLookup) - before == asked; }, 15000));
            if (!c.stored && asked == TOSocketManager::kPeerRefusalsBeforeDrop)
                break;
            ASSERT_TRUE(waitUntil([&] { return sockets.peerRetryWaitMs(key) == wait; }, 15000)) << sockets.peerRetryWaitMs(key);
            clock.advance(wait - 1);
            testsupport::pump(50);
            EXPECT_EQ(requests(kGroupLookup) - before, asked) << "asked again too early";
            EXPECT_FALSE(pending(msgId));
            EXPECT_TRUE(inboxWaiting().contains(msgId));
            clock.advance(1);
            ++asked;
        }
        ASSERT_TRUE(waitUntil([&] { return !inboxWaiting().contains(msgId); }, 15000)) << "decided";
        EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(msgId), c.stored);
        EXPECT_EQ(groupStored(group), c.stored);
        EXPECT_EQ(requests(kGroupLookup) - before, asked);
        EXPECT_EQ(sockets.peerRetryWaitMs(key), 0);
    }
}

}  // namespace new_group

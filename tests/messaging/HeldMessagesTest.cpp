// Messages that cannot be decided as they come (a sender or group the stores do not know yet, a
// text to translate) are kept in the message store as received and acknowledged at once, well
// inside the server's window (5 s here), whatever the lookup or the translation then takes; they
// are decided, translated and shown from there. One handed out again after it was decided is
// decided at once, without asking the server again.
#include "SignedInClient.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "contacts/TOContactsManager.h"
#include "messaging/TOMessageModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace held_messages {

using testsupport::waitUntil;

namespace {

const QString kUserLookup = QStringLiteral("/chat/getUserById");
const QString kGroupLookup = QStringLiteral("/chat/getGroupById");
// The server's acknowledgement window in these tests: a late acknowledgement is ignored and the
// message stays queued for good.
constexpr int kServerWindowMs = 5000;

QVariantMap inGroup(const QString& group, const QString& msgId)
{
    return {{QStringLiteral("msgId"), msgId}, {QStringLiteral("messageType"), QStringLiteral("2")},
            {QStringLiteral("fromId"), 10002}, {QStringLiteral("destId"), group},
            {QStringLiteral("fromType"), QStringLiteral("2")}, {QStringLiteral("content"), QStringLiteral("群里说 ") + msgId},
            {QStringLiteral("sendTime"), QString::number(justNow())}};
}

class HeldMessages : public SignedInClient {
protected:
    void beforeConnecting() override
    {
        server.control(QStringLiteral("POST"), QStringLiteral("config"), {{QStringLiteral("ackTimeoutMs"), kServerWindowMs}});
        NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                                                        [this](const Notification& n) {
                                                            announced << n.object.toMap().value(QStringLiteral("msgId")).toString();
                                                        });
    }

    qint64 newUser(const QString& name, bool friendOfMe)
    {
        QJsonObject body{{QStringLiteral("name"), name}};
        if (friendOfMe)
            body.insert(QStringLiteral("friends"), QJsonArray{10001});
        return qint64(server.control(QStringLiteral("POST"), QStringLiteral("users"), body).toObject().value(QStringLiteral("id")).toDouble());
    }
    qint64 newGroup(const QString& name, bool withMe)
    {
        QJsonArray members{10002};
        if (withMe)
            members.append(10001);
        const QJsonObject group{{QStringLiteral("name"), name}, {QStringLiteral("createrId"), 10002}, {QStringLiteral("members"), members}};
        return qint64(server.control(QStringLiteral("POST"), QStringLiteral("state"), {{QStringLiteral("groups"), QJsonArray{group}}})
                          .toObject().value(QStringLiteral("groups")).toArray().first().toDouble());
    }
    void notice(const QJsonObject& body) { server.control(QStringLiteral("POST"), QStringLiteral("notice"), body); }
    int requests(const QString& path)
    {
        return server.control(QStringLiteral("GET"), QStringLiteral("requests"), {{QStringLiteral("path"), path}})
            .toObject().value(QStringLiteral("count")).toInt();
    }
    // Whether the message waits in the store to be decided.
    static bool waiting(const QString& msgId)
    {
        for (const QVariantMap& m : TOSQDBMessageDataModel::sharedInstance()->waitingIncoming())
            if (m.value(QStringLiteral("msgId")).toString() == msgId)
                return true;
        return false;
    }
    static bool stored(const QString& msgId) { return TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(msgId); }

    QObject owner;
    QStringList announced;
};

}  // namespace

// For each, the server's answer about the sender or group is held back: the message is
// acknowledged (the server's queue holds nothing of it) while nothing is decided yet, and decided
// once the answer comes; handed out once more, it is decided at once, without a new question.
TEST_F(HeldMessages, AMessageOfAnUnknownSenderOrGroupIsAcknowledgedAtOnceAndDecidedLater)
{
    enum class Peer { NoSuchUser, Stranger, ExFriend, LeftGroup, OthersGroup, PaddedId };
    const struct {
        const char* name;
        Peer peer;
    } cases[] = {
        {"a sender the server says does not exist", Peer::NoSuchUser},
        {"a stranger", Peer::Stranger},
        {"a friend who removed the user", Peer::ExFriend},
        {"a group the user left", Peer::LeftGroup},
        {"a group the user is not in", Peer::OthersGroup},
        {"a sender id written with a leading zero", Peer::PaddedId},
    };
    ManualClock clock;
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        const QString msgId = QStringLiteral("HELD-%1").arg(round);
        QVariantMap message;
        QString lookup = kUserLookup;
        switch (c.peer) {
        case Peer::NoSuchUser:
            message = textFrom(99000000 + round, msgId, justNow(), QStringLiteral("你好"));
            break;
        case Peer::Stranger:
            message = textFrom(newUser(QStringLiteral("陌生人%1").arg(round), false), msgId, justNow(), QStringLiteral("你好"));
            break;
        case Peer::ExFriend: {
            const qint64 id = newUser(QStringLiteral("前好友%1").arg(round), true);
            const QString uid = QString::number(id);
            notice({{"kind", "friendAdded"}, {"from", id}, {"to", 10001}});
            ASSERT_TRUE(waitUntil([&] { return TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(uid); }, 15000));
            notice({{"kind", "friendRemoved"}, {"from", id}, {"to", 10001}});
            ASSERT_TRUE(waitUntil([&] { return !TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(uid); }, 15000));
            message = textFrom(id, msgId, justNow(), QStringLiteral("你好"));
            break;
        }
        case Peer::LeftGroup: {
            const QString group = QString::number(newGroup(QStringLiteral("周末爬山群%1").arg(round), true));
            notice({{"kind", "addedToGroup"}, {"from", 10002}, {"to", 10001}, {"group", group.toLongLong()}});
            ASSERT_TRUE(waitUntil([&] { return !TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(group).isEmpty(); }, 15000));
            int quit = 0;
            TOContactsManager::quitGroupWithGroupId(group, [&](int result, const QVariant&) { quit = result == 1 ? 1 : -1; });
            ASSERT_TRUE(waitUntil([&] { return quit != 0; }, 15000));
            ASSERT_EQ(quit, 1);
            ASSERT_TRUE(TOSQDBGroupDataModel::sharedInstance().deleteDataFromDataBaseWithGroupId(group));
            message = inGroup(group, msgId);
            lookup = kGroupLookup;
            break;
        }
        case Peer::OthersGroup:
            message = inGroup(QString::number(newGroup(QStringLiteral("别人的群%1").arg(round), false)), msgId);
            lookup = kGroupLookup;
            break;
        case Peer::PaddedId:
            message = textFrom(10002, msgId, justNow(), QStringLiteral("你好"));
            message.insert(QStringLiteral("fromId"), QStringLiteral("010002"));
            break;
        }
        server.control(QStringLiteral("POST"), QStringLiteral("failNext"), {{"path", lookup}, {"hold", true}});
        const int asked = requests(lookup);
        announced.clear();
        push(message);

        // Acknowledged while the answer is held back: the server keeps nothing of it. (It ignores
        // an acknowledgement later than its window: the message would stay queued for good.)
        ASSERT_TRUE(waitUntil([&] { return !pending(msgId); }, 15000)) << "not acknowledged within the server's window";
        EXPECT_FALSE(stored(msgId));
        if (c.peer == Peer::PaddedId) {
            // No user id the server writes: nobody is asked, the stores decide at once.
            EXPECT_FALSE(waiting(msgId));
            EXPECT_EQ(requests(lookup), asked);
        } else {
            ASSERT_TRUE(waitUntil([&] { return requests(lookup) > asked; }, 15000));
            EXPECT_TRUE(waiting(msgId)) << "kept to be decided";
        }
        server.control(QStringLiteral("POST"), QStringLiteral("release"), {{"path", lookup}});
        // Refusals are asked about again, later each time: the clock moves on until it is decided.
        for (int i = 0; i < 20 && waiting(msgId); ++i) {
            testsupport::pump(100);
            clock.advance(TOSocketManager::kPeerRetryMaxMs);
        }
        ASSERT_TRUE(waitUntil([&] { return !waiting(msgId); }, 15000)) << "never decided";
        EXPECT_FALSE(stored(msgId));
        EXPECT_TRUE(announced.isEmpty());

        // Handed out again: decided at once, nobody asked.
        const int decidedAfter = requests(lookup);
        push(message);
        ASSERT_TRUE(waitUntil([&] { return !pending(msgId); }, 15000));
        testsupport::pump(100);
        EXPECT_EQ(requests(lookup), decidedAfter);
        EXPECT_FALSE(waiting(msgId));
        EXPECT_FALSE(stored(msgId));
        EXPECT_TRUE(announced.isEmpty());
    }
    EXPECT_TRUE(server.pendingMessages(10001).isEmpty());
}

// A friend's text in another language: acknowledged while the translation service has not
// answered, then stored with its translation and shown once.
TEST_F(HeldMessages, ATextWhoseTranslationTakesLongerThanTheWindowIsAcknowledgedFirst)
{
    Config::setOverride(QStringLiteral("translation/baiduBase"), server.baseUrl());
    UserDefaults::standard().setString(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
    server.control(QStringLiteral("POST"), QStringLiteral("kit/hold"));
    QVariantMap message = textFrom(10002, QStringLiteral("SLOW-TR-1"), justNow(), QStringLiteral("Good morning"));
    message.insert(QStringLiteral("language_type"), QStringLiteral("3"));
    push(message);
    ASSERT_TRUE(waitUntil([&] {
        return server.control(QStringLiteral("GET"), QStringLiteral("kit/held")).toObject().value(QStringLiteral("held")).toInt() > 0;
    }, 15000)) << "the translation was asked for";
    ASSERT_TRUE(waitUntil([&] { return !pending(QStringLiteral("SLOW-TR-1")); }, 15000));
    EXPECT_FALSE(stored(QStringLiteral("SLOW-TR-1")));
    EXPECT_TRUE(waiting(QStringLiteral("SLOW-TR-1")));

    server.control(QStringLiteral("POST"), QStringLiteral("kit/release"));
    ASSERT_TRUE(waitUntil([&] { return stored(QStringLiteral("SLOW-TR-1")); }, 15000));
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("SLOW-TR-1"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows.first()->translateContent.isEmpty());
    EXPECT_FALSE(waiting(QStringLiteral("SLOW-TR-1")));
    testsupport::settle();
    EXPECT_EQ(announced.count(QStringLiteral("SLOW-TR-1")), 1);
    EXPECT_TRUE(server.pendingMessages(10001).isEmpty());
}

}  // namespace held_messages

#include "DevServer.h"
#include "TestSupport.h"

#include "contacts/TOContactsModel.h"
#include "groups/TOGroupModel.h"
#include "media/TOVideoNSURLCache.h"
#include "messaging/BRChatStatusModel.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "storage/BRDBManager.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOBusinessManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QUrlQuery>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <functional>

#include <gtest/gtest.h>

using testsupport::DevServer;
using testsupport::waitUntil;

namespace {

QJsonObject findMessage(const QJsonArray& events, const QString& msgId)
{
    for (const QJsonValue& e : events) {
        QJsonValue data = e.toObject().value(QStringLiteral("data"));
        if (data.isArray())
            data = data.toArray().first();
        if (data.toObject().value(QStringLiteral("msgId")).toString() == msgId)
            return data.toObject();
    }
    return {};
}

QJsonArray pending(DevServer& server, qint64 userId)
{
    return server.control(QStringLiteral("GET"), QStringLiteral("pending"), {{QStringLiteral("userId"), userId}})
        .toObject().value(QStringLiteral("messages")).toArray();
}

// The app signed in as demo user 10001 with a live connection; 10002 is played by the server.
class MessageEngineAgainstServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.applyToConfig();
        bool done = false;
        int result = 0;
        TOAboutLoginManager::loginWithMobile(QStringLiteral("13800000001"), QStringLiteral("demo1234"),
                                             [&](int r, const QVariant&) { result = r; done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }, 15000));
        ASSERT_EQ(result, 1);
        TOContactsModel li;
        li.contactId = QStringLiteral("10002");
        li.nickName = QStringLiteral("李博文");
        li.isBlack = QStringLiteral("0");
        li.receiveTip = QStringLiteral("1");
        TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(li);
        TOGroupModel hiking;
        hiking.groupId = QStringLiteral("20001");
        hiking.name = QStringLiteral("Hiking");
        hiking.createrId = QStringLiteral("10001");
        hiking.receiveTip = QStringLiteral("1");
        TOSQDBGroupDataModel::sharedInstance().upDataToDataBaseWithGroupModel(hiking);

        auto& socket = TOSocketManager::sharedInstance();
        socket.setAckTimeoutMs(5000);
        socket.connect();
        ASSERT_TRUE(waitUntil([&] { return socket.isConnect(); }, 10000)) << server.log().toStdString();
    }
    void TearDown() override { TOSocketManager::sharedInstance().disconnect(); }

    DevServer server;
};

}  // namespace

TEST_F(MessageEngineAgainstServer, SendsTextNameCardAndPlaceWithAcknowledgement)
{
    TOChatMessageManager engine(QStringLiteral("10002"), QStringLiteral("1"));
    struct Case {
        qint64 type;
        QString content;
    };
    const Case cases[] = {
        {2, QStringLiteral("你好")},
        {28, QStringLiteral("{\"contactId\":\"10003\",\"nickName\":\"王佳琪\",\"headUrl\":\"\"}")},
        {29, QStringLiteral("{\"addr\":\"Pier 1\",\"lat\":\"31.2\",\"lut\":\"121.5\",\"oriLat\":\"31.2\",\"oriLut\":\"121.5\",\"url\":\"\"}")},
    };
    std::shared_ptr<TOMessageModel> previous;
    for (const Case& c : cases) {
        std::shared_ptr<TOMessageModel> ended;
        auto message = engine.creatMessageMdodelWithmessageType(c.type, c.content, previous,
                                                                [&](const std::shared_ptr<TOMessageModel>& m) { ended = m; });
        EXPECT_FALSE(message->isHide);
        EXPECT_EQ(message->sendStatus, 0);
        EXPECT_EQ(message->sessionId, QStringLiteral("10000010002"));
        EXPECT_EQ(message->msgId.size(), 36);
        // Stored before the acknowledgement.
        EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(message->msgId));
        ASSERT_TRUE(waitUntil([&] { return ended != nullptr; }, 10000));
        EXPECT_EQ(ended, message);
        EXPECT_EQ(message->sendStatus, 1);
        EXPECT_TRUE(message->isHide);
        const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(message->msgId);
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.first()->sendStatus, 1);
        EXPECT_EQ(stored.first()->content, c.content);

        // The peer's queue holds it with the sender's fields.
        const QJsonObject relayed = [&] {
            for (const QJsonValue& m : pending(server, 10002))
                if (m.toObject().value(QStringLiteral("msgId")).toString() == message->msgId)
                    return m.toObject();
            return QJsonObject();
        }();
        ASSERT_FALSE(relayed.isEmpty());
        EXPECT_EQ(relayed.value(QStringLiteral("content")).toString(), c.content);
        EXPECT_EQ(relayed.value(QStringLiteral("messageType")).toString(), QString::number(c.type));
        EXPECT_EQ(relayed.value(QStringLiteral("devType")).toString(), QStringLiteral("2"));
        EXPECT_EQ(relayed.value(QStringLiteral("fromName")).toString(), QStringLiteral("陈安娜"));
        previous = message;
    }
    // Sent within 30 s of each other: the later ones hide their time.
    EXPECT_TRUE(previous->hideTime);
}

TEST_F(MessageEngineAgainstServer, ReceivesStoresAndAnnouncesOnceStoredTwiceDelivered)
{
    QObject owner;
    QVariantList announced;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                                                    [&](const Notification& n) { announced << n.object; });
    const QJsonObject text{{QStringLiteral("fromId"), 10002}, {QStringLiteral("destId"), QStringLiteral("10001")},
                           {QStringLiteral("fromType"), QStringLiteral("1")}, {QStringLiteral("messageType"), QStringLiteral("28")},
                           {QStringLiteral("content"), QStringLiteral("{\"contactId\":\"10003\"}")},
                           {QStringLiteral("msgId"), QStringLiteral("IN-1")}, {QStringLiteral("sendTime"), QStringLiteral("1700000000000")}};
    server.control(QStringLiteral("POST"), QStringLiteral("push"), {{QStringLiteral("userId"), 10001}, {QStringLiteral("message"), text}});
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 1; }, 5000));
    const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("IN-1"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->sessionId, QStringLiteral("10000010002"));
    EXPECT_EQ(stored.first()->messageType, QStringLiteral("28"));

    // The same message again: still one row, and no second announcement.
    const QJsonValue injected = server.control(QStringLiteral("POST"), QStringLiteral("inject"),
                                               {{QStringLiteral("userId"), 10001}, {QStringLiteral("data"), text}, {QStringLiteral("ack"), true}});
    EXPECT_EQ(injected.toObject().value(QStringLiteral("delivered")).toInt(), 1);
    testsupport::pump(300);
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002")).size(), 1);
}

// The server holds a connection to a window of unacknowledged messages and queues 5 000 a user:
// a burst longer than both, queued in one go, reaches the app whole, each message stored once,
// announced once and acknowledged.
TEST_F(MessageEngineAgainstServer, ABurstLongerThanTheServersWindowAndQueueArrivesWhole)
{
    constexpr int kBurst = 6000;
    QObject owner;
    QSet<QString> announced;
    int announcements = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"), [&](const Notification& n) {
        announced.insert(Values::string(n.object.toMap().value(QStringLiteral("msgId"))));
        ++announcements;
    });
    QJsonArray burst;
    for (int i = 0; i < kBurst; ++i)
        burst.append(QJsonObject{{QStringLiteral("fromId"), 10002}, {QStringLiteral("destId"), QStringLiteral("10001")},
                                 {QStringLiteral("fromType"), QStringLiteral("1")}, {QStringLiteral("messageType"), QStringLiteral("2")},
                                 {QStringLiteral("content"), QString::number(i)}, {QStringLiteral("msgId"), QStringLiteral("W-%1").arg(i)}});
    server.control(QStringLiteral("POST"), QStringLiteral("push"), {{QStringLiteral("userId"), 10001}, {QStringLiteral("messages"), burst}});
    // A wide bound: the app takes a few thousand a second.
    ASSERT_TRUE(waitUntil([&] { return announcements >= kBurst; }, 120000))
        << announcements << " of " << kBurst << " announced";
    EXPECT_EQ(announced.size(), qsizetype(kBurst));
    ASSERT_TRUE(waitUntil([&] { return pending(server, 10001).isEmpty(); }, 30000)) << "the server still waits for acknowledgements";
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002")).size(), kBurst);
    testsupport::pump(200);
    EXPECT_EQ(announcements, kBurst);
}

TEST_F(MessageEngineAgainstServer, ReadReceiptAndRecallReachTheApp)
{
    TOChatMessageManager engine(QStringLiteral("10002"), QStringLiteral("1"));
    std::shared_ptr<TOMessageModel> ended;
    auto message = engine.creatMessageMdodelWithmessageType(2, QStringLiteral("read me"), nullptr,
                                                            [&](const std::shared_ptr<TOMessageModel>& m) { ended = m; });
    ASSERT_TRUE(waitUntil([&] { return ended != nullptr; }, 10000));

    QObject owner;
    int reads = 0;
    int recalls = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("MessageRead"), [&](const Notification&) { ++reads; });
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("MessageReCall"), [&](const Notification&) { ++recalls; });
    const QJsonObject receipt{{QStringLiteral("fromId"), 10002}, {QStringLiteral("destId"), QStringLiteral("10001")},
                              {QStringLiteral("fromType"), QStringLiteral("1")}, {QStringLiteral("messageType"), QStringLiteral("33")},
                              {QStringLiteral("content"), QStringLiteral("[{\"id\":\"%1\"}]").arg(message->msgId)},
                              {QStringLiteral("msgId"), QStringLiteral("RC-1")}};
    server.control(QStringLiteral("POST"), QStringLiteral("push"), {{QStringLiteral("userId"), 10001}, {QStringLiteral("message"), receipt}});
    ASSERT_TRUE(waitUntil([&] { return reads == 1; }, 5000));
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(message->msgId).value(0)->status,
              QStringLiteral("2"));

    // A recall from the app is emitted, never stored, and its block is never called.
    bool called = false;
    auto recall = engine.creatMessageMdodelWithmessageType(
        32, QStringLiteral("{\"id\":\"%1\",\"name\":\"陈安娜\"}").arg(message->msgId), message,
        [&](const std::shared_ptr<TOMessageModel>&) { called = true; });
    ASSERT_TRUE(waitUntil([&] { return !findMessage(server.receivedEvents(10001), recall->msgId).isEmpty(); }, 5000));
    testsupport::pump(200);
    EXPECT_FALSE(called);
    EXPECT_FALSE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(recall->msgId));

    const QJsonObject theirRecall{{QStringLiteral("fromId"), 10002}, {QStringLiteral("destId"), QStringLiteral("10001")},
                                  {QStringLiteral("fromType"), QStringLiteral("1")}, {QStringLiteral("messageType"), QStringLiteral("32")},
                                  {QStringLiteral("content"), QStringLiteral("{\"msgid\":\"IN-9\",\"name\":\"李博文\"}")},
                                  {QStringLiteral("msgId"), QStringLiteral("RC-2")}};
    server.control(QStringLiteral("POST"), QStringLiteral("push"), {{QStringLiteral("userId"), 10001}, {QStringLiteral("message"), theirRecall}});
    EXPECT_TRUE(waitUntil([&] { return recalls == 1; }, 5000));
}

// A run of read receipts sends, for each id in order, the event that the engine's one-message
// path sends for a receipt: the same fields, only its own msgId and time; none is stored.
TEST_F(MessageEngineAgainstServer, ReceiptRunSendsTheEventsOfSingleReceipts)
{
    TOChatMessageManager engine(QStringLiteral("10002"), QStringLiteral("1"));
    const QStringList ids{QStringLiteral("A-1"), QStringLiteral("B 2"), QStringLiteral("中\"3")};
    auto single = engine.creatMessageMdodelWithmessageType(33, TOChatMessageManager::readReceiptContent(ids.first()), nullptr, {});
    engine.sendReadReceipts(ids);
    const auto receipts = [&] {
        QList<QJsonObject> found;
        for (const QJsonValue& e : server.receivedEvents(10001)) {
            QJsonValue data = e.toObject().value(QStringLiteral("data"));
            if (data.isArray())
                data = data.toArray().first();
            if (data.toObject().value(QStringLiteral("messageType")).toString() == QLatin1String("33"))
                found << data.toObject();
        }
        return found;
    };
    ASSERT_TRUE(waitUntil([&] { return receipts().size() == 4; }, 5000));
    const QList<QJsonObject> sent = receipts();
    EXPECT_EQ(sent.first().value(QStringLiteral("msgId")).toString(), single->msgId);
    QSet<QString> msgIds;
    for (int i = 0; i < ids.size(); ++i) {
        QJsonObject expected = sent.first();
        QJsonObject got = sent.at(i + 1);
        expected[QStringLiteral("content")] = TOChatMessageManager::readReceiptContent(ids.at(i));
        EXPECT_EQ(got.value(QStringLiteral("content")).toString(),
                  TOChatMessageManager::convertToJsonData(QVariantList{QVariantMap{{QStringLiteral("id"), ids.at(i)}}}));
        msgIds.insert(got.take(QStringLiteral("msgId")).toString());
        EXPECT_FALSE(got.take(QStringLiteral("sendTime")).toString().isEmpty());
        expected.remove(QStringLiteral("msgId"));
        expected.remove(QStringLiteral("sendTime"));
        EXPECT_EQ(got, expected) << QJsonDocument(got).toJson().toStdString();
    }
    msgIds.insert(single->msgId);
    EXPECT_EQ(msgIds.size(), 4);
    for (const QString& id : std::as_const(msgIds))
        EXPECT_FALSE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(id));
}

TEST_F(MessageEngineAgainstServer, GroupMessageCarriesMemberNameAndMovesGroupToTop)
{
    TOChatMessageManager engine(QStringLiteral("20001"), QStringLiteral("2"));
    QObject owner;
    QVariant topped;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("SETCHATTOTOP"), [&](const Notification& n) { topped = n.object; });
    std::shared_ptr<TOMessageModel> ended;
    auto message = engine.creatMessageMdodelWithmessageType(2, QStringLiteral("大家好"), nullptr,
                                                            [&](const std::shared_ptr<TOMessageModel>& m) { ended = m; });
    ASSERT_TRUE(waitUntil([&] { return ended != nullptr; }, 10000));
    EXPECT_EQ(message->sendStatus, 1) << server.log().toStdString();
    EXPECT_EQ(topped.toString(), QStringLiteral("20001"));
    EXPECT_EQ(message->sessionId, QStringLiteral("20000020001"));
    EXPECT_FALSE(findMessage(server.receivedEvents(10001), message->msgId).isEmpty());
}

namespace {

QString md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Waits for a facade call to complete; (result, data).
struct Outcome {
    bool done = false;
    int result = 0;
    QVariant data;
    TOMessageManager::Completed block()
    {
        return [this](int r, const QVariant& d) {
            result = r;
            data = d;
            done = true;
        };
    }
};

}  // namespace

TEST_F(MessageEngineAgainstServer, CallSignallingIsEmittedAndOnlyCallRecordsAreStored)
{
    TOChatMessageManager engine;
    struct Case {
        qint64 type;
        QString content;
        bool stored;
    };
    const Case cases[] = {
        {42, QStringLiteral("1"), true},  {44, QStringLiteral("0"), true}, {42, QStringLiteral("3"), true},
        {43, QStringLiteral("1"), true},  {45, QStringLiteral("0"), true}, {43, QStringLiteral("2"), false},
        {42, QStringLiteral("10"), false}, {44, QStringLiteral("11"), false},
        {47, QStringLiteral("{\"type\":\"offer\",\"sdp\":\"v=0\"}"), false},
        {49, QStringLiteral("{\"sdpMLineIndex\":0,\"sdpMid\":\"0\",\"candidate\":\"c\"}"), false},
    };
    QStringList sent;
    for (const Case& c : cases) {
        auto model = engine.creatMessageMdodelWithmessageTypeContentUserid(c.type, c.content, QStringLiteral("10002"));
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.type).arg(c.content).toStdString());
        ASSERT_TRUE(model);
        EXPECT_EQ(model->sessionId, QStringLiteral("10000010002"));
        EXPECT_EQ(model->fromType, QStringLiteral("1"));
        EXPECT_EQ(model->fromName, QStringLiteral("陈安娜"));
        EXPECT_TRUE(model->hideTime);
        EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(model->msgId), c.stored);
        sent << model->msgId;
    }
    // One invitation recorded for the peer: the voice invitation "1".
    const auto invitations = BRDBManager::shareIntance().selectFromDBModelClassName(QStringLiteral("br_10002"), QStringLiteral("BRChatStatusModel"));
    ASSERT_EQ(invitations.size(), 1);
    EXPECT_EQ(std::static_pointer_cast<BRChatStatusModel>(invitations.first())->msgId, sent.first());

    // Every one reaches the peer's queue, without language or send status.
    ASSERT_TRUE(waitUntil([&] { return pending(server, 10002).size() >= int(std::size(cases)); }, 5000));
    for (const QString& id : sent) {
        QJsonObject relayed;
        for (const QJsonValue& m : pending(server, 10002))
            if (m.toObject().value(QStringLiteral("msgId")).toString() == id)
                relayed = m.toObject();
        ASSERT_FALSE(relayed.isEmpty()) << id.toStdString();
        EXPECT_FALSE(relayed.contains(QStringLiteral("language_type")));
        EXPECT_FALSE(relayed.contains(QStringLiteral("sendStatus")));
        EXPECT_FALSE(relayed.contains(QStringLiteral("requestId")));
    }

    // The state query: a fresh msgId on the wire, the asked id as requestId, nothing stored.
    auto query = engine.creatMessageMdodelWithmessageTypeContentUseridMsgId(42, QStringLiteral("12"), QStringLiteral("10002"), sent.first());
    EXPECT_EQ(query->requestId, sent.first());
    EXPECT_FALSE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(query->msgId));
    QJsonObject asked;
    ASSERT_TRUE(waitUntil([&] {
        for (const QJsonValue& m : pending(server, 10002))
            if (m.toObject().value(QStringLiteral("requestId")).toString() == sent.first())
                asked = m.toObject();
        return !asked.isEmpty();
    }, 5000));
    EXPECT_NE(asked.value(QStringLiteral("msgId")).toString(), query->msgId);
    EXPECT_EQ(asked.value(QStringLiteral("msgId")).toString().size(), 36);
    EXPECT_EQ(asked.value(QStringLiteral("content")).toString(), QStringLiteral("12"));
    EXPECT_EQ(BRDBManager::shareIntance().selectFromDBModelClassName(QStringLiteral("br_10002"), QStringLiteral("BRChatStatusModel")).size(), 1);

    // A peer id that is not a number names no table: nothing is recorded, nothing breaks.
    (void)engine.creatMessageMdodelWithmessageTypeContentUserid(42, QStringLiteral("1"), QStringLiteral("1; drop table x"));
    EXPECT_TRUE(BRDBManager::shareIntance().selectFromDBModelClassName(QStringLiteral("br_1; drop table x"), QStringLiteral("BRChatStatusModel")).isEmpty());
}

TEST_F(MessageEngineAgainstServer, ChatSettingsEndpointsPostTheirFormsAndReportTheOutcome)
{
    Outcome top;
    TOMessageManager::sessionSetTopWithdestId(QStringLiteral("10002"), QStringLiteral("1"), top.block());
    ASSERT_TRUE(waitUntil([&] { return top.done; }, 5000));
    EXPECT_EQ(top.result, 1);
    EXPECT_EQ(top.data.toMap().value(QStringLiteral("topFlag")).toString(), QStringLiteral("1"));

    Outcome cancel;
    TOMessageManager::sessionCancleTopWithdestId(QStringLiteral("10002"), QStringLiteral("1"), cancel.block());
    Outcome mute;
    TOMessageManager::userSetIgonreWithDestId(QStringLiteral("20001"), QStringLiteral("2"), QStringLiteral("0"), mute.block());
    Outcome hifi;
    TOMessageManager::userSetHifiWithDestId(QStringLiteral("10002"), QStringLiteral("2"), QStringLiteral("1"), hifi.block());
    Outcome refused;
    TOMessageManager::userSetIgonreWithDestId(QStringLiteral("10005"), QStringLiteral("1"), QStringLiteral("0"), refused.block());
    ASSERT_TRUE(waitUntil([&] { return cancel.done && mute.done && hifi.done && refused.done; }, 5000));
    EXPECT_EQ(cancel.result, 1);
    EXPECT_EQ(mute.result, 1);
    EXPECT_EQ(hifi.result, 1);
    EXPECT_EQ(hifi.data.toMap().value(QStringLiteral("hifiVoice")).toString(), QStringLiteral("1"));
    EXPECT_EQ(refused.result, -1);
    EXPECT_EQ(refused.data.toString(), QStringLiteral("设置失败"));

    // Server history: without size and start only the conversation is named.
    TOChatMessageManager engine(QStringLiteral("10002"), QStringLiteral("1"));
    std::shared_ptr<TOMessageModel> ended;
    auto sent = engine.creatMessageMdodelWithmessageType(2, QStringLiteral("history"), nullptr,
                                                         [&](const std::shared_ptr<TOMessageModel>& m) { ended = m; });
    ASSERT_TRUE(waitUntil([&] { return ended != nullptr; }, 10000));
    Outcome history;
    TOMessageManager::getMsgHistoryWithdestId(QStringLiteral("10002"), QStringLiteral("1"), QString(), QString(), history.block());
    ASSERT_TRUE(waitUntil([&] { return history.done; }, 5000));
    EXPECT_EQ(history.result, 1);
    ASSERT_FALSE(history.data.toList().isEmpty());
    EXPECT_EQ(history.data.toList().last().toMap().value(QStringLiteral("msgId")).toString(), sent->msgId);
}

TEST_F(MessageEngineAgainstServer, EveryEndpointPostsItsFormAndOnlyTheGivenOptionalFields)
{
    // The API base points at the server's echo: {code: 1, data: what it received}.
    Config::setOverride(QStringLiteral("server/contextPath"), QStringLiteral("/_control/echo"));
    using Call = std::function<void(TOMessageManager::Completed)>;
    struct Case {
        const char* path;
        Call call;
        QVariantMap fields;  // besides "userId", the current user
        bool wholeReply;
    };
    const QString me = QStringLiteral("10001");
    const QString other = QStringLiteral("10002");
    const Case cases[] = {
        {"/chat/setIgonre", [&](auto done) { TOMessageManager::userSetIgonreWithDestId(other, "1", "0", done); },
         {{"destId", other}, {"destType", "1"}, {"receiveTip", "0"}}, false},
        {"/chat/changIsDistory", [&](auto done) { TOMessageManager::userSetHifiWithDestId(other, "2", "1", done); },
         {{"destId", other}, {"isGroupOrFriend", "2"}, {"isDistory", "1"}}, false},
        {"/chat/sendRedPacket",
         [&](auto done) { TOMessageManager::sendRedPacketWithdestId(other, "1", "8.8", "hi", "1", "2", done); },
         {{"destId", other}, {"destType", "1"}, {"redPacketAmount", "8.8"}, {"redPacketContent", "hi"},
          {"redPacketCount", "1"}, {"redPacketType", "2"}},
         true},
        {"/chat/openRedPacket", [](auto done) { TOMessageManager::openRedPacketWithredPacketId("R1", done); },
         {{"redPacketId", "R1"}}, true},
        {"/chat/getRedPacketHistory", [](auto done) { TOMessageManager::getRedPacketHistoryWithredPacketId("R1", done); },
         {{"redPacketId", "R1"}}, false},
        {"/chat/setTop", [&](auto done) { TOMessageManager::sessionSetTopWithdestId(other, "1", done); },
         {{"destId", other}, {"destType", "1"}}, false},
        {"/chat/cancleTop", [&](auto done) { TOMessageManager::sessionCancleTopWithdestId(other, "2", done); },
         {{"destId", other}, {"destType", "2"}}, false},
        {"/chat/getMsgHistory", [&](auto done) { TOMessageManager::getMsgHistoryWithdestId(other, "1", QString(), QString(), done); },
         {{"destId", other}, {"destType", "1"}}, false},
        {"/chat/getMsgHistory", [&](auto done) { TOMessageManager::getMsgHistoryWithdestId(other, "1", "20", "M9", done); },
         {{"destId", other}, {"destType", "1"}, {"size", "20"}, {"startMsgId", "M9"}}, false},
        // The userId argument of the transfer calls is never sent: the current user is.
        {"/transfer/createTransfer",
         [&](auto done) { TOMessageManager::tranferToUserWithdestId(other, "5", QString(), "md5", other, done); },
         {{"destId", other}, {"amount", "5"}, {"payPwd", "md5"}}, false},
        {"/transfer/createTransfer",
         [&](auto done) { TOMessageManager::tranferToUserWithdestId(other, "5", "lunch", "md5", other, done); },
         {{"destId", other}, {"amount", "5"}, {"msg", "lunch"}, {"payPwd", "md5"}}, false},
        {"/transfer/viewTransfer", [&](auto done) { TOMessageManager::tranferStatusWithtransId("T1", other, done); },
         {{"transId", "T1"}}, false},
        {"/transfer/confimTransfer", [&](auto done) { TOMessageManager::confimTransferWithtransId("T1", other, done); },
         {{"transId", "T1"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Outcome o;
        c.call(o.block());
        ASSERT_TRUE(waitUntil([&] { return o.done; }, 5000));
        EXPECT_EQ(o.result, 1);
        const QVariantMap echo = c.wholeReply ? o.data.toMap().value(QStringLiteral("data")).toMap() : o.data.toMap();
        EXPECT_EQ(echo.value(QStringLiteral("path")).toString(), QStringLiteral("/_control/echo") + QLatin1String(c.path));
        QVariantMap fields = echo.value(QStringLiteral("fields")).toMap();
        QVariantMap expected = c.fields;
        expected.insert(QStringLiteral("userId"), me);
        EXPECT_EQ(fields, expected);
    }
}

TEST_F(MessageEngineAgainstServer, EndpointRepliesOfEveryShapeGiveOneOutcome)
{
    struct Case {
        const char* what;
        QJsonObject rule;
        int result;
        QVariant data;
    };
    const Case cases[] = {
        {"code 1", {{QStringLiteral("body"), QJsonObject{{QStringLiteral("code"), 1}, {QStringLiteral("data"), QJsonObject{{QStringLiteral("a"), 1}}}}}},
         1, QVariantMap{{QStringLiteral("a"), 1}}},
        {"code as text", {{QStringLiteral("body"), QJsonObject{{QStringLiteral("code"), QStringLiteral("1")}, {QStringLiteral("data"), QStringLiteral("x")}}}},
         1, QStringLiteral("x")},
        {"code 0", {{QStringLiteral("body"), QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("data"), QStringLiteral("no")}}}}, -1, QStringLiteral("no")},
        {"code -1", {{QStringLiteral("body"), QJsonObject{{QStringLiteral("code"), -1}, {QStringLiteral("data"), QStringLiteral("no")}}}}, -1, QStringLiteral("no")},
        {"no code", {{QStringLiteral("body"), QJsonObject{{QStringLiteral("data"), QStringLiteral("d")}}}}, -1, QStringLiteral("d")},
        {"not JSON", {{QStringLiteral("body"), QStringLiteral("<html>")}, {QStringLiteral("contentType"), QStringLiteral("text/html")}}, -1, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject rule = c.rule;
        rule.insert(QStringLiteral("path"), QStringLiteral("/chat/setTop"));
        server.control(QStringLiteral("POST"), QStringLiteral("failNext"), rule);
        Outcome o;
        TOMessageManager::sessionSetTopWithdestId(QStringLiteral("10002"), QStringLiteral("1"), o.block());
        ASSERT_TRUE(waitUntil([&] { return o.done; }, 5000));
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.data, c.data);
    }
    // A transfer that is refused hands over nothing, even with "data" in the reply.
    server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                   {{QStringLiteral("path"), QStringLiteral("/transfer/createTransfer")},
                    {QStringLiteral("body"), QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("data"), QStringLiteral("余额不足")}}}});
    Outcome transfer;
    TOMessageManager::tranferToUserWithdestId(QStringLiteral("10002"), QStringLiteral("1"), QString(), md5(QStringLiteral("1")), QString(), transfer.block());
    ASSERT_TRUE(waitUntil([&] { return transfer.done; }, 5000));
    EXPECT_EQ(transfer.result, -1);
    EXPECT_FALSE(transfer.data.isValid());
    // A red packet gives the whole reply.
    server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                   {{QStringLiteral("path"), QStringLiteral("/chat/openRedPacket")},
                    {QStringLiteral("body"), QJsonObject{{QStringLiteral("code"), 1}, {QStringLiteral("data"), QStringLiteral("p")}}}});
    Outcome packet;
    TOMessageManager::openRedPacketWithredPacketId(QStringLiteral("R"), packet.block());
    ASSERT_TRUE(waitUntil([&] { return packet.done; }, 5000));
    EXPECT_EQ(packet.result, 1);
    EXPECT_EQ(packet.data.toMap().value(QStringLiteral("data")).toString(), QStringLiteral("p"));
    // A request that fails gives the error dictionary.
    server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                   {{QStringLiteral("path"), QStringLiteral("/transfer/viewTransfer")}, {QStringLiteral("drop"), true}});
    Outcome dropped;
    TOMessageManager::tranferStatusWithtransId(QStringLiteral("T"), QString(), dropped.block());
    ASSERT_TRUE(waitUntil([&] { return dropped.done; }, 10000));
    EXPECT_EQ(dropped.result, -1);
    EXPECT_TRUE(dropped.data.toMap().contains(QStringLiteral("error")));
}

TEST_F(MessageEngineAgainstServer, TransferIsCreatedViewedAndConfirmedByTheFacade)
{
    server.control(QStringLiteral("POST"), QStringLiteral("state"),
                   {{QStringLiteral("users"), QJsonObject{{QStringLiteral("10001"), QJsonObject{{QStringLiteral("payPassword"), md5(QStringLiteral("123456"))}}}}}});
    Outcome made;
    // Another user id as argument: the current user is sent.
    TOMessageManager::tranferToUserWithdestId(QStringLiteral("10002"), QStringLiteral("8.80"), QString(), md5(QStringLiteral("123456")),
                                              QStringLiteral("10002"), made.block());
    ASSERT_TRUE(waitUntil([&] { return made.done; }, 5000));
    ASSERT_EQ(made.result, 1) << Values::describe(made.data).toStdString();
    const QVariantMap transfer = made.data.toMap();
    EXPECT_EQ(transfer.value(QStringLiteral("amount")).toString(), QStringLiteral("8.80"));
    EXPECT_EQ(transfer.value(QStringLiteral("userId")).toString(), QStringLiteral("10001"));
    EXPECT_TRUE(transfer.value(QStringLiteral("msg")).toString().isEmpty());
    Outcome view;
    TOMessageManager::tranferStatusWithtransId(transfer.value(QStringLiteral("id")).toString(), QStringLiteral("10001"), view.block());
    ASSERT_TRUE(waitUntil([&] { return view.done; }, 5000));
    EXPECT_EQ(view.result, 1);
    // Waiting for the receiver.
    EXPECT_EQ(view.data.toMap().value(QStringLiteral("status")).toInt(), 1);
    // Only the receiver confirms.
    Outcome confirm;
    TOMessageManager::confimTransferWithtransId(transfer.value(QStringLiteral("id")).toString(), QStringLiteral("10001"), confirm.block());
    ASSERT_TRUE(waitUntil([&] { return confirm.done; }, 5000));
    EXPECT_EQ(confirm.result, -1);
}

TEST_F(MessageEngineAgainstServer, ShortVideoIsCachedFromItsVideoAddress)
{
    QObject owner;
    int announced = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_DELETEFRIEND_VIDEOSUCCESS"),
                                                    [&](const Notification& n) {
                                                        EXPECT_FALSE(n.object.isValid());
                                                        ++announced;
                                                    });
    QUrl address(server.baseUrl() + QStringLiteral("/_control/raw"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("body"), QStringLiteral("MP4BYTES"));
    query.addQueryItem(QStringLiteral("contentType"), QStringLiteral("video/mp4"));
    address.setQuery(query);
    // Senders name the video "vedioUrl"; that is the address fetched.
    const QString content = TOChatMessageManager::convertToJsonData(QVariantMap{
        {QStringLiteral("vedioUrl"), address.toString()}, {QStringLiteral("vedioSize"), QStringLiteral("8")},
        {QStringLiteral("getVedioBitmapUrl"), QString()}});
    const QJsonObject video{{QStringLiteral("fromId"), 10002}, {QStringLiteral("destId"), QStringLiteral("10001")},
                            {QStringLiteral("fromType"), QStringLiteral("1")}, {QStringLiteral("messageType"), QStringLiteral("30")},
                            {QStringLiteral("content"), content}, {QStringLiteral("msgId"), QStringLiteral("VID-1")},
                            {QStringLiteral("sendTime"), QStringLiteral("1700000000000")}};
    server.control(QStringLiteral("POST"), QStringLiteral("push"), {{QStringLiteral("userId"), 10001}, {QStringLiteral("message"), video}});
    ASSERT_TRUE(waitUntil([&] { return announced == 1; }, 10000));
    const QDir chatVideos(QDir(Sandbox::documentsPath()).absoluteFilePath(QStringLiteral("ChatVideo")));
    const QStringList files = chatVideos.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile file(chatVideos.filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("MP4BYTES"));
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("VID-1")));

    // A download that fails leaves nothing behind, in the moments folder either.
    TOVideoNSURLCache::sharedInstance().download(server.baseUrl() + QStringLiteral("/_control/raw?status=404&body=gone"), 1);
    TOVideoNSURLCache::sharedInstance().download(QStringLiteral("file:///etc/passwd"), 1);
    testsupport::pump(1000);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(QDir(TOVideoNSURLCache::folderForType(1)).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(Sandbox::tmpPath()).entryList({QStringLiteral("video-*")}, QDir::Files).isEmpty());

    // Names the server suggests never leave the folder.
    for (const auto& [suggested, safe] : {std::pair{QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
                                          std::pair{QStringLiteral("a b.mp4"), QStringLiteral("ab.mp4")},
                                          std::pair{QStringLiteral(".."), QString()}}) {
        const QString name = TOVideoNSURLCache::safeFileName(suggested);
        if (safe.isEmpty()) {
            EXPECT_TRUE(name.endsWith(QLatin1String(".mp4")) && name.size() == 40) << name.toStdString();
        } else {
            EXPECT_EQ(name, safe);
        }
    }
}

TEST_F(MessageEngineAgainstServer, VoiceWhoseDownloadFailsIsKeptAndOneThatArrivesIsSaved)
{
    QObject owner;
    QList<QVariantMap> announced;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                                                    [&](const Notification& n) { announced << n.object.toMap(); });
    auto voice = [&](const QString& msgId, const QString& url) {
        return QJsonObject{{QStringLiteral("fromId"), 10002}, {QStringLiteral("destId"), QStringLiteral("10001")},
                           {QStringLiteral("fromType"), QStringLiteral("1")}, {QStringLiteral("messageType"), QStringLiteral("16")},
                           {QStringLiteral("content"), QStringLiteral("{\"url\":\"%1\",\"time\":\"3\"}").arg(url)},
                           {QStringLiteral("msgId"), msgId}, {QStringLiteral("sendTime"), QStringLiteral("1700000000000")}};
    };
    const QString missing = server.baseUrl() + QStringLiteral("/_control/raw?status=404&x=.amr");
    const QString present = server.baseUrl() + QStringLiteral("/_control/raw?contentType=audio/wav&body=RIFFDATA&x=.wav");
    // Over the voice bound: refused, and kept without its file like a failed one.
    const QString bigFile = QDir(Sandbox::tmpPath()).filePath(QStringLiteral("big.wav"));
    QDir().mkpath(Sandbox::tmpPath());
    {
        QFile file(bigFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(int(TOChatMessageManager::kMaxVoiceBytes) + 1024, 'a'));
    }
    QString large;
    bool uploaded = false;
    TOBusinessManager::upLoadProfile(QUrl::fromLocalFile(bigFile), QStringLiteral("wav"), [&](int result, const QVariant& data) {
        large = result == 1 ? TOChatMessageManager::uploadedAddress(data) : QString();
        uploaded = true;
    });
    ASSERT_TRUE(waitUntil([&] { return uploaded; }, 20000));
    ASSERT_FALSE(large.isEmpty());
    server.control(QStringLiteral("POST"), QStringLiteral("push"), {{QStringLiteral("userId"), 10001}, {QStringLiteral("message"), voice(QStringLiteral("VF-1"), missing)}});
    server.control(QStringLiteral("POST"), QStringLiteral("push"), {{QStringLiteral("userId"), 10001}, {QStringLiteral("message"), voice(QStringLiteral("VF-2"), present)}});
    server.control(QStringLiteral("POST"), QStringLiteral("push"), {{QStringLiteral("userId"), 10001}, {QStringLiteral("message"), voice(QStringLiteral("VF-3"), large)}});
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 3; }, 15000));
    auto store = TOSQDBMessageDataModel::sharedInstance();
    for (const char* id : {"VF-1", "VF-3"}) {
        const auto failed = store->queryDataFromDataBaseWithmsgId(QLatin1String(id));
        ASSERT_EQ(failed.size(), 1) << id;
        EXPECT_TRUE(failed.first()->audioLocationPath.isEmpty()) << id;
        EXPECT_EQ(failed.first()->durantion, QStringLiteral("3")) << id;
    }
    const auto saved = store->queryDataFromDataBaseWithmsgId(QStringLiteral("VF-2"));
    ASSERT_EQ(saved.size(), 1);
    QFile file(saved.first()->audioLocationPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("RIFFDATA"));
    EXPECT_TRUE(saved.first()->audioLocationPath.endsWith(QLatin1String(".wav")));
}

// Voice goes up as WAV only where high-quality voice is on (or the group is unknown); a resend
// always as AMR. A failed upload is stored unsent, keeps what it was built from, and a resend
// uploads it again.
TEST_F(MessageEngineAgainstServer, UploadsPickTheirFormatAndAFailedOneGoesUpAgainOnResend)
{
    TOContactsModel hifi;
    hifi.contactId = QStringLiteral("10003");
    hifi.nickName = QStringLiteral("王佳琪");
    hifi.isBlack = QStringLiteral("0");
    hifi.receiveTip = QStringLiteral("1");
    hifi.hifiVoice = QStringLiteral("1");
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(hifi);
    // The server knows group 20002; this phone does not (whatever sign-in stored).
    TOSQDBGroupDataModel::sharedInstance().deleteDataFromDataBaseWithGroupId(QStringLiteral("20002"));
    QByteArray wav("RIFF");
    wav += QByteArray::fromHex("a40c0000") + "WAVEfmt " + QByteArray::fromHex("1000000001000100401f0000803e000002001000");
    wav += "data" + QByteArray::fromHex("800c0000") + QByteArray(3200, '\0');
    QDir().mkpath(Sandbox::tmpPath());
    const QString recording = QDir(Sandbox::tmpPath()).filePath(QStringLiteral("voice.wav"));
    QFile file(recording);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wav);
    file.close();
    const auto uploadedUrl = [](const TOMessageModel& m) {
        return Values::fromJson(m.content.toUtf8()).toMap().value(QStringLiteral("url")).toString();
    };

    const struct {
        const char* key;
        const char* kind;
        const char* extension;
    } cases[] = {
        {"10002", "1", ".amr"},  // friend without high-quality voice
        {"10003", "1", ".wav"},  // friend with it
        {"10005", "1", ".amr"},  // not a stored friend
        {"20001", "2", ".amr"},  // stored group without it
        {"20002", "2", ".wav"},  // group not stored here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        TOChatMessageManager engine(QString::fromLatin1(c.key), QString::fromLatin1(c.kind));
        engine.setSeconds(2);
        std::shared_ptr<TOMessageModel> ended;
        auto message = engine.creatMessageMdodelWithmessageType(16, recording, nullptr,
                                                                [&](const std::shared_ptr<TOMessageModel>& m) { ended = m; });
        EXPECT_EQ(message->durantion, QStringLiteral("2"));
        EXPECT_EQ(message->audioLocationPath, recording);
        ASSERT_TRUE(waitUntil([&] { return ended != nullptr; }, 10000));
        EXPECT_EQ(message->sendStatus, 1);
        EXPECT_TRUE(uploadedUrl(*message).startsWith(server.baseUrl())) << uploadedUrl(*message).toStdString();
        EXPECT_TRUE(uploadedUrl(*message).endsWith(QLatin1String(c.extension))) << uploadedUrl(*message).toStdString();
    }

    // Failed uploads: a picture to 10002, a voice to the high-quality friend 10003.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const struct {
        const char* key;
        qint64 type;
        QVariant content;
        const char* resentAs;  // what the uploaded address ends with (the server names pictures)
    } failures[] = {{"10002", 3, picture, ""}, {"10002", 46, picture, ""}, {"10003", 16, recording, ".amr"}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.type);
        server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                       {{QStringLiteral("path"), QStringLiteral("/chat/uploadImage")},
                        {QStringLiteral("body"), QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("data"), QStringLiteral("busy")}}}});
        TOChatMessageManager engine(QString::fromLatin1(f.key), QStringLiteral("1"));
        engine.setSeconds(2);
        std::shared_ptr<TOMessageModel> ended;
        auto message = engine.creatMessageMdodelWithmessageType(f.type, f.content, nullptr,
                                                                [&](const std::shared_ptr<TOMessageModel>& m) { ended = m; });
        ASSERT_TRUE(waitUntil([&] { return ended != nullptr; }, 10000));
        EXPECT_TRUE(message->isHide);
        EXPECT_EQ(message->sendStatus, 0);
        const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(message->msgId);
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.first()->sendStatus, 0);
        EXPECT_TRUE(findMessage(server.receivedEvents(10001), message->msgId).isEmpty());
        if (f.type != 16) {
            EXPECT_FALSE(message->image.isNull());
            EXPECT_FALSE(message->content.startsWith(QLatin1String("http")));
        } else {
            EXPECT_EQ(uploadedUrl(*message), recording);
        }

        // The chat screens mark the resend, then the engine uploads again and sends. The engine's
        // length now belongs to another recording: a voice keeps its own stored length.
        message->isHide = false;
        message->sendStatus = 2;
        ended.reset();
        engine.setSeconds(7);
        engine.reSendMessage(message, [&](const std::shared_ptr<TOMessageModel>& m) { ended = m; });
        ASSERT_TRUE(waitUntil([&] { return ended != nullptr; }, 10000));
        EXPECT_EQ(message->sendStatus, 1);
        EXPECT_TRUE(message->isHide);
        // A burning picture too goes up again: never sent without its address.
        const QString address = f.type != 16 ? message->content : uploadedUrl(*message);
        EXPECT_TRUE(address.startsWith(server.baseUrl())) << address.toStdString();
        EXPECT_TRUE(address.endsWith(QLatin1String(f.resentAs))) << address.toStdString();
        const QJsonObject sent = findMessage(server.receivedEvents(10001), message->msgId);
        EXPECT_FALSE(sent.isEmpty());
        if (f.type == 16) {
            EXPECT_EQ(message->durantion, QStringLiteral("2"));
            EXPECT_EQ(message->seconds, 2);
            const QVariantMap voice = Values::fromJson(sent.value(QStringLiteral("content")).toString().toUtf8()).toMap();
            EXPECT_EQ(Values::describe(voice.value(QStringLiteral("time"))), QStringLiteral("2"));
        }
    }
}

TEST_F(MessageEngineAgainstServer, TimeLabelHidesWithinThirtySecondsOfThePreviousMessage)
{
    TOChatMessageManager engine(QStringLiteral("10002"), QStringLiteral("1"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    int ended = 0;
    const struct {
        const char* what;
        qint64 previousOffset;  // from now; 0 for no previous message
        bool hidden;
    } cases[] = {
        {"first message", 0, false},
        {"a second before", -1000, true},
        {"a minute before", -60000, false},
        {"previous in the future", 60000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<TOMessageModel> previous;
        if (c.previousOffset != 0) {
            previous = std::make_shared<TOMessageModel>();
            previous->sendTime = QString::number(now + c.previousOffset);
            previous->fromName = QStringLiteral("earlier name");
        }
        auto message = engine.creatMessageMdodelWithmessageType(2, QStringLiteral("hi"), previous,
                                                                [&](const std::shared_ptr<TOMessageModel>&) { ++ended; });
        EXPECT_EQ(message->hideTime, c.hidden);
        EXPECT_EQ(message->fromName, previous ? QStringLiteral("earlier name") : QString());
    }
    EXPECT_TRUE(waitUntil([&] { return ended == int(std::size(cases)); }, 10000));
}

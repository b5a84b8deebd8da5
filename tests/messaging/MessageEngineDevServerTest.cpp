#include "DevServer.h"
#include "TestSupport.h"

#include "contacts/TOContactsModel.h"
#include "groups/TOGroupModel.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

    // The same message again: one row.
    server.control(QStringLiteral("POST"), QStringLiteral("inject"), {{QStringLiteral("userId"), 10001}, {QStringLiteral("data"), text}});
    ASSERT_TRUE(waitUntil([&] { return announced.size() >= 2; }, 5000));
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002")).size(), 1);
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

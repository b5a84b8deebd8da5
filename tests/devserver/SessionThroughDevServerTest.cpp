/*
 * Runs the app's login and socket code against a local DevServer and follows one chat message in
 * each direction. The order matters: the server's address goes into the config, the login then
 * stores the socket host in UserDefaults, and only after that does the socket connect. The
 * server's pending list is the evidence both ways: the incoming message has to leave it, the
 * outgoing one has to stay in it.
 */
#include "DevServer.h"
#include "TestSupport.h"

#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using testsupport::DevServer;
using testsupport::waitUntil;

namespace {

bool hasMessage(const QJsonArray& messages, const QString& msgId)
{
    for (const QJsonValue& m : messages) {
        if (m.toObject().value(QStringLiteral("msgId")).toString() == msgId)
            return true;
    }
    return false;
}

// An undefined control reply converts to an empty array, so a failed request reads as nothing
// pending.
QJsonArray pending(DevServer& server, qint64 userId)
{
    return server.control(QStringLiteral("GET"), QStringLiteral("pending"), {{QStringLiteral("userId"), userId}})
        .toObject().value(QStringLiteral("messages")).toArray();
}

}  // namespace

// The app's own login sequence and socket manager against the local server.
TEST(SessionThroughDevServerTest, SignsInConnectsAndExchangesMessages)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    // loginWithMobile takes no server address, so the config has to point at this server before
    // the call.
    server.applyToConfig();

    int result = 0;
    QVariant data;
    // Kept apart from result, so that a result of 0 would end the wait too.
    bool done = false;
    TOAboutLoginManager::loginWithMobile(QStringLiteral("13800000001"), QStringLiteral("demo1234"),
                                         [&](int r, const QVariant& d) { result = r; data = d; done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }, 15000));
    ASSERT_EQ(result, 1) << QJsonDocument::fromVariant(data).toJson().toStdString();
    EXPECT_EQ(UserDefaults::standard().objectForKey(QStringLiteral("imServerUrl")).toString(), QStringLiteral("127.0.0.1"));

    TOSocketManager& socket = TOSocketManager::sharedInstance();
    socket.setAckTimeoutMs(5000);
    socket.connect();
    ASSERT_TRUE(waitUntil([&] { return socket.isConnect(); }, 10000)) << server.log().toStdString();
    // isConnect() tells only the client's side. The server has to count 10001 as online as well
    // before a message is pushed to it.
    ASSERT_TRUE(waitUntil([&] {
        return server.control(QStringLiteral("GET"), QStringLiteral("online"), {{QStringLiteral("userId"), 10001}})
            .toObject().value(QStringLiteral("online")).toBool();
    }, 5000)) << "the presence announcement arrived";

    // A message from a friend reaches the app, which acknowledges it.
    const QJsonObject incoming{{QStringLiteral("fromId"), 10002}, {QStringLiteral("destId"), QStringLiteral("10001")},
                               {QStringLiteral("fromType"), QStringLiteral("1")}, {QStringLiteral("messageType"), QStringLiteral("2")},
                               {QStringLiteral("content"), QStringLiteral("你好")}, {QStringLiteral("msgId"), QStringLiteral("E2E-IN-1")}};
    server.control(QStringLiteral("POST"), QStringLiteral("push"),
                   {{QStringLiteral("userId"), 10001}, {QStringLiteral("message"), incoming}});
    // Push and acknowledgement cross the socket asynchronously, so the list is polled until the id
    // is gone.
    EXPECT_TRUE(waitUntil([&] { return !hasMessage(pending(server, 10001), QStringLiteral("E2E-IN-1")); }, 5000));

    // A message from the app is acknowledged by the server and kept for its offline receiver.
    int status = -1;
    const QVariantMap outgoing{{QStringLiteral("fromId"), QStringLiteral("10001")}, {QStringLiteral("destId"), QStringLiteral("10002")},
                               {QStringLiteral("devType"), QStringLiteral("2")}, {QStringLiteral("fromType"), QStringLiteral("1")},
                               {QStringLiteral("sendTime"), QStringLiteral("1700000000000")}, {QStringLiteral("messageType"), QStringLiteral("2")},
                               {QStringLiteral("content"), QStringLiteral("hello")}, {QStringLiteral("msgId"), QStringLiteral("E2E-OUT-1")},
                               {QStringLiteral("sendStatus"), 0}};
    socket.sendChatMessageWithMessage(outgoing, [&](int s) { status = s; });
    // -1 means that the callback has not run yet; whatever other status it brings ends the wait
    // and is checked next.
    ASSERT_TRUE(waitUntil([&] { return status != -1; }, 10000));
    EXPECT_EQ(status, 1);
    const QJsonArray waiting = pending(server, 10002);
    ASSERT_TRUE(hasMessage(waiting, QStringLiteral("E2E-OUT-1")));
    // The app sent fromId as a string, and toInt() on a JSON string gives 0, so this holds only if
    // the server keeps a number.
    EXPECT_EQ(waiting.last().toObject().value(QStringLiteral("fromId")).toInt(), 10001);

    // The socket manager is shared and outlives this test, while the server goes away with it.
    socket.disconnect();
}

// The app against an operator reached over TLS: a TLS front of the local server with a test CA
// that the app is given through SSL_CERT_FILE. This process signs in as one demo user, a second
// run of this binary as another; both go through the front only.
#include "DevServer.h"
#include "PeerProcess.h"
#include "TestSupport.h"
#include "TlsFront.h"

#include "app/AppDelegate.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Values.h"
#include "platform/net/TrustStore.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QImage>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

using testsupport::DevServer;
using testsupport::PeerProcess;
using testsupport::PeerSide;
using testsupport::TlsFront;
using testsupport::waitUntil;

namespace {

const char kTlsApi[] = "TAVRENDO_TLS_API";
const char kTlsSocket[] = "TAVRENDO_TLS_SOCKET";

// The API and the socket at the front; the socket follows the API's scheme.
void pointAtFront(const QString& api, int socketPort)
{
    Config::setOverride(QStringLiteral("server/apiBase"), api);
    Config::setOverride(QStringLiteral("server/partnerPayBase"), api);
    Config::setOverride(QStringLiteral("server/socketPort"), socketPort);
}

// Sends one message and waits for its send to end.
std::shared_ptr<TOMessageModel> send(TOChatMessageManager& engine, qint64 type, const QVariant& content)
{
    std::shared_ptr<TOMessageModel> ended;
    auto message = engine.creatMessageMdodelWithmessageType(type, content, nullptr,
                                                            [&](const std::shared_ptr<TOMessageModel>& m) { ended = m; });
    EXPECT_TRUE(waitUntil([&] { return ended != nullptr; }, 20000)) << "type " << type;
    return message;
}

QVariantMap storedMessage(const QString& msgId)
{
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(msgId);
    if (rows.isEmpty() || !rows.first())
        return {};
    return {{QStringLiteral("content"), rows.first()->content}, {QStringLiteral("fromId"), rows.first()->fromId},
            {QStringLiteral("messageType"), rows.first()->messageType}};
}

class OverTls : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.applyToConfig();
        ASSERT_TRUE(front.start({server.httpPort(), server.socketPort()})) << front.errorString().toStdString();
        api = QStringLiteral("https://127.0.0.1:%1").arg(front.ports().at(0));
        // Uploads are named where the clients reach the server.
        ASSERT_FALSE(server.control(QStringLiteral("POST"), QStringLiteral("config"), {{"baseUrl", api}}).isUndefined())
            << server.errorString().toStdString();
        qputenv("SSL_CERT_FILE", front.caFile().toUtf8());
        TrustStore::apply();
        pointAtFront(api, front.ports().at(1));
    }
    void TearDown() override
    {
        TOSocketManager::sharedInstance().disconnect();
        qunsetenv("SSL_CERT_FILE");
        TrustStore::apply();
    }

    DevServer server;
    TlsFront front;
    QString api;
    PeerProcess peer{QStringLiteral("OverTlsPeer.DISABLED_Serve")};
};

}  // namespace

// The peer's side: the same front, the same CA (its environment), signed in as the given user.
TEST(OverTlsPeer, DISABLED_Serve)
{
    if (!PeerSide::active())
        GTEST_SKIP() << "runs as the peer of the TLS tests only";
    PeerSide::applyServer();
    pointAtFront(PeerSide::environment(QString::fromLatin1(kTlsApi)), PeerSide::environment(QString::fromLatin1(kTlsSocket)).toInt());
    AppDelegate::installIntegrations();
    ASSERT_TRUE(testsupport::signInDemoUser(PeerSide::mobile()));
    ASSERT_TRUE(testsupport::connectClientSocket(10000));
    TOChatMessageManager engine(QStringLiteral("10001"), QStringLiteral("1"));
    std::shared_ptr<TOMessageModel> sent;
    PeerSide::serve([&](const QString& command, const QString& argument) {
        if (command == QLatin1String("get")) {
            PeerSide::report(QStringLiteral("message"), storedMessage(argument));
        } else if (command == QLatin1String("send")) {
            sent = engine.creatMessageMdodelWithmessageType(2, argument, nullptr, [](const std::shared_ptr<TOMessageModel>& m) {
                PeerSide::report(QStringLiteral("sent"), {{QStringLiteral("msgId"), m->msgId}, {QStringLiteral("status"), m->sendStatus}});
            });
        }
    });
    TOSocketManager::sharedInstance().disconnect();
}

TEST_F(OverTls, SignInMessagesBothWaysAndAnUploadGoThroughTheFront)
{
    // An https API gives a wss socket.
    EXPECT_TRUE(TOSocketManager::usesTls());
    EXPECT_TRUE(TOSocketManager::serverAddress().startsWith(QStringLiteral("https://")));
    ASSERT_TRUE(testsupport::signInDemoUser(QStringLiteral("13800000001")));
    // The front speaks TLS only: a socket in clear would never connect.
    ASSERT_TRUE(testsupport::connectClientSocket(10000)) << server.log().right(2000).toStdString();

    peer.setEnvironment(QStringLiteral("SSL_CERT_FILE"), front.caFile());
    peer.setEnvironment(QString::fromLatin1(kTlsApi), api);
    peer.setEnvironment(QString::fromLatin1(kTlsSocket), QString::number(front.ports().at(1)));
    ASSERT_TRUE(peer.start(server, QStringLiteral("13800000002"))) << peer.log().toStdString();

    TOChatMessageManager engine(QStringLiteral("10002"), QStringLiteral("1"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (const QVariant& content : {QVariant(QStringLiteral("经由加密连接")), QVariant(picture)}) {
        const auto message = send(engine, content.typeId() == QMetaType::QImage ? 3 : 2, content);
        SCOPED_TRACE(message->messageType.toStdString());
        EXPECT_EQ(message->sendStatus, 1);
        // The picture went up through the front and is named under it.
        if (message->messageType == QLatin1String("3")) {
            EXPECT_TRUE(message->content.startsWith(api + QStringLiteral("/tvdMobile/files/"))) << message->content.toStdString();
        }
        const auto stored = peer.askUntil(QStringLiteral("get ") + message->msgId, QStringLiteral("message"),
                                          [](const testsupport::PeerReport& r) { return !r.value(QStringLiteral("content")).toString().isEmpty(); });
        EXPECT_EQ(stored.value(QStringLiteral("content")).toString(), message->content) << peer.log().toStdString();
        EXPECT_EQ(stored.value(QStringLiteral("fromId")).toString(), QStringLiteral("10001"));
    }

    const auto sent = peer.ask(QStringLiteral("send 回程也加密"), QStringLiteral("sent"), 20000);
    ASSERT_TRUE(sent) << peer.log().toStdString();
    EXPECT_EQ(sent.value(QStringLiteral("status")).toInt(), 1);
    const QString back = sent.value(QStringLiteral("msgId")).toString();
    ASSERT_TRUE(waitUntil([&] { return !storedMessage(back).isEmpty(); }, 15000));
    EXPECT_EQ(storedMessage(back).value(QStringLiteral("content")).toString(), QStringLiteral("回程也加密"));
}

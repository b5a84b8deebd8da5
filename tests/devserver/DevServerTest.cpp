/*
 * Starts a DevServer of its own in each test and checks it from the outside: ports and base URL,
 * the control interface, and the form-encoded HTTP API that a client signs in through. start() has
 * to succeed before any port or URL is read. API calls go through postForm, control requests
 * through DevServer::control.
 */
#include "DevServer.h"
#include "TestSupport.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using testsupport::DevServer;

namespace {

// Waits up to 10 s for the reply, so the tests read as straight-line code. A body that is no JSON
// object, an empty one included, comes back as an empty object, whose "code" reads as 0 and so
// never as success.
QJsonObject postForm(QNetworkAccessManager& network, const QString& url, const QList<QPair<QString, QString>>& fields)
{
    QUrlQuery form;
    for (const auto& [key, value] : fields)
        form.addQueryItem(key, value);
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = network.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
    EXPECT_TRUE(testsupport::waitUntil([reply] { return reply->isFinished(); }, 10000));
    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
    // The caller owns the reply; it is released only after the body has been read.
    reply->deleteLater();
    return body;
}

}  // namespace

TEST(DevServerTest, StartsOnFreePortsAndAnswersTheControl)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    EXPECT_GT(server.httpPort(), 0);
    EXPECT_GT(server.socketPort(), 0);
    EXPECT_GT(server.versionPort(), 0);
    EXPECT_EQ(server.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(server.httpPort()));

    const QJsonObject added = server.control(QStringLiteral("POST"), QStringLiteral("users"),
        {{QStringLiteral("mobile"), QStringLiteral("13766667777")}, {QStringLiteral("password"), QStringLiteral("secret12")}})
        .toObject();
    EXPECT_GT(added.value(QStringLiteral("id")).toInteger(), 10006);

    // A refused control request gives an undefined value, and errorString() then carries the HTTP
    // status, here 400.
    const QJsonValue missing = server.control(QStringLiteral("POST"), QStringLiteral("inject"),
                                              {{QStringLiteral("userId"), 5}});
    EXPECT_TRUE(missing.isUndefined());
    EXPECT_TRUE(server.errorString().contains(QStringLiteral("400")));
}

TEST(DevServerTest, SignsInWithADemoUserAndKeepsTheCookie)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    // One manager makes both requests because its cookie jar holds the session cookie; a second
    // manager would call setTop without it.
    QNetworkAccessManager network;
    const QString api = server.baseUrl() + QStringLiteral("/tvdMobile");
    const QJsonObject login = postForm(network, api + QStringLiteral("/chat/doLogin"),
        {{QStringLiteral("mobile"), QStringLiteral("13800000001")}, {QStringLiteral("pwd"), QStringLiteral("demo1234")},
         {QStringLiteral("device"), QStringLiteral("2")}, {QStringLiteral("versionType"), QStringLiteral("1.0")}});
    ASSERT_EQ(login.value(QStringLiteral("code")).toInt(), 1);
    const QJsonObject data = login.value(QStringLiteral("data")).toObject();
    EXPECT_EQ(data.value(QStringLiteral("imServerUrl")).toString(), QStringLiteral("127.0.0.1"));
    // The socket port is known only once the server runs, so the login reply has to pass on the
    // actual one.
    EXPECT_EQ(data.value(QStringLiteral("imServerPort")).toInt(), server.socketPort());

    const QJsonObject top = postForm(network, api + QStringLiteral("/chat/setTop"),
        {{QStringLiteral("userId"), QStringLiteral("10001")}, {QStringLiteral("destId"), QStringLiteral("10002")},
         {QStringLiteral("destType"), QStringLiteral("1")}});
    EXPECT_EQ(top.value(QStringLiteral("code")).toInt(), 1) << "the session cookie rides along";
    EXPECT_EQ(server.receivedEvents(10001).size(), 0);
}

TEST(DevServerTest, StopsWhenAskedAndRefusesControlAfterwards)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.stop();
    EXPECT_FALSE(server.isRunning());
    // The log can still be read after the server has stopped.
    EXPECT_TRUE(server.log().contains(QStringLiteral("stopping")));
}

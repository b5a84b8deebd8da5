#pragma once

#include "DevServer.h"
#include "TestSupport.h"

#include "net/TOAboutLoginManager.h"

#include <QJsonObject>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace testsupport {

// A suite against the local devserver: one server for the suite, reset before every test
// (resetServer(), called at the start of SetUp), with the app's settings pointed at it.
class ServerSuite : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<DevServer>();
        s_started = s_server->start();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    // Fails the test when the server did not start or reset; use with ASSERT_NO_FATAL_FAILURE.
    static void resetServer()
    {
        ASSERT_TRUE(s_started) << s_server->errorString().toStdString();
        ASSERT_FALSE(s_server->control("POST", "reset").isUndefined()) << s_server->errorString().toStdString();
        s_server->applyToConfig();
    }

    struct Outcome {
        int result = 0;
        QVariant data;
    };
    // Runs the login sequence and waits for its completion.
    static std::optional<Outcome> signIn(const QString& mobile, const QString& pwd = QStringLiteral("demo1234"))
    {
        std::optional<Outcome> outcome;
        TOAboutLoginManager::loginWithMobile(mobile, pwd, [&](int result, const QVariant& data) {
            outcome = Outcome{result, data};
        });
        waitUntil([&] { return outcome.has_value(); }, 15000);
        return outcome;
    }

    // The next call of an API path runs on the server, and its reply waits until
    // releaseReply(path): a reply that comes after the user left the screen.
    static void holdReply(const QString& path)
    {
        s_server->control("POST", "failNext", QJsonObject{{"path", path}, {"hold", true}});
    }
    // Lets the held reply go (also one whose call has not come yet).
    static void releaseReply(const QString& path) { s_server->control("POST", "release", QJsonObject{{"path", path}}); }
    // How many calls of path wait for their reply now.
    static int heldReplies(const QString& path)
    {
        return s_server->control("GET", "held").toObject().value("held").toObject().value(path).toInt();
    }

    // The form fields of the last call of an API path that the server handled (empty before any).
    static QVariantMap lastFields(const QString& path)
    {
        return s_server->control("GET", "requests", QJsonObject{{"path", path}}).toObject().value("fields").toObject().toVariantMap();
    }

    static inline std::unique_ptr<DevServer> s_server;
    static inline bool s_started = false;
};

}  // namespace testsupport

#pragma once

#include "DevServer.h"
#include "RecordingIntegration.h"
#include "TestSupport.h"

#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// Tests against the local devserver: one server for the suite, reset before every test,
// with the app's settings pointed at it.
class ServerTest : public testing::Test {
public:
    static testsupport::DevServer& server() { return *s_server; }

protected:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<testsupport::DevServer>();
        s_started = s_server->start();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_server->errorString().toStdString();
        ASSERT_FALSE(server().control("POST", "reset").isUndefined()) << server().errorString().toStdString();
        server().applyToConfig();
        m_ui = RecordingIntegration::install();
        TOSocketManager::sharedInstance().disconnect();
    }

    void TearDown() override
    {
        TOSocketManager::sharedInstance().disconnect();
        TOSocketManager::sharedInstance().setAckTimeoutMs(TOSocketManager::kDefaultAckTimeoutMs);
        testsupport::pump(50);
        NetIntegration::install(nullptr);
    }

    struct Outcome {
        int result = 0;
        QVariant data;
    };
    // Runs the login sequence and waits for its completion.
    static std::optional<Outcome> login(const QString& mobile, const QString& pwd = QStringLiteral("demo1234"))
    {
        std::optional<Outcome> outcome;
        TOAboutLoginManager::loginWithMobile(mobile, pwd, [&](int result, const QVariant& data) {
            outcome = Outcome{result, data};
        });
        testsupport::waitUntil([&] { return outcome.has_value(); }, 15000);
        return outcome;
    }

    // The chat events the server received from a user (their first argument).
    static QJsonArray receivedChats(qint64 userId)
    {
        QJsonArray out;
        for (const QJsonValue& e : server().receivedEvents(userId)) {
            if (e.toObject().value("event").toString() == "chat")
                out << e.toObject();
        }
        return out;
    }

    std::shared_ptr<RecordingIntegration::Log> m_ui;

    static inline std::unique_ptr<testsupport::DevServer> s_server;
    static inline bool s_started = false;
};

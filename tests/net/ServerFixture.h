#pragma once

#include "ServerSuite.h"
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
class ServerTest : public testsupport::ServerSuite {
public:
    static testsupport::DevServer& server() { return *s_server; }

protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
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

    // Runs the login sequence and waits for its completion.
    static std::optional<Outcome> login(const QString& mobile, const QString& pwd = QStringLiteral("demo1234"))
    {
        return signIn(mobile, pwd);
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

};

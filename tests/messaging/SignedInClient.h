#pragma once

#include "DevServer.h"
#include "PeerProcess.h"
#include "TestSupport.h"
#include "UiDriver.h"
#include "app/AppDelegate.h"
#include "app/RCDNavigationViewController.h"
#include "conversations/TOMessageViewController.h"
#include "net/TOSocketManager.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QDateTime>
#include <QJsonObject>
#include <gtest/gtest.h>

// A time for a message the server delivers now: received times lie no further ahead than the
// server's clock, so a test dates its messages from here (a few ms apart to order them).
inline qint64 justNow()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A one-to-one text from sender to 10001.
inline QVariantMap textFrom(qint64 sender, const QString& msgId, qint64 sendTime, const QString& content)
{
    return {{QStringLiteral("msgId"), msgId}, {QStringLiteral("messageType"), QStringLiteral("2")},
            {QStringLiteral("fromId"), sender}, {QStringLiteral("destId"), QStringLiteral("10001")},
            {QStringLiteral("fromType"), QStringLiteral("1")}, {QStringLiteral("content"), content},
            {QStringLiteral("sendTime"), QString::number(sendTime)}};
}

// Demo user 10001 signed in against a local server of its own, the conversation list on screen
// and the socket connected, once the history the server queued for him has arrived.
class SignedInClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppDelegate::installIntegrations();
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.applyToConfig();
        ASSERT_TRUE(testsupport::signInDemoUser(QStringLiteral("13800000001")));
        beforeTheList();
        list = new TOMessageViewController;
        testsupport::showInWindow(new RCDNavigationViewController(list));
        beforeConnecting();
        ASSERT_TRUE(testsupport::connectClientSocket()) << server.log().toStdString();
        ASSERT_TRUE(testsupport::waitUntil([&] { return server.pendingMessages(10001).isEmpty(); }, 15000));
        testsupport::settle();
    }
    void TearDown() override { TOSocketManager::sharedInstance().disconnect(); }

    virtual void beforeTheList() {}
    virtual void beforeConnecting() {}

    // The server delivers message to 10001.
    void push(const QVariantMap& message)
    {
        server.control(QStringLiteral("POST"), QStringLiteral("push"),
                       {{QStringLiteral("userId"), 10001}, {QStringLiteral("message"), QJsonObject::fromVariantMap(message)}});
    }
    // Whether the server still waits for 10001 to acknowledge msgId.
    bool pending(const QString& msgId)
    {
        for (const auto& m : server.pendingMessages(10001))
            if (m.toObject().value(QStringLiteral("msgId")).toString() == msgId)
                return true;
        return false;
    }
    // Whether 10001 has done with everything the server handed out: acknowledged, and nothing left
    // waiting in the inbox to be decided.
    bool allSettled() { return server.pendingMessages(10001).isEmpty() && inboxWaiting().isEmpty(); }
    // The msgIds waiting in 10001's inbox to be decided (a sender or group not known yet, a
    // translation or a voice file under way).
    static QStringList inboxWaiting()
    {
        QStringList ids;
        for (const QVariantMap& m : TOSQDBMessageDataModel::sharedInstance()->waitingIncoming())
            ids << m.value(QStringLiteral("msgId")).toString();
        return ids;
    }
    testsupport::DevServer server;
    TOMessageViewController* list = nullptr;
};

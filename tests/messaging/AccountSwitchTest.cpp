// Work in flight across a change of account: a translation and a voice download that the first
// user's messages started are still running when he signs out; they end after another user signed
// in, or while nobody is. What they finish must reach neither the second user's stores nor his
// screens, and no store is made for nobody. Those messages were kept in the first user's inbox and
// acknowledged: when she signs in again they are taken up from there, and stored with their
// conversation's row.
#include "DevServer.h"
#include "PeerProcess.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/RCDNavigationViewController.h"
#include "conversations/Model.h"
#include "conversations/TOMessageViewController.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageListModel.h"
#include "net/TOBusinessManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RateLimitedLog.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

#include <gtest/gtest.h>

using testsupport::DevServer;
using testsupport::waitUntil;

namespace {

const QString kLiSession = QStringLiteral("10000010002");


QJsonObject fromLi(const QString& msgId, const QString& type, const QString& content, const QString& language = {})
{
    QJsonObject m{{"msgId", msgId}, {"messageType", type}, {"fromId", 10002}, {"destId", "10001"}, {"fromType", "1"},
                  {"content", content}, {"sendTime", "1700000000000"}};
    if (!language.isEmpty())
        m.insert("language_type", language);
    return m;
}

}  // namespace

TEST(AccountSwitch, WorkInFlightOfTheFirstUserNeverReachesTheNext)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.applyToConfig();
    Config::setOverride(QStringLiteral("translation/baiduBase"), server.baseUrl());
    AppDelegate::installIntegrations();
    // Their work ends after the next user signed in, or while nobody is signed in.
    const struct {
        const char* when;
        bool nextSignsInFirst;
    } cases[] = {
        {"after the next sign-in", true},
        {"while signed out", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        ++n;
        const QString textId = QStringLiteral("SW-TEXT-%1").arg(n);
        const QString voiceId = QStringLiteral("SW-VOICE-%1").arg(n);
        UserDefaults::standard().setString(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        QStringList dropped;
        RateLimitedLog::setSink([&](const QString& line) {
            if (line.contains(QLatin1String("no longer signed in")))
                dropped << line;
        });

        ASSERT_TRUE(testsupport::signInDemoUser(QStringLiteral("13800000001")));
        ASSERT_TRUE(testsupport::connectClientSocket(5000));
        // The demo history first; then 陈安娜's conversation with 李博文 is gone, so that only the
        // messages of this test can bring its row back.
        ASSERT_TRUE(waitUntil([&] { return server.pendingMessages(10001).isEmpty(); }, 15000));
        TOSQDBMessageDataModel::sharedInstance()->deleteSessionWithSessionId(kLiSession);
        ASSERT_TRUE(TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(kLiSession).isEmpty());
        // A slow translation of an English text and a slow voice download, both for 陈安娜 (10001).
        server.control(QStringLiteral("POST"), QStringLiteral("kit/reply"), {{"delayMs", 4000}});
        const QString slowVoice = server.baseUrl() + QStringLiteral("/_control/raw?delayMs=4000&contentType=audio/wav&body=RIFFDATA&x=.wav");
        const quint64 deferredBefore = TOChatMessageManager::deferredAcknowledgements();
        server.control(QStringLiteral("POST"), QStringLiteral("push"),
                       {{"userId", 10001}, {"message", fromLi(textId, "2", QStringLiteral("Good morning"), "3")}});
        server.control(QStringLiteral("POST"), QStringLiteral("push"),
                       {{"userId", 10001},
                        {"message", fromLi(voiceId, "16", QStringLiteral("{\"url\":\"%1\",\"time\":\"2\"}").arg(slowVoice))}});
        // Both received and their work under way: kept and acknowledged, neither stored yet.
        ASSERT_TRUE(waitUntil([&] { return TOChatMessageManager::deferredAcknowledgements() == deferredBefore + 2; }, 10000));
        ASSERT_TRUE(waitUntil([&] { return server.pendingMessages(10001).isEmpty(); }, 10000)) << "acknowledged";
        const QList<QVariantMap> kept = TOSQDBMessageDataModel::sharedInstance()->waitingIncoming();
        for (const QString& id : {textId, voiceId}) {
            EXPECT_FALSE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(id)) << id.toStdString();
            EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const QVariantMap& m) { return m.value("msgId").toString() == id; }))
                << id.toStdString();
        }
        const QStringList audioBefore = QDir(Sandbox::documentsPath() + QStringLiteral("/Audio")).entryList(QDir::Files);
        QStringList announced;
        QObject owner;
        NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                                                        [&](const Notification& note) { announced << note.object.toMap().value("msgId").toString(); });

        // Each ends either dropped or announced.
        const auto bothEnded = [&] { return dropped.size() + announced.size() >= 2; };

        // 陈安娜 signs out while both run; 王佳琪 (10003) signs in and looks at her conversations.
        TOBusinessManager::userLogOut();
        if (!c.nextSignsInFirst) {
            // Both end with nobody signed in: dropped, and no store is opened for nobody.
            ASSERT_TRUE(waitUntil(bothEnded, 15000)) << dropped.join('\n').toStdString();
            testsupport::settle();
            EXPECT_FALSE(QFileInfo::exists(Sandbox::documentsPath() + QStringLiteral("/MessageData_(null).db")));
        }
        ASSERT_TRUE(testsupport::signInDemoUser(QStringLiteral("13800000003")));
        auto* list = new TOMessageViewController;
        testsupport::showInWindow(new RCDNavigationViewController(list));
        testsupport::settle();

        // Both end, and both were dropped.
        ASSERT_TRUE(waitUntil(bothEnded, 15000)) << dropped.join('\n').toStdString();
        testsupport::settle();
        RateLimitedLog::setSink(nullptr);
        EXPECT_EQ(dropped.size(), 2);
        EXPECT_TRUE(announced.isEmpty()) << announced.join(',').toStdString();
        auto store = TOSQDBMessageDataModel::sharedInstance();
        EXPECT_TRUE(store->databasePath().endsWith(QLatin1String("MessageData_10003.db")));
        for (const QString& id : {textId, voiceId})
            EXPECT_FALSE(store->isExistWithMsgId(id)) << id.toStdString();
        EXPECT_TRUE(store->querySessionListWithmsgId(QStringLiteral("10000010002")).isEmpty());
        for (const auto& row : list->dataModel()->dataSourceArray())
            EXPECT_NE(row->destId, QStringLiteral("10002")) << row->lastMsg.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Sandbox::documentsPath() + QStringLiteral("/MessageData_(null).db")));
        EXPECT_EQ(QDir(Sandbox::documentsPath() + QStringLiteral("/Audio")).entryList(QDir::Files), audioBefore);
        TOSocketManager::sharedInstance().disconnect();
        TOBusinessManager::userLogOut();
        testsupport::settle();

        // 陈安娜 again: both are taken up from her inbox, and stored with their conversation's row.
        ASSERT_TRUE(testsupport::signInDemoUser(QStringLiteral("13800000001")));
        auto* hers = new TOMessageViewController;
        testsupport::showInWindow(new RCDNavigationViewController(hers));
        testsupport::settle();
        ASSERT_TRUE(testsupport::connectClientSocket(5000));
        ASSERT_TRUE(waitUntil([&] {
            const auto store = TOSQDBMessageDataModel::sharedInstance();
            return store->isExistWithMsgId(textId) && store->isExistWithMsgId(voiceId) && store->waitingIncoming().isEmpty();
        }, 20000)) << "taken up again";
        auto again = TOSQDBMessageDataModel::sharedInstance();
        for (const QString& id : {textId, voiceId})
            EXPECT_TRUE(again->isExistWithMsgId(id)) << id.toStdString();
        EXPECT_FALSE(again->querySessionListWithmsgId(kLiSession).isEmpty()) << "the conversation is listed";
        const auto rows = hers->dataModel()->dataSourceArray();
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row->sessionId == kLiSession; }));
        TOSocketManager::sharedInstance().disconnect();
        TOBusinessManager::userLogOut();
        testsupport::settle();
    }
}

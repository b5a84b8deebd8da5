// The conversation list against the local server: the app signed in as demo user 10001 with a
// live socket; the server plays the peers 10002 and 10003.
#include "DevServer.h"
#include "ListSupport.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/RCDNavigationViewController.h"
#include "contacts/TOContactsModel.h"
#include "conversations/TOMessageCell.h"
#include "conversations/TOMessageViewController.h"
#include "messaging/TOMessageModel.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/PushService.h"
#include "platform/ui/controls/BadgeView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/lists/TableView.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "storage/TOSQDBTopListDataModel.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString kSession = QStringLiteral("10000010002");

class ConversationListAgainstServer : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.applyToConfig();
        AppDelegate::installIntegrations();
        bool done = false;
        int result = 0;
        TOAboutLoginManager::loginWithMobile(QStringLiteral("13800000001"), QStringLiteral("demo1234"),
                                             [&](int r, const QVariant&) { result = r; done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }, 15000));
        ASSERT_EQ(result, 1);
        for (const auto& [id, name] : {std::pair{QStringLiteral("10002"), QStringLiteral("李博文")},
                                       std::pair{QStringLiteral("10003"), QStringLiteral("王佳琪")}}) {
            TOContactsModel person;
            person.contactId = id;
            person.nickName = name;
            person.isBlack = QStringLiteral("0");
            person.receiveTip = QStringLiteral("1");
            TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(person);
        }
        auto& socket = TOSocketManager::sharedInstance();
        socket.setAckTimeoutMs(5000);
        socket.connect();
        ASSERT_TRUE(waitUntil([&] { return socket.isConnect(); }, 10000)) << server.log().toStdString();
        list = new TOMessageViewController;
        showInWindow(new RCDNavigationViewController(list));
        settle();
    }
    void TearDown() override { TOSocketManager::sharedInstance().disconnect(); }

    void push(int from, int type, const QString& content, const QString& msgId)
    {
        const QJsonObject message{{QStringLiteral("fromId"), from}, {QStringLiteral("destId"), QStringLiteral("10001")},
                                  {QStringLiteral("fromType"), QStringLiteral("1")},
                                  {QStringLiteral("messageType"), QString::number(type)},
                                  {QStringLiteral("content"), content}, {QStringLiteral("msgId"), msgId}};
        server.control(QStringLiteral("POST"), QStringLiteral("push"),
                       {{QStringLiteral("userId"), 10001}, {QStringLiteral("message"), message}});
    }

    [[nodiscard]] static qint64 count(const QString& session)
    {
        return TOSQDBMessageDataModel::sharedInstance()->getNumberFromDataBase(session);
    }

    [[nodiscard]] std::shared_ptr<TOMessageListModel> rowOf(const QString& session) const
    {
        for (const auto& r : list->dataModel()->dataSourceArray())
            if (r->sessionId == session)
                return r;
        return nullptr;
    }

    DevServer server;
    TOMessageViewController* list = nullptr;
};

TEST_F(ConversationListAgainstServer, PeerMessagesRecallsAndMutedChats)
{
    push(10002, 2, QStringLiteral("hello [:smile]"), QStringLiteral("P1"));
    push(10002, 2, QStringLiteral("are you there?"), QStringLiteral("P2"));
    ASSERT_TRUE(waitUntil([&] { return count(kSession) == 2; }, 8000)) << server.log().toStdString();
    settle();
    EXPECT_EQ(list->tabBarItem()->badgeValue(), QStringLiteral("2"));
    EXPECT_TRUE(waitUntil([] { return PushService::sharedInstance().badge() == 2; }));
    screenshot(QStringLiteral("conversations-server-two-unread"));

    // The peer takes one back: the count drops.
    push(10002, 32, QStringLiteral("{\"id\":\"P2\",\"name\":\"李博文\"}"), QStringLiteral("R1"));
    ASSERT_TRUE(waitUntil([&] { return count(kSession) == 1; }, 8000));
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("P2")).isEmpty());

    // Another sender names P1: P1 stays; his recall is a line of his own conversation.
    push(10003, 32, QStringLiteral("{\"id\":\"P1\",\"name\":\"王佳琪\"}"), QStringLiteral("R2"));
    ASSERT_TRUE(waitUntil([&] {
        return !server.control(QStringLiteral("GET"), QStringLiteral("pending"), {{QStringLiteral("userId"), 10001}})
                    .toObject().value(QStringLiteral("messages")).toArray().size();
    }, 8000));
    pump(300);
    EXPECT_FALSE(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("P1")).isEmpty());
    const auto forged = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(QStringLiteral("R2"));
    ASSERT_EQ(forged.size(), 1);
    EXPECT_EQ(forged.first()->sessionId, QStringLiteral("10000010003"));
    EXPECT_EQ(count(kSession), 1);
    ASSERT_NE(rowOf(QStringLiteral("10000010003")), nullptr);
    EXPECT_EQ(rowOf(QStringLiteral("10000010003"))->lastMsg, QStringLiteral("{\"id\":\"P1\",\"name\":\"王佳琪\"}"));

    // A muted chat: only its dot, no change to the badges.
    push(10003, 2, QStringLiteral("first"), QStringLiteral("Q1"));
    ASSERT_TRUE(waitUntil([&] { return rowOf(QStringLiteral("10000010003")) != nullptr; }, 8000));
    TOSQDBMessageDataModel::sharedInstance()->updateSessionDisturbFlagWithSessionId(QStringLiteral("10000010003"),
                                                                                   QStringLiteral("0"));
    push(10003, 2, QStringLiteral("second"), QStringLiteral("Q2"));
    ASSERT_TRUE(waitUntil([&] {
        const auto r = rowOf(QStringLiteral("10000010003"));
        return r && r->unReadMessageNum == QLatin1String("10086");
    }, 8000));
    settle();
    // The muted mark replaced the muted chat's count and adds nothing: 1 left from 10002.
    EXPECT_EQ(list->tabBarItem()->badgeValue(), QStringLiteral("1"));
    auto* muted = dynamic_cast<TOMessageCell*>(list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(muted, nullptr);
    EXPECT_EQ(muted->badgeView->badgeValue(), QStringLiteral("1"));
    screenshot(QStringLiteral("conversations-server-muted"));
}

TEST_F(ConversationListAgainstServer, PinAndUnpinThroughTheServer)
{
    push(10002, 2, QStringLiteral("one"), QStringLiteral("A1"));
    ASSERT_TRUE(waitUntil([&] { return count(kSession) == 1; }, 8000));
    push(10003, 2, QStringLiteral("two"), QStringLiteral("B1"));
    ASSERT_TRUE(waitUntil([&] { return count(QStringLiteral("10000010003")) == 1; }, 8000));
    settle();
    ASSERT_EQ(list->dataModel()->dataSourceArray().first()->sessionId, QStringLiteral("10000010003"));
    TableView* table = list->tableView();

    auto pinSecond = [&] {
        table->showSwipeActions(IndexPath::forRow(1, 0), false);
        settle();
        const auto buttons = table->swipeActionButtons();
        ASSERT_EQ(buttons.size(), 2);
        tap(buttons.at(1));
    };

    // A refusal leaves the row where it was.
    server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                   {{QStringLiteral("path"), QStringLiteral("/chat/setTop")}, {QStringLiteral("body"), QJsonObject{{QStringLiteral("code"), 0}}}});
    pinSecond();
    pump(800);
    settle();
    EXPECT_EQ(list->dataModel()->dataSourceArray().first()->sessionId, QStringLiteral("10000010003"));
    EXPECT_NE(rowOf(kSession)->topFlag, QStringLiteral("1"));

    pinSecond();
    ASSERT_TRUE(waitUntil([&] { return list->dataModel()->dataSourceArray().first()->sessionId == kSession; }, 8000));
    EXPECT_EQ(rowOf(kSession)->topFlag, QStringLiteral("1"));
    EXPECT_EQ(TOSQDBTopListDataModel::sharedInstance().queryTopFlagWithDestId(QStringLiteral("10002"), QStringLiteral("1")),
              QStringLiteral("1"));
    settle();
    screenshot(QStringLiteral("conversations-server-pinned"));

    // Unpin: back below the newer row.
    table->showSwipeActions(IndexPath::forRow(0, 0), false);
    settle();
    tap(table->swipeActionButtons().at(1));
    ASSERT_TRUE(waitUntil([&] { return list->dataModel()->dataSourceArray().first()->sessionId != kSession; }, 8000));
    EXPECT_EQ(rowOf(kSession)->topFlag, QStringLiteral("0"));
}

// Group rows that come after the list has loaded (a first sign-in's history) get their member
// mosaic: the list asks for the members it lacks, stores them and draws the tiles.
TEST_F(ConversationListAgainstServer, GroupRowsThatComeLaterGetTheirMemberMosaic)
{
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    ASSERT_TRUE(groups.queryDataFromGroupMemberDataBaseWithGroupId(QStringLiteral("20001")).isEmpty());
    ASSERT_TRUE(groups.queryDataFromGroupMemberDataBaseWithGroupId(QStringLiteral("20002")).isEmpty());
    const auto tilesOf = [&](const QString& session) {
        const auto rows = list->dataModel()->dataSourceArray();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i)->sessionId != session)
                continue;
            list->tableView()->layoutIfNeeded();
            auto* cell = dynamic_cast<TOMessageCell*>(list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(i, 0)));
            return cell ? int(cell->iconImageView->findChildren<ImageView*>(QStringLiteral("memberTile")).size()) : -1;
        }
        return -1;
    };

    // A row written by another part of the app, then announced: the re-read finds it.
    TOMessageListModel stored;
    stored.sessionId = QStringLiteral("20000020001");
    stored.destId = QStringLiteral("20001");
    stored.fromType = QStringLiteral("2");
    stored.name = QStringLiteral("周末爬山群");
    stored.lastMsg = QStringLiteral("早上八点");
    stored.messageType = QStringLiteral("2");
    stored.lastTime = QString::number(QDateTime::currentMSecsSinceEpoch());
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(stored);
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
    EXPECT_TRUE(waitUntil([&] { return tilesOf(QStringLiteral("20000020001")) == 4; }, 8000)) << tilesOf(QStringLiteral("20000020001"));

    // A group's first message makes a new row at the top.
    const QJsonObject message{{QStringLiteral("fromId"), 10002}, {QStringLiteral("destId"), QStringLiteral("20002")},
                              {QStringLiteral("fromType"), QStringLiteral("2")}, {QStringLiteral("messageType"), QStringLiteral("2")},
                              {QStringLiteral("content"), QStringLiteral("明天上午十点开会 [:thumbsup]")},
                              {QStringLiteral("msgId"), QStringLiteral("W1")}};
    server.control(QStringLiteral("POST"), QStringLiteral("push"), {{QStringLiteral("userId"), 10001}, {QStringLiteral("message"), message}});
    EXPECT_TRUE(waitUntil([&] { return tilesOf(QStringLiteral("20000020002")) == 3; }, 8000)) << tilesOf(QStringLiteral("20000020002"));
    EXPECT_EQ(groups.queryDataFromGroupMemberDataBaseWithGroupId(QStringLiteral("20002")).size(), 3);
    // The shot waits, as a person would, for every tile to show its member's picture.
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    EXPECT_TRUE(waitUntil([&] {
        for (const ImageView* tile : list->tableView()->findChildren<ImageView*>(QStringLiteral("memberTile")))
            if (tile->isVisible() && (tile->image().isNull() || tile->image() == placeholder))
                return false;
        return true;
    }, 8000));
    screenshot(QStringLiteral("conversations-server-group-mosaics"));
}

// Up or down, the title is the "1024-" picture: the connecting view is built and never shown.
TEST_F(ConversationListAgainstServer, TitleFollowsTheSocketThroughAnOutage)
{
    const auto expectTitlePicture = [&] {
        auto* title = dynamic_cast<ImageView*>(list->navigationItem()->titleView());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->objectName(), QStringLiteral("titleImage"));
        EXPECT_TRUE(title->isVisible());
        EXPECT_EQ(title->image().cacheKey(), Images::named(QStringLiteral("1024-")).cacheKey());
        EXPECT_EQ(findByText(AppLocalizedString(QStringLiteral("正在连接"))), nullptr);
    };
    EXPECT_TRUE(waitUntil([&] { return list->titleShowsConnected(); }, 3000));
    expectTitlePicture();
    screenshot(QStringLiteral("conversations-server-title-connected"));
    server.control(QStringLiteral("POST"), QStringLiteral("outage"), {{QStringLiteral("ms"), 4000}});
    EXPECT_TRUE(waitUntil([&] { return !list->titleShowsConnected(); }, 8000));
    EXPECT_FALSE(TOSocketManager::sharedInstance().isConnect()) << "the outage took the socket down";
    expectTitlePicture();
    screenshot(QStringLiteral("conversations-server-title-outage"));
    EXPECT_TRUE(waitUntil([&] { return list->titleShowsConnected(); }, 20000));
}

}  // namespace

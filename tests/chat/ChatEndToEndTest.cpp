// Two clients with their screens against the local server: this process is demo user 10001,
// a second run of this test binary (the peer, driven over its standard input and output) is
// 10002 with its own sandbox, stores, socket and window.
#include "ChatSupport.h"

#include "chat/TOInputFunctionView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/TableView.h"

using namespace chattest;

namespace {

const QString kChatPeerServe = QStringLiteral("ChatEndToEndPeer.DISABLED_Serve");

QVariantMap rowsOf(const TOChatScreen* chat)
{
    return reportedRows(chat, [](const TOMessageModel& m) {
        return QVariantMap{{QStringLiteral("msgId"), m.msgId}, {QStringLiteral("content"), m.content},
                           {QStringLiteral("status"), m.status}};
    });
}

void runPeerCommand(ListClient& client, const QString& command, const QString& argument)
{
    if (command == QLatin1String("count")) {
        settle();
        auto r = client.row(argument);
        PeerSide::report(QStringLiteral("count"), QVariantMap{{QStringLiteral("count"), r ? r->unReadMessageNum : QStringLiteral("none")}});
    } else if (command == QLatin1String("open")) {
        PeerSide::report(QStringLiteral("opened"), rowsOf(client.open(argument)));
    } else if (command == QLatin1String("send")) {
        TOChatScreen* chat = client.chat();
        if (chat) {
            tap(chat->inputFunctionView()->textView());
            chat->inputFunctionView()->textView()->insertText(argument);
            pressReturn();
        }
        PeerSide::report(QStringLiteral("sent"), rowsOf(chat));
    } else if (command == QLatin1String("rows")) {
        PeerSide::report(QStringLiteral("rows"), rowsOf(client.chat()));
    } else if (command == QLatin1String("shot")) {
        pump(700);
        settle();
        PeerSide::report(QStringLiteral("shot"), QVariantMap{{QStringLiteral("path"), screenshot(argument)}});
    }
}

QVariantList peerRows(const QVariantMap& reply)
{
    return reply.value(QStringLiteral("rows")).toList();
}

}  // namespace

// The peer's side; runs only inside the process that the end-to-end test starts.
TEST(ChatEndToEndPeer, DISABLED_Serve)
{
    if (!PeerSide::active())
        GTEST_SKIP() << "runs as the peer of the chat end-to-end test only";
    ASSERT_TRUE(PeerSide::startSignedIn());
    storeFriend(kMe, QStringLiteral("陈安娜"));
    storeFriend(kOther, QStringLiteral("王佳琪"));
    ASSERT_TRUE(connectSocket());
    ListClient client;
    client.show();
    PeerSide::serve([&](const QString& command, const QString& argument) { runPeerCommand(client, command, argument); }, 300000);
    TOSocketManager::sharedInstance().disconnect();
}

TEST(ChatEndToEnd, FriendsChatReadReceiptsOnceAndOtherChatsStayApart)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.applyToConfig();
    AppDelegate::installIntegrations();
    ASSERT_TRUE(signInAs(QStringLiteral("13800000001")));
    storeFriend(kPeer, QStringLiteral("李博文"), QStringLiteral("小李"));
    storeFriend(kOther, QStringLiteral("王佳琪"));
    ASSERT_TRUE(connectSocket());
    PeerProcess peer(kChatPeerServe);
    ASSERT_TRUE(peer.start(server, QStringLiteral("13800000002"))) << peer.log().toStdString();

    // A's list holds the conversation with B; A opens it from there.
    TOMessageListModel row;
    row.fromType = QStringLiteral("1");
    row.destId = kPeer;
    row.sessionId = QStringLiteral("10000010002");
    row.name = QStringLiteral("小李");
    row.lastTime = QStringLiteral("1700000000000");
    row.lastMsg = QString();
    row.messageType = 2;
    row.unReadMessageNum = QStringLiteral("0");
    row.topFlag = QStringLiteral("0");
    row.disturbFlag = QStringLiteral("1");
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(row);
    ListClient a;
    a.show();
    auto* chat = dynamic_cast<TOSingleChatViewController*>(a.open(QStringLiteral("10000010002")));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->title(), QStringLiteral("小李"));

    // Text with an emoji of the keyboard, then one of the emoji panel, each sent with return.
    TOTextView* text = chat->inputFunctionView()->textView();
    tap(text);
    text->insertText(QStringLiteral("周末去爬山吗？\U0001F60A"));
    pressReturn();
    chat->emojiFaceViewDidClickOnEmojiButton(TOEmojiFaceView::getEmojiFaceStrWithIndex(2), TOEmojiFaceView::getEmojiNameStrWithIndex(2));
    text->insertText(QStringLiteral(" 好的"));
    pressReturn();
    ASSERT_EQ(chat->messagesArray().size(), 2);
    auto first = chat->messagesArray().at(0)->message();
    auto second = chat->messagesArray().at(1)->message();
    EXPECT_EQ(second->content, TOEmojiFaceView::getEmojiFaceStrWithIndex(2) + QStringLiteral(" 好的"));
    ASSERT_TRUE(waitUntil([&] { return first->sendStatus == 1 && second->sendStatus == 1; }, 10000)) << server.log().toStdString();
    pump(700);
    settle();
    screenshot(QStringLiteral("e2e-a-sent"));

    // B's list counts both; B opens the chat and A's bubbles turn read.
    QVariantMap count;
    ASSERT_TRUE(waitUntil([&] {
        count = peer.ask(QStringLiteral("count 10000010001"), QStringLiteral("count"), 3000);
        return count.value(QStringLiteral("count")).toString() == QLatin1String("2");
    }, 15000)) << peer.log().toStdString();
    peer.ask(QStringLiteral("shot e2e-b-list"), QStringLiteral("shot"));
    const QVariantMap opened = peer.ask(QStringLiteral("open 10000010001"), QStringLiteral("opened"));
    ASSERT_EQ(peerRows(opened).size(), 2) << peer.log().toStdString();
    EXPECT_EQ(peerRows(opened).at(1).toMap().value(QStringLiteral("content")).toString(), second->content);
    ASSERT_TRUE(waitUntil([&] { return first->status == QLatin1String("2") && second->status == QLatin1String("2"); }, 10000));
    pump(700);
    settle();
    screenshot(QStringLiteral("e2e-a-read"));
    peer.ask(QStringLiteral("shot e2e-b-chat"), QStringLiteral("shot"));

    // B answers while A's chat is open: one receipt from A for it.
    const int receiptsBefore = int(receiptIds(server, 10001).size());
    const QVariantMap answered = peer.ask(QStringLiteral("send 好啊，几点？"), QStringLiteral("sent"));
    const QString answerId = peerRows(answered).last().toMap().value(QStringLiteral("msgId")).toString();
    ASSERT_FALSE(answerId.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return rowIds(chat).contains(answerId); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return receiptIds(server, 10001).count(answerId) == 1; }, 10000));
    EXPECT_EQ(receiptIds(server, 10001).size(), receiptsBefore + 1);
    ASSERT_TRUE(waitUntil([&] {
        const QVariantList rows = peerRows(peer.ask(QStringLiteral("rows"), QStringLiteral("rows"), 3000));
        return !rows.isEmpty() && rows.last().toMap().value(QStringLiteral("status")).toString() == QLatin1String("2");
    }, 10000));
    pump(700);
    settle();
    screenshot(QStringLiteral("e2e-a-answer"));
    peer.ask(QStringLiteral("shot e2e-b-answer-read"), QStringLiteral("shot"));

    // A third friend writes to A: no row in B's chat, nothing sent to B.
    const int toPeerBefore = server.sentEvents(10002).size();
    pushTo(server, 10001, chatMessage(10003, kMe, 2, QStringLiteral("我是佳琪"), QStringLiteral("THIRD-1")));
    ASSERT_TRUE(waitUntil([] { return TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("THIRD-1")); }, 10000));
    pump(800);
    EXPECT_FALSE(rowIds(chat).contains(QStringLiteral("THIRD-1")));
    EXPECT_FALSE(receiptIds(server, 10001).contains(QStringLiteral("THIRD-1")));
    EXPECT_EQ(server.sentEvents(10002).size(), toPeerBefore);

    // Leaving writes the row the list shows; reopening sends the receipt of B's answer again
    // (its stored status stays as it came).
    const int receiptsNow = int(receiptIds(server, 10001).size());
    a.navigation->popViewController(false);
    settle();
    pump(100);
    settle();
    ASSERT_NE(a.row(QStringLiteral("10000010002")), nullptr);
    EXPECT_EQ(a.row(QStringLiteral("10000010002"))->lastMsg, QStringLiteral("好啊，几点？"));
    screenshot(QStringLiteral("e2e-a-list"));
    chat = dynamic_cast<TOSingleChatViewController*>(a.open(QStringLiteral("10000010002")));
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(waitUntil([&] { return receiptIds(server, 10001).size() == receiptsNow + 1; }, 10000));
    EXPECT_EQ(receiptIds(server, 10001).count(answerId), 2);
    pump(300);
    EXPECT_EQ(receiptIds(server, 10001).size(), receiptsNow + 1);
    EXPECT_EQ(chat->messagesArray().size(), 3);
    TOSocketManager::sharedInstance().disconnect();
}

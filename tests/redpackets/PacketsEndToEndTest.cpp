// Two clients against the local server: this process is demo01 (A), who sends a red packet and
// transfers and shows a receipt code; a second run of this test binary is demo02 (B), with his
// chat with A on screen, who opens the packet, accepts the transfer and pays the code.
#include "DevServer.h"
#include "NavigationStack.h"
#include "PeerProcess.h"
#include "PixelCheck.h"
#include "QrRead.h"
#include "ScreenMessages.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/BaseViewController.h"
#include "app/JSON.h"
#include "app/RCDNavigationViewController.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "app/StringMd5.h"
#include "chat/TOSingleChatViewController.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "net/TOBusinessManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "redpackets/BRSetMoneyViewController.h"
#include "redpackets/CreatQrViewController.h"
#include "redpackets/GetRedPacketSucVC.h"
#include "redpackets/ReceivePayViewController.h"
#include "redpackets/TONewTransferViewController.h"
#include "redpackets/TOSendSingleRedPacketViewController.h"
#include "redpackets/TOShowRedPacketView.h"
#include "redpackets/TOTheTransferResultView.h"
#include "redpackets/TOTransferResultViewController.h"
#include "redpackets/ZZTextViewController.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "wallet/ZPTradeView.h"

#include <QJsonObject>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>

using namespace testsupport;

namespace {

// Drives a whole money flow through the real pages of two processes and checks the balances on the
// server after the steps that move change. The fixture starts and seeds the server, signs in,
// starts the second run and builds the base window; the test then taps through its own pages and
// sends text commands to the other side. There the serving test hands each command to
// runPacketsCommand, which works the pages and reports a map of what it saw, and the driving test
// does the checking. The steps of the main test share one running balance, so they depend on their
// order.
const QString kPacketsA = QStringLiteral("10001");
// Sign-in goes by mobile number while chats, transfers and seeded balances go by these ids, so the
// numbers used to sign in must belong to these two accounts.
const QString kPacketsB = QStringLiteral("10002");

// Order matters here: the sign-in must succeed first, then the stored user data is completed, and
// only then is the socket connected. False means that either the sign-in or the connection failed,
// and both callers stop on it.
bool packetsSignIn(const QString& mobile)
{
    if (!signInDemoUser(mobile))
        return false;
    // The pay password is set for this user.
    UserDefaults::standard().setObject(QStringLiteral("1"), QStringLiteral("payInfo"));
    // The dictionary is read from userInfo but the completed copy is stored under myInfo, so
    // userInfo itself stays as the sign-in left it.
    QVariantMap me = UserDefaults::standard().dictionaryForKey(QStringLiteral("userInfo"));
    me.insert(QStringLiteral("payInfo"), QStringLiteral("1"));
    UserDefaults::standard().setObject(me, QStringLiteral("myInfo"));
    return connectClientSocket();
}

// Types the six digits into the pay-password sheet now up and confirms.
bool packetsEnterPayPassword(const QString& digits)
{
    // Assigned inside the polling lambda and used after it. The last sheet found is taken, so with
    // several in the window the digits go to the one found last; a sheet without its input view
    // yet counts as not ready.
    ZPTradeView* sheet = nullptr;
    if (!waitUntil([&] {
            const auto sheets = findAllByType<ZPTradeView>(Window::keyWindow());
            sheet = sheets.isEmpty() ? nullptr : sheets.last();
            return sheet && sheet->inputView();
        }, 5000))
        return false;
    // Digits are inserted one at a time, as key presses would arrive, rather than as one
    // six-character string.
    for (const QChar digit : digits)
        sheet->inputView()->responsder()->insertText(QString(digit));
    // The typed digits are allowed to take effect before the confirm button is triggered.
    settle();
    sheet->inputView()->okBtn()->sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
    settle();
    return true;
}

// Asks the server for the change balance and blocks until the reply. The text comes back as the
// server wrote it, so callers compare strings such as "91.20" and not numbers.
QString packetsChange()
{
    // The optional tells "no reply yet" from "failed": an error stores an empty string, which ends
    // the wait at once instead of using up the ten seconds. A timeout also gives an empty string,
    // so a failed query can't match an expected balance.
    std::optional<QString> balance;
    TOBusinessManager::POST(QStringLiteral("/wallet/getBalance"), {}, {},
                            [&](HttpOperation&, const QVariant& reply) { balance = Values::string(reply.toMap().value("data")); },
                            [&](HttpOperation&, const HttpError&) { balance = QString(); });
    waitUntil([&] { return balance.has_value(); }, 10000);
    return balance.value_or(QString());
}

QString packetsDecodeQr(const QImage& image)
{
    return readQrCode(image);
}

TOSingleChatViewController* packetsOpenChat(NavigationController* navigation, const QString& peer, const QString& name)
{
    // The chat is configured completely before the push, so its page is built with the peer, name
    // and session already known.
    auto* chat = new TOSingleChatViewController;
    chat->setFromType(1);
    chat->setDestId(peer.toLongLong());
    chat->setName(name);
    // A session id is the prefix followed by the peer's id: for peer 10002 it is "10000010002".
    // The same string must be used for the lookup and for a new row, or an existing conversation
    // would not be found again.
    const QString sessionId = QStringLiteral("100000") + peer;
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(sessionId);
    // A stored session row is reused when there is one. Otherwise a fresh one is filled with just
    // the fields that identify the conversation; it is handed to the chat and not written to
    // storage here.
    auto row = rows.isEmpty() ? std::make_shared<TOMessageListModel>() : rows.first();
    if (rows.isEmpty()) {
        row->fromType = QStringLiteral("1");
        row->destId = peer;
        row->name = name;
        row->sessionId = sessionId;
    }
    chat->setPreSession(row);
    navigation->pushViewController(chat, false);
    settle();
    return chat;
}

// Gives the index in messagesArray, which packetsTapBubble uses directly as the table row in
// section 0. It is -1 when the message isn't in the list.
int packetsRowOf(const TOChatScreen* chat, const QString& msgId)
{
    for (int i = 0; i < chat->messagesArray().size(); ++i)
        if (chat->messagesArray().at(i)->message()->msgId == msgId)
            return i;
    return -1;
}

// Taps the bubble of the message in the chat.
bool packetsTapBubble(TOChatScreen* chat, const QString& msgId)
{
    // The message may still be on its way over the socket, so the row is looked up again on each
    // poll until it is 0 or more. The last lookup stays in row for the steps below.
    int row = -1;
    if (!waitUntil([&] { return (row = packetsRowOf(chat, msgId)) >= 0; }, 15000))
        return false;
    // The row is scrolled into view and laid out first, because a table hands out cells for rows
    // on screen; without this a message further up could yield no cell and the tap would fail.
    chat->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::Bottom, false);
    settle();
    auto* cell = dynamic_cast<TOSingleChatCell*>(chat->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    if (!cell)
        return false;
    tap(cell->bubbleTapTarget());
    settle();
    return true;
}

// Opens the transfer page from the message content alone, through a hand-made type-18 message, so
// no chat or stored message is needed. The wait result is not returned: if the page never gets its
// result view, packetsDetailState gives an empty map and the caller's comparisons fail.
TOTransferResultViewController* packetsOpenDetail(NavigationController* navigation, const QString& content)
{
    auto message = std::make_shared<TOMessageModel>();
    message->messageType = QStringLiteral("18");
    message->content = content;
    auto* detail = new TOTransferResultViewController;
    detail->setPreaMessageModel(message);
    navigation->pushViewController(detail, false);
    waitUntil([&] { return detail->resultView() != nullptr; }, 10000);
    settle();
    return detail;
}

// Flattens the page into plain values that can be compared locally or reported to the other
// process. Without a page or result view the map is empty, and lookups then give defaults:
// viewType reads as 0 and canAccept as false. A false canAccept therefore means something only
// next to a check of viewType.
QVariantMap packetsDetailState(TOTransferResultViewController* detail)
{
    TOTheTransferResultView* view = detail ? detail->resultView() : nullptr;
    if (!view)
        return {};
    // canAccept reflects whether the view has a confirm button at all, not whether that button is
    // enabled.
    return {{QStringLiteral("viewType"), view->viewType()},
            {QStringLiteral("state"), view->stateText()},
            {QStringLiteral("amount"), view->amountText()},
            {QStringLiteral("prompt"), view->promptText()},
            {QStringLiteral("canAccept"), view->confirmButton() != nullptr}};
}

// Texts that may hold line breaks travel to the peer as base64: one command is one line.
QString packetsWrap(const QString& text)
{
    // Going through UTF-8 keeps Chinese text intact, and the base64 result is plain ASCII without
    // line breaks, so Latin-1 loses nothing. packetsUnwrap reverses the same two steps in the
    // opposite order.
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString packetsUnwrap(const QString& argument)
{
    return QString::fromUtf8(QByteArray::fromBase64(argument.toLatin1()));
}

// B: his chat with A on screen, and the commands of the driving test.
struct PacketsPeer {
    NavigationController* navigation = nullptr;
    // A guarded pointer: it turns null if the chat is destroyed, which is why the steps that tap
    // in the chat test it first.
    QPointer<TOSingleChatViewController> chat;
};

// Runs one command and answers with one report, even when a step on the way failed. The map then
// just lacks the later keys, so the driving test sees which value is missing instead of waiting
// for its timeout. The report has the name of the command, except that "pay" is answered by
// "paid". Branches that open pages go back to the chat, where the next command starts.
void runPacketsCommand(PacketsPeer& peer, const QString& command, const QString& argument)
{
    // The argument is the message id. The waits in this branch add up to at most 15 + 8 + 10 = 33
    // seconds, which stays below the 40 seconds the driving test allows for the report.
    if (command == QLatin1String("packet")) {
        // B taps the packet, reads the popup, opens it.
        QVariantMap seen;
        if (peer.chat && packetsTapBubble(peer.chat, argument)
            && waitUntil([&] { return peer.chat->showRedPacketView() != nullptr; }, 8000)) {
            // The labels are read before the tap, since opening the packet leads on to another
            // page.
            TOShowRedPacketView* popup = peer.chat->showRedPacketView();
            settle();
            seen.insert(QStringLiteral("name"), popup->nameLabel()->text());
            seen.insert(QStringLiteral("greeting"), popup->congratulationsLabel()->text());
            seen.insert(QStringLiteral("caption"), popup->sendHBTITLELabel()->text());
            screenshot(QStringLiteral("redpackets_e2e_b_popup"));
            tap(popup->openHBImgView());
            // The coin turns while the server opens the packet.
            seen.insert(QStringLiteral("coinFrames"), popup->gifImgView() ? popup->gifImgView()->frameCount() : 0);
            screenshot(QStringLiteral("redpackets_e2e_b_popup_opening"));
            GetRedPacketSucVC* result = nullptr;
            // The result page on top of the stack is the sign that the packet was opened. If it
            // doesn't come, "got" is never inserted and the comparison with "8" on the other side
            // fails.
            if (waitUntil([&] { return (result = dynamic_cast<GetRedPacketSucVC*>(peer.navigation->topViewController())) != nullptr; }, 10000)) {
                settle();
                seen.insert(QStringLiteral("got"), result->getMoneyNum());
                screenshot(QStringLiteral("redpackets_e2e_b_packet_result"));
                peer.navigation->popToViewController(peer.chat, false);
                settle();
            }
        }
        PeerSide::report(QStringLiteral("packet"), seen);
    } else if (command == QLatin1String("transfer")) {
        // B taps the transfer, sees it waiting for him and accepts: the chat sends the type-20 answer.
        QVariantMap seen;
        if (peer.chat && packetsTapBubble(peer.chat, argument)) {
            // The tap in the chat is expected to have put the transfer page on top. The cast gives
            // null for any other page, and the report then goes out empty.
            auto* detail = dynamic_cast<TOTransferResultViewController*>(peer.navigation->topViewController());
            if (detail && waitUntil([&] { return detail->resultView() != nullptr; }, 10000)) {
                settle();
                // The state is captured before accepting, because the driving test expects the
                // waiting text and not the one shown afterwards.
                seen = packetsDetailState(detail);
                screenshot(QStringLiteral("redpackets_e2e_b_transfer_waiting"));
                // The count is taken before the tap so that the answer can be told from messages
                // already in the chat: with 5 messages before, the poll looks at the last one only
                // once there are 6.
                const int before = int(peer.chat->messagesArray().size());
                if (detail->resultView()->confirmButton())
                    tap(detail->resultView()->confirmButton());
                // The receiver is told he has the money, for the toast's time.
                seen.insert(QStringLiteral("told"), waitUntil([] { return toastTexts().contains(QStringLiteral("您已收款成功")); }, 10000));
                std::shared_ptr<TOMessageModel> answer;
                waitUntil([&] {
                    if (!peer.chat || peer.chat->messagesArray().size() <= before)
                        return false;
                    // Assigned before the type and status are tested, so after a timeout it may
                    // hold some other new message. Its real type is reported then, and the driving
                    // test stops on anything but "20".
                    answer = peer.chat->messagesArray().last()->message();
                    return answer->messageType == QLatin1String("20") && answer->sendStatus == 1;
                }, 10000);
                if (answer) {
                    seen.insert(QStringLiteral("answerType"), answer->messageType);
                    seen.insert(QStringLiteral("answerId"), answer->msgId);
                }
                peer.navigation->popToViewController(peer.chat, false);
                settle();
                screenshot(QStringLiteral("redpackets_e2e_b_chat_after_accept"));
                // A person reads it before he goes on to other pages.
                waitForToastsGone();
            }
        }
        PeerSide::report(QStringLiteral("transfer"), seen);
    } else if (command == QLatin1String("detail")) {
        // The argument is the wrapped message content and not an id, so this works for a transfer
        // that was never sent as a chat message.
        auto* detail = packetsOpenDetail(peer.navigation, packetsUnwrap(argument));
        QVariantMap seen = packetsDetailState(detail);
        screenshot(QStringLiteral("redpackets_e2e_b_transfer_detail"));
        peer.navigation->popToViewController(peer.chat, false);
        settle();
        PeerSide::report(QStringLiteral("detail"), seen);
    } else if (command == QLatin1String("change")) {
        PeerSide::report(QStringLiteral("change"), {{QStringLiteral("change"), packetsChange()}});
    } else if (command == QLatin1String("pay")) {
        // B has scanned A's receipt code and pays it.
        QVariantMap seen;
        auto* screen = new ZZTextViewController;
        // The scanned text is set before the push, so the page has it when it loads and can decide
        // whether it is a payment code.
        screen->setContentStr(packetsUnwrap(argument));
        peer.navigation->pushViewController(screen, false);
        settle();
        seen.insert(QStringLiteral("isCode"), screen->isPaymentCode());
        // The labels are checked for null before use, so a page without a payment panel skips this
        // block and the report lacks payee and amount.
        const PaymentPanel::Parts& panel = screen->panel();
        if (panel.nameLabel && panel.amountLabel) {
            // The payee's name is filled in after the page opens, so reading it at once could give
            // an empty text.
            waitUntil([&] { return !panel.nameLabel->text().isEmpty(); }, 10000);
            seen.insert(QStringLiteral("payee"), panel.nameLabel->text());
            seen.insert(QStringLiteral("amount"), panel.amountLabel->text());
        }
        // Toasts are collected here and again on the page after paying, so the report covers both
        // pages and the driving test can check that neither shows a message from the earlier
        // transfer.
        QStringList toastsSeen = toastTexts();
        screenshot(QStringLiteral("redpackets_e2e_b_pay_code"));
        tap(screen->conmmitBtn());
        ReceivePayViewController* done = nullptr;
        // These digits must match the pay password seeded for B in SetUp; A's is a different one,
        // so the two can't be mixed up unnoticed.
        if (packetsEnterPayPassword(QStringLiteral("654321"))
            && waitUntil([&] { return (done = dynamic_cast<ReceivePayViewController*>(peer.navigation->topViewController())) != nullptr; }, 10000)) {
            settle();
            seen.insert(QStringLiteral("notice"), done->noticeStr());
            toastsSeen << toastTexts();
            screenshot(QStringLiteral("redpackets_e2e_b_paid"));
        }
        seen.insert(QStringLiteral("toasts"), toastsSeen);
        peer.navigation->popToViewController(peer.chat, false);
        settle();
        PeerSide::report(QStringLiteral("paid"), seen);
    }
}

// Each step of SetUp needs the ones before it: the state is seeded before anyone signs in, and the
// second process starts once the server is up. A failed assertion there skips the test body, while
// TearDown still runs and disconnects the socket.
class PacketsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.applyToConfig();
        // The server is given digests and not digits. The direct transfer call in the test passes
        // its password through the same function, so both sides compare like with like.
        const auto md5 = [](const char* digits) { return StringMd5::md5(QString::fromUtf8(digits)); };
        // A starts with 100 U币 and 100 of change, B with 10 of change. Every balance expected in
        // the test is worked out from these figures. An undefined result means the seeding failed,
        // and SetUp stops.
        ASSERT_FALSE(server.control("POST", "state",
                                    QJsonObject{{"users", QJsonObject{{kPacketsA, QJsonObject{{"payPassword", md5("123456")}}},
                                                                      {kPacketsB, QJsonObject{{"payPassword", md5("654321")}}}}},
                                                {"coins", QJsonObject{{kPacketsA, QJsonObject{{"ub", 100}, {"tb", 5}}}}},
                                                {"change", QJsonObject{{kPacketsA, "100"}, {kPacketsB, "10"}}}})
                         .isUndefined());
        AppDelegate::installIntegrations();
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        ASSERT_TRUE(packetsSignIn(QStringLiteral("13800000001")));
        ASSERT_TRUE(peer.start(server, QStringLiteral("13800000002"))) << peer.log().toStdString();
        std::tie(root, navigation, window) = testsupport::showBaseStack();
    }
    void TearDown() override { TOSocketManager::sharedInstance().disconnect(); }

    // The newest message of A's open chat once the server has it.
    std::shared_ptr<TOMessageModel> sentFromChat(const QString& type)
    {
        // Needed outside the lambda because the poll only returns yes or no. The message is kept
        // here from one poll to the next.
        std::shared_ptr<TOMessageModel> newest;
        waitUntil([&] {
            // The chat is looked up afresh on each poll, because the transfer starts from a form
            // with no chat on top; until the app shows one, the cast gives null and the wait goes
            // on.
            auto* chat = dynamic_cast<TOSingleChatViewController*>(navigation->topViewController());
            if (!chat || chat->messagesArray().isEmpty())
                return false;
            newest = chat->messagesArray().last()->message();
            return newest->messageType == type && newest->sendStatus == 1;
        }, 15000);
        // The conditions are tested again because after a timeout newest may hold a message of
        // another type or one not yet sent. Callers get either a message that fits or null.
        return newest && newest->messageType == type && newest->sendStatus == 1 ? newest : nullptr;
    }

    DevServer server;
    // The name must match the suite and test name of the serving test below, or the second run
    // finds nothing to serve. Members are destroyed in reverse order, so this goes before the
    // server it talks to.
    PeerProcess peer{QStringLiteral("PacketsPeer.DISABLED_Serve")};
    BaseViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
    Window* window = nullptr;
};

}  // namespace

// The DISABLED_ prefix keeps GoogleTest from running this in an ordinary run, and the check for an
// active peer side skips it when someone enables disabled tests by hand.
TEST(PacketsPeer, DISABLED_Serve)
{
    if (!PeerSide::active())
        GTEST_SKIP() << "runs as the peer of the red packet end-to-end test only";
    // The server address has to be in place before the sign-in, which already talks to the server.
    PeerSide::applyServer();
    AppDelegate::installIntegrations();
    UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
    ASSERT_TRUE(packetsSignIn(PeerSide::mobile()));
    PacketsPeer peer;
    peer.navigation = new RCDNavigationViewController(new BaseViewController);
    peer.navigation->navigationBar()->setTranslucent(false);  // as the app's bars
    showInWindow(peer.navigation);
    settle();
    // The chat is opened before commands are served, since "packet" and "transfer" look for their
    // bubbles in it.
    peer.chat = packetsOpenChat(peer.navigation, kPacketsA, QStringLiteral("陈安娜"));
    // The lambda refers to the local peer, which stays alive because serve blocks here until it is
    // done. The socket is disconnected only after that.
    PeerSide::serve([&](const QString& command, const QString& argument) { runPacketsCommand(peer, command, argument); }, 300000);
    TOSocketManager::sharedInstance().disconnect();
}

// A's change runs 100, 91.20 after the transfer, 86.20 after the second, 91.20 after its refund
// and 92.70 after the receipt. The packet is paid from the U币 balance and leaves the change alone.
// A new step that moves money shifts every later figure.
TEST_F(PacketsEndToEnd, PacketTransfersAndReceiptCodeBetweenTwoClients)
{
    // A opens the red-packet tool of his chat with B once the chat has his balances; the form
    // shows the U币 balance, and the chat sends the packet as type 17.
    TOSingleChatViewController* chat = packetsOpenChat(navigation, kPacketsB, QStringLiteral("周宁"));
    ASSERT_TRUE(waitUntil([&] { return !chat->uBi().isEmpty(); }, 10000));
    chat->sendRedPacketFromTool();
    settle();
    auto* packet = dynamic_cast<TOSendSingleRedPacketViewController*>(navigation->topViewController());
    ASSERT_NE(packet, nullptr);
    packet->moneyTF()->setText(QStringLiteral("8"));
    // Called by hand after the text is set from code, so the form takes in the amount as it does
    // when someone types.
    packet->textFieldTextDidChange();
    EXPECT_EQ(packet->moneyL()->text(), QStringLiteral("U币余额:100"));
    EXPECT_TRUE(standsOut(packet->moneyL()));
    screenshot(QStringLiteral("redpackets_e2e_a_packet_form"));
    tap(packet->plugMoneyBtn());
    ASSERT_TRUE(packetsEnterPayPassword(QStringLiteral("123456")));
    const auto sentPacket = sentFromChat(QStringLiteral("17"));
    ASSERT_TRUE(sentPacket) << server.log().right(2000).toStdString();
    settle();
    screenshot(QStringLiteral("redpackets_e2e_a_chat_packet"));

    // B's popup shows A's name and greeting; opening it takes the money on the server.
    const PeerReport opened = peer.ask(QStringLiteral("packet ") + sentPacket->msgId, QStringLiteral("packet"), 40000);
    ASSERT_TRUE(opened) << peer.log().toStdString();
    EXPECT_EQ(opened.value(QStringLiteral("name")).toString(), QStringLiteral("陈安娜"));
    EXPECT_EQ(opened.value(QStringLiteral("greeting")).toString(), QStringLiteral("恭喜发财，大吉大利！"));
    EXPECT_EQ(opened.value(QStringLiteral("caption")).toString(), QStringLiteral("发了一个红包"));
    EXPECT_GT(opened.value(QStringLiteral("coinFrames")).toInt(), 1) << "the turning coin is an animation";
    EXPECT_EQ(opened.value(QStringLiteral("got")).toString(), QStringLiteral("8")) << peer.log().toStdString();

    // A transfers 8.80; B sees it waiting and accepts; the type-20 answer reaches A.
    navigation->popToRootViewController(false);
    settle();
    auto* transfer = new TONewTransferViewController;
    transfer->setPreaToId(kPacketsB);
    transfer->setPushVC(true);
    navigation->pushViewController(transfer, false);
    // The form loads the balance from the server, so the amount is entered only once a valid value
    // is there.
    ASSERT_TRUE(waitUntil([&] { return transfer->money().isValid(); }, 10000));
    transfer->amountField()->setText(QStringLiteral("8.80"));
    transfer->textFieldTextDidChange();
    transfer->noteField()->setText(QStringLiteral("饭钱"));
    settle();
    screenshot(QStringLiteral("redpackets_e2e_a_transfer_form"));
    tap(transfer->confirmButton());
    ASSERT_TRUE(packetsEnterPayPassword(QStringLiteral("123456")));
    const auto sentTransfer = sentFromChat(QStringLiteral("18"));
    ASSERT_TRUE(sentTransfer);
    // Kept because the same content opens A's own view of this transfer later, after B has
    // accepted it.
    const QString transferContent = sentTransfer->content;
    EXPECT_EQ(JSON::objectFromJSONString(transferContent).toMap().value("amount").toString(), QStringLiteral("8.80"));
    // 100 - 8.80 = 91.20: the money leaves A when the transfer is sent, before B has accepted it.
    EXPECT_EQ(packetsChange(), QStringLiteral("91.20"));
    const PeerReport accepted = peer.ask(QStringLiteral("transfer ") + sentTransfer->msgId, QStringLiteral("transfer"), 40000);
    ASSERT_TRUE(accepted) << peer.log().toStdString();
    EXPECT_EQ(accepted.value(QStringLiteral("state")).toString(), QStringLiteral("待收钱"));
    EXPECT_EQ(accepted.value(QStringLiteral("amount")).toString(), QStringLiteral("¥8.80"));
    ASSERT_EQ(accepted.value(QStringLiteral("answerType")).toString(), QStringLiteral("20")) << peer.log().toStdString();
    EXPECT_TRUE(accepted.value(QStringLiteral("told")).toBool());
    const QString answerId = accepted.value(QStringLiteral("answerId")).toString();
    std::shared_ptr<TOMessageModel> answer;
    // The answer is looked up in A's local storage by the id B reported, so finding it proves that
    // this very message arrived and was stored, not just some message of type 20.
    ASSERT_TRUE(waitUntil([&] {
        const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(answerId);
        answer = rows.isEmpty() ? nullptr : rows.first();
        return answer != nullptr;
    }, 15000));
    EXPECT_EQ(answer->messageType, QStringLiteral("20"));
    EXPECT_EQ(answer->fromId, kPacketsB);
    settle();
    screenshot(QStringLiteral("redpackets_e2e_a_chat_accepted"));
    auto* detail = packetsOpenDetail(navigation, transferContent);
    EXPECT_EQ(packetsDetailState(detail).value(QStringLiteral("state")).toString(), QStringLiteral("对方已收款"));
    screenshot(QStringLiteral("redpackets_e2e_a_transfer_accepted"));
    // 10 + 8.80 = 18.80. The 8 from the red packet isn't in this sum, as it was not paid out as
    // change.
    EXPECT_EQ(peer.ask(QStringLiteral("change"), QStringLiteral("change")).value(QStringLiteral("change")).toString(), QStringLiteral("18.80"));
    navigation->popToRootViewController(false);

    // A second transfer runs out of time: the expired views on both sides, A refunded.
    std::optional<QVariantMap> made;
    // Made by a direct call instead of the form, since only the id is needed. The amount leaves
    // the change at once: 91.20 - 5 = 86.20.
    TOMessageManager::tranferToUserWithdestId(kPacketsB, QStringLiteral("5"), QStringLiteral("x"), StringMd5::md5(QStringLiteral("123456")),
                                              QString(), [&](int, const QVariant& data) { made = data.toMap(); });
    ASSERT_TRUE(waitUntil([&] { return made.has_value(); }, 10000));
    const QString late = made->value("id").toString();
    ASSERT_FALSE(late.isEmpty());
    EXPECT_EQ(packetsChange(), QStringLiteral("86.20"));
    // Makes the transfer 25 hours old, 90,000,000 ms, instead of waiting for it to expire. The
    // product still fits in an int.
    server.control("POST", "state", QJsonObject{{"transfers", QJsonObject{{late, QJsonObject{{"ageMs", 25 * 3600 * 1000}}}}}});
    // Builds by hand the content that a chat message would carry, so that both sides can open the
    // detail page for this id.
    const QString lateContent = JSON::stringWithObject(QVariantMap{{"transId", late}, {"msg", "x"}, {"amount", "5"}});
    detail = packetsOpenDetail(navigation, lateContent);
    // The same expired transfer has a view type for each side: 4 here for the sender and 5 in B's
    // report for the receiver.
    EXPECT_EQ(packetsDetailState(detail).value(QStringLiteral("viewType")).toInt(), 4);
    // In the expired view the amount label holds the refund notice in place of a sum.
    EXPECT_EQ(packetsDetailState(detail).value(QStringLiteral("amount")).toString(), QStringLiteral("已超时,款项已退还"));
    screenshot(QStringLiteral("redpackets_e2e_a_transfer_expired"));
    EXPECT_EQ(packetsChange(), QStringLiteral("91.20"));
    const PeerReport expired = peer.ask(QStringLiteral("detail ") + packetsWrap(lateContent), QStringLiteral("detail"));
    EXPECT_EQ(expired.value(QStringLiteral("viewType")).toInt(), 5) << peer.log().right(3000).toStdString();
    EXPECT_FALSE(expired.value(QStringLiteral("canAccept")).toBool());
    navigation->popToRootViewController(false);

    // A's receipt code reads back as "c_" and the reply; B pays it and A is told.
    auto* amount = new BRSetMoneyViewController;
    amount->setType(QStringLiteral("1"));
    navigation->pushViewController(amount, false);
    settle();
    amount->moneyView()->setText(QStringLiteral("1.5"));
    amount->creatQrView();
    settle();
    auto* code = dynamic_cast<CreatQrViewController*>(navigation->topViewController());
    ASSERT_NE(code, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !code->payload().isEmpty(); }, 10000));
    ProgressHUD::hideAllFor(window, false);
    settle();
    screenshot(QStringLiteral("redpackets_e2e_a_receipt_code"));
    // The first two characters are the "c_" prefix; the rest is JSON. Writing the parsed map out
    // again and comparing it with the whole payload shows that nothing was lost or changed in
    // parsing.
    const QVariantMap receipt = JSON::objectFromJSONString(code->payload().mid(2)).toMap();
    EXPECT_EQ(code->payload(), QStringLiteral("c_") + JSON::stringWithObject(receipt));
    EXPECT_EQ(receipt.value("receiptId").toString(), kPacketsA);
    // Reads the picture itself, so it checks what a scanner would see and not just the string the
    // page holds.
    EXPECT_EQ(packetsDecodeQr(code->qrImageView()->image()), code->payload());
    // B gets the payload as text and doesn't scan the picture. His waits add up to at most 10 + 5
    // + 10 = 25 seconds, within the 30 allowed.
    const PeerReport paid = peer.ask(QStringLiteral("pay ") + packetsWrap(code->payload()), QStringLiteral("paid"), 30000);
    ASSERT_TRUE(paid) << peer.log().toStdString();
    EXPECT_TRUE(paid.value(QStringLiteral("isCode")).toBool());
    EXPECT_EQ(paid.value(QStringLiteral("payee")).toString(), QStringLiteral("陈安娜"));
    EXPECT_EQ(paid.value(QStringLiteral("notice")).toString(), QStringLiteral("付款成功"));
    // The payer's pages carry no word of the transfer he took earlier.
    EXPECT_FALSE(paid.value(QStringLiteral("toasts")).toStringList().contains(QStringLiteral("您已收款成功")))
        << paid.value(QStringLiteral("toasts")).toStringList().join(u',').toStdString();
    ReceivePayViewController* told = nullptr;
    // Nothing is tapped on A's side: the page has to come up by itself once B has paid, hence the
    // wait on the top page.
    ASSERT_TRUE(waitUntil([&] { return (told = dynamic_cast<ReceivePayViewController*>(navigation->topViewController())) != nullptr; }, 15000));
    EXPECT_EQ(told->noticeStr(), QStringLiteral("收款成功"));
    settle();
    screenshot(QStringLiteral("redpackets_e2e_a_received"));
    // 91.20 + 1.50 = 92.70, which shows that the receipt reached A's balance and not only his
    // screen.
    EXPECT_EQ(packetsChange(), QStringLiteral("92.70"));
}

/*
 * Drives the transfer, red packet, receipt code and payment code screens through their own widgets
 * against a test server, then checks three things: what the screen says, what balance the server
 * keeps and which messages wait for the other user. A typical path is to push a screen, type an
 * amount, run its change handler, tap, give the pay password and wait for the answer to show. The
 * tests share the signed-in user, the navigation stack, the toasts and the local message store, so
 * a test that changes user or screen goes back to the root first. Answers can be held or made to
 * fail, but this must be set up before the tap that sends the request.
 */
#include "PaymentSuite.h"
#include "ServerSuite.h"
#include "PixelCheck.h"
#include "QrRead.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/BaseViewController.h"
#include "app/JSON.h"
#include "app/RCDNavigationViewController.h"
#include "app/StringExtension.h"
#include "app/StringMd5.h"
#include "app/TOShowLoding.h"
#include "chat/TOSingleChatViewController.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "conversations/TOMessageViewController.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "contacts/TOContactsModel.h"
#include "messaging/TOMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "net/NetIntegration.h"
#include "net/TOAccountModel.h"
#include "platform/foundation/Values.h"
#include "net/TOBusinessManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/TextField.h"
#include "redpackets/BRSetMoneyViewController.h"
#include "redpackets/RedPacketHistoryCell.h"
#include "redpackets/TORedPacketDetailHeaderView.h"
#include "redpackets/TORedPacketDetailUserIncomeTableViewCell.h"
#include "redpackets/CreatQrViewController.h"
#include "redpackets/TOPayOrReceiveMoneyViewController.h"
#include "redpackets/ReceivePayViewController.h"
#include "redpackets/TONewTransferViewController.h"
#include "redpackets/TORedPacketRecordTableViewCell.h"
#include "redpackets/TORedPacketRecordViewController.h"
#include "redpackets/TOSendGroupRedPacketView.h"
#include "redpackets/TOSendSingleRedPacketViewController.h"
#include "redpackets/TOShowRedPacketView.h"
#include "redpackets/TOTransferResultViewController.h"
#include "redpackets/TranslateMoneyViewController.h"
#include "redpackets/ZZTextViewController.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "messaging/TOMessageListModel.h"
#include "wallet/SetPayCodeVC.h"
#include "wallet/ZPTradeView.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "wallet/TOLostPwdViewController.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "wallet/TOWalletViewController.h"
#include "wallet/TORedPacketTypeChooseViewController.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QPainter>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Reads the drawn picture back into text, so that a code screen is judged by what a scanner would
// get from it and not by the string it was drawn from.
QString decodeQr(const QImage& image)
{
    return readQrCode(image);
}

// Records the packets the popup hands over.
class OpenRecorder final : public TOShowRedPacketViewDelegate {
public:
    // Keeps one entry for each call, so a test can count the hand-overs as well as look at the
    // model.
    void openRedPacketWithModel(const TORedPacketModel& model) override { opened.append(model); }
    QList<TORedPacketModel> opened;
};

// Gives each test a freshly reset server, the seeded users and user 10001 signed in with 100.00 of
// change, while 10002 starts with 10.00. The balances expected further down are worked out from
// these two sums. The helpers block by running the event loop until a condition holds or a time
// limit passes.
class PacketScreens : public PaymentSuite {
protected:
    void SetUp() override
    {
        // A fatal assertion inside a called function leaves just that function. The wrapper makes
        // SetUp stop as well, so no user is seeded into a server that was not reset.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        seedUsers();
        // Signs in user 10001, after the seeding that creates him and before the stack is shown,
        // so the screens start with a user.
        ASSERT_TRUE(as(QStringLiteral("13800000001")));
        showStack();
    }

    // Types the six digits into the pay-password sheet now up and confirms.
    static void enterPayPassword(const QString& digits)
    {
        // Confirms the payment by typing into the sheet as its keyboard would. The assertion below
        // returns from this helper alone, so a caller that must stop when no sheet appears wraps
        // the call in ASSERT_NO_FATAL_FAILURE.
        ZPTradeView* sheet = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            const auto sheets = testsupport::findAllByType<ZPTradeView>(Window::keyWindow());
            // With several sheets in the window the last one found is used. The wait also asks for
            // its inputView, because the digits and the confirm button both go through it.
            sheet = sheets.isEmpty() ? nullptr : sheets.last();
            return sheet && sheet->inputView();
        }, 5000));
        // One insertText for each digit, so "123456" reaches the field as six key presses and not
        // as one pasted text.
        for (const QChar digit : digits)
            sheet->inputView()->responsder()->insertText(QString(digit));
        // Lets the field take in the digits before the button is pressed.
        testsupport::settle();
        sheet->inputView()->okBtn()->sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
        testsupport::settle();
    }

    // The message of that type and id that the server holds for a user who is not connected
    // (handed over when he connects), or an empty map.
    static QVariantMap waitingMessage(int userId, const QString& messageType, const QString& msgId)
    {
        // A reply that is not an object, or has no "messages", turns into an empty array here, so
        // a failed question gives the same empty map as a message that is not waiting.
        const QJsonValue reply = s_server->control("GET", "pending", QJsonObject{{"userId", userId}});
        for (const QJsonValue& value : reply.toObject().value(QStringLiteral("messages")).toArray()) {
            // Type and id must both match. The id ties the result to one message of the chat, even
            // when others of the same type wait for the same user.
            const QVariantMap m = value.toObject().toVariantMap();
            if (Values::string(m.value(QStringLiteral("messageType"))) == messageType
                && Values::string(m.value(QStringLiteral("msgId"))) == msgId)
                return m;
        }
        return {};
    }

    // Pays amount to the friend 10002 through the friend picker's transfer form; returns the chat
    // it opens once that shows the message (null otherwise), and the form through form.
    TOSingleChatViewController* transferFromPicker(const QString& amount, TONewTransferViewController** form = nullptr)
    {
        // Runs the whole payment: form, amount, pay password, and then the wait for the chat. A
        // null result means that the balance, the sheet or the chat with its message did not come
        // in time.
        auto* transfer = new TONewTransferViewController;
        transfer->setPreaToId(QStringLiteral("10002"));
        // With this set the form opens the chat with the friend by itself. Tests that leave it
        // unset receive the content through returnTransferModel instead.
        transfer->setPushVC(true);
        push(transfer);
        // Handed out before anything can fail, so the caller has the form even when null is
        // returned for the chat.
        if (form)
            *form = transfer;
        // The form is used once money() is valid. Typing earlier would test the button against a
        // balance that is not there yet.
        if (!testsupport::waitUntil([&] { return transfer->money().isValid(); }, 10000))
            return nullptr;
        transfer->amountField()->setText(amount);
        // setText puts the text in place without an edit by the user, so the handler that judges
        // the amount and switches the button is run by hand.
        transfer->textFieldTextDidChange();
        testsupport::tap(transfer->confirmButton());
        // This helper returns a value and so cannot use the ASSERT macros. If no sheet appears,
        // the failure is recorded inside enterPayPassword and the wait below ends in null.
        enterPayPassword(QStringLiteral("123456"));
        TOSingleChatViewController* chat = nullptr;
        // Looked up anew at each poll, since the top screen changes from the form to the chat
        // meanwhile. An open chat that is still empty does not count.
        const bool shown = testsupport::waitUntil([&] {
            chat = dynamic_cast<TOSingleChatViewController*>(navigation->topViewController());
            return chat && !chat->messagesArray().isEmpty();
        }, 10000);
        // Checks the result of the wait and not the pointer, which may already name a chat that
        // has no message yet.
        return shown ? chat : nullptr;
    }

    // Asks the server for the change of whoever is signed in now, and blocks until it answers. An
    // error or a timeout gives an empty string, which matches none of the sums the tests expect,
    // so a lost answer cannot pass for a right balance.
    static QString changeBalance()
    {
        // Unset means that no answer has come yet. An answer that failed sets it to an empty
        // string, which ends the wait at once instead of after ten seconds.
        std::optional<QString> balance;
        TOBusinessManager::POST(QStringLiteral("/wallet/getBalance"), {}, {},
                                [&](HttpOperation&, const QVariant& reply) { balance = Values::string(reply.toMap().value("data")); },
                                [&](HttpOperation&, const HttpError&) { balance = QString(); });
        testsupport::waitUntil([&] { return balance.has_value(); }, 10000);
        return balance.value_or(QString());
    }

    // Opens the transfer page on a hand-made type-18 message with the given content. The page is
    // returned even if no result view appeared in time, so callers that need one check
    // resultView() themselves.
    TOTransferResultViewController* openDetail(const QString& content, std::optional<QString>* accepted = nullptr)
    {
        auto message = std::make_shared<TOMessageModel>();
        message->messageType = QStringLiteral("18");
        message->content = content;
        auto* detail = new TOTransferResultViewController;
        detail->setPreaMessageModel(message);
        // The page writes the acceptance text through this pointer when the answer comes, so the
        // caller's variable has to live as long as the page can still be answered.
        if (accepted)
            detail->returnTransferConfirmBlock([accepted](const QString& text) { *accepted = text; });
        push(detail);
        // The outcome of the wait is left to the caller, who has the page and can see whether the
        // view is there.
        testsupport::waitUntil([&] { return detail->resultView() != nullptr; }, 10000);
        testsupport::settle();
        return detail;
    }

    // The messages of a type the server holds for a user who is not connected.
    static QList<QVariantMap> waitingOfType(int userId, const char* messageType)
    {
        // Asking does not take the messages away: the tests wait for one to appear and then ask
        // again to read its content. A message leaves this list once its receiver connects and is
        // given it.
        QList<QVariantMap> out;
        const QJsonValue reply = s_server->control("GET", "pending", QJsonObject{{"userId", userId}});
        for (const QJsonValue& value : reply.toObject().value(QStringLiteral("messages")).toArray())
            if (value.toObject().value(QStringLiteral("messageType")).toString() == QLatin1String(messageType))
                out << value.toObject().toVariantMap();
        return out;
    }

    // Polls for up to ten seconds and is satisfied by any message recorded so far. A test that
    // wants the message of one particular step calls clearScreenMessages before that step,
    // otherwise an older message with the same text would do.
    static bool toldOnScreen(const QString& text)
    {
        return testsupport::waitUntil([&] { return testsupport::screenMessages().contains(text); }, 10000);
    }

    // The newest stored message of the one-to-one conversation with peer.
    // Opens the chat with 10001, taps the transfer transId in it and confirms its acceptance,
    // whose answer the server holds; the chat through chat.
    void acceptInChatWith10001(const QString& transId, TOSingleChatViewController** chat = nullptr)
    {
        // Returns with the request sent but unanswered, so the caller can leave the chat, let
        // other messages in, or do both, and then call releaseReply for the same path.
        auto* screen = new TOSingleChatViewController;
        screen->setFromType(1);
        screen->setDestId(10001);
        screen->setName(QStringLiteral("A"));
        // The session row the chat is opened from. Its id is "100000" followed by the peer's id,
        // here 10000010001, the same key newestStored builds to read the conversation.
        auto row = std::make_shared<TOMessageListModel>();
        row->fromType = QStringLiteral("1");
        row->destId = QStringLiteral("10001");
        row->sessionId = QStringLiteral("10000010001");
        screen->setPreSession(row);
        push(screen);
        if (chat)
            *chat = screen;
        // The tapped message is made by hand from the transfer's id, so the test does not depend
        // on the original message having reached this user's chat.
        auto tapped = std::make_shared<TOMessageModel>();
        tapped->messageType = QStringLiteral("18");
        tapped->content = JSON::stringWithObject(QVariantMap{{"transId", transId}, {"msg", "转账"}, {"amount", "4"}});
        screen->singleChatCellDidClickOnTransfer(nullptr, tapped);
        // The tap on the transfer has put the detail page on top. It has to be there at once,
        // while its content is waited for below.
        auto* detail = top<TOTransferResultViewController>();
        ASSERT_TRUE(detail);
        ASSERT_TRUE(testsupport::waitUntil([&] { return detail->resultView() && detail->resultView()->confirmButton(); }, 10000));
        // Held before the tap. The other way round, the answer could arrive first and there would
        // be nothing left to hold.
        holdReply(QStringLiteral("/transfer/confimTransfer"));
        testsupport::tap(detail->resultView()->confirmButton());
    }

    // Reads the local store, not the server, so it shows what the signed-in user's chat keeps.
    // Gives null when nothing is stored for that peer.
    static std::shared_ptr<TOMessageModel> newestStored(const QString& peer)
    {
        const auto stored =
            TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("100000") + peer);
        std::shared_ptr<TOMessageModel> newest;
        // The comparison includes equality, so of two messages with the same sendTime the one
        // later in the query's order is taken. Rows need not come sorted.
        for (const auto& m : stored)
            if (!newest || Values::integerValue(m->sendTime) >= Values::integerValue(newest->sendTime))
                newest = m;
        return newest;
    }
};

// A server reply for a packet of type 2 with a single share, used as the counterpart of the lucky
// group packet when the header's badge is checked.
TORedPacketModel reply_for_single()
{
    return TORedPacketModel::initWithDataDic(QVariantMap{
        {"redPacket", QVariantMap{{"redPacketType", "2"}, {"redPacketAmount", "8"}, {"redPacketCount", "1"}, {"name", "Ann"}}}});
}

}  // namespace

// Follows one transfer of 8.80 through both users and a second of 5 through its expiry. Each page
// is opened anew from the message content, because the state shown depends on who looks and on
// what the server says at that moment.
TEST_F(PacketScreens, TransferIsSentAcceptedAndExpiresWithTheRightViews)
{
    std::optional<QString> content;
    auto* screen = new TONewTransferViewController;
    screen->setPreaToId(QStringLiteral("10002"));
    // Stands in for the chat that would send the message: the form hands over its content here,
    // and a value in content means that the payment went through.
    screen->returnTransferModel([&](const QString& text) { content = text; });
    push(screen);
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->money().isValid(); }, 10000));
    // An empty amount already keeps the button off, before anything is typed.
    EXPECT_FALSE(screen->confirmButton()->isEnabled());
    // Amounts that keep the button off, then a good one.
    for (const char* bad : {"0", "-1", "abc"}) {
        // The button has to stay off for zero, for a negative sum and for text that is not a
        // number alike.
        screen->amountField()->setText(QString::fromUtf8(bad));
        screen->textFieldTextDidChange();
        EXPECT_FALSE(screen->confirmButton()->isEnabled()) << bad;
    }
    screen->amountField()->setText(QStringLiteral("8.80"));
    screen->textFieldTextDidChange();
    // The note is typed after the change handler has run. It has no say in whether the button is
    // on.
    screen->noteField()->setText(QStringLiteral("饭钱"));
    EXPECT_TRUE(screen->confirmButton()->isEnabled());
    testsupport::screenshot(QStringLiteral("redpackets-transfer-form"));
    testsupport::tap(screen->confirmButton());
    ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return content.has_value(); }, 10000));
    const QVariantMap sent = JSON::objectFromJSONString(*content).toMap();
    // The content carries the amount with two decimals, and the note unchanged.
    EXPECT_EQ(sent.value("amount").toString(), QStringLiteral("8.80"));
    EXPECT_EQ(sent.value("msg").toString(), QStringLiteral("饭钱"));
    // The id is the link between this message and the server's record. The pages below are opened
    // through it.
    const QString transId = sent.value("transId").toString();
    ASSERT_FALSE(transId.isEmpty());
    // 100.00 less 8.80 is 91.20: the sender pays when the transfer is made, not when it is
    // accepted.
    EXPECT_EQ(changeBalance(), QStringLiteral("91.20"));

    // The sender waits.
    TOTransferResultViewController* detail = openDetail(*content);
    ASSERT_TRUE(detail->resultView());
    EXPECT_EQ(detail->resultView()->viewType(), 1);
    EXPECT_EQ(detail->resultView()->stateText(), QStringLiteral("等待对方收钱"));
    // The sender gets no button, since the acceptance belongs to the receiver.
    EXPECT_FALSE(detail->resultView()->confirmButton());
    testsupport::screenshot(QStringLiteral("redpackets-transfer-sender-waiting"));
    EXPECT_TRUE(testsupport::standsOut(testsupport::findByName(QStringLiteral("resultIcon"), detail->view())));
    // Coming back shows a fresh view, never two.
    detail->viewWillAppear(false);
    // Gives the page time for a new answer and for the old view to go, before the views are
    // counted.
    testsupport::pump(300);
    EXPECT_EQ(testsupport::findAllByType<TOTheTransferResultView>(detail->view()).size(), 1);
    // Empties the stack before the user changes, so no page of the sender stays open for the
    // receiver.
    navigation->popToRootViewController(false);

    // The receiver accepts.
    ASSERT_TRUE(as(QStringLiteral("13800000002")));
    // Separate from content, which still holds the sender's text and is used again to open the
    // later pages.
    std::optional<QString> accepted;
    detail = openDetail(*content, &accepted);
    EXPECT_EQ(detail->resultView()->stateText(), QStringLiteral("待收钱"));
    EXPECT_EQ(detail->resultView()->amountText(), QStringLiteral("¥8.80"));
    ASSERT_TRUE(detail->resultView()->confirmButton());
    testsupport::screenshot(QStringLiteral("redpackets-transfer-receiver-waiting"));
    // A double tap asks twice; the server's refusal of the repeat is not told after the success.
    testsupport::tap(detail->resultView()->confirmButton());
    // Sent before the first answer is handled. Both requests reach the server, which credits one
    // of them.
    testsupport::tap(detail->resultView()->confirmButton());
    ASSERT_TRUE(testsupport::waitUntil([&] { return accepted.has_value(); }, 10000));
    EXPECT_EQ(JSON::objectFromJSONString(*accepted).toMap().value("transId").toString(), transId);
    // 10002 started with 10.00 and gets 8.80 once. Had the second tap counted as well, this would
    // be 27.60.
    EXPECT_EQ(changeBalance(), QStringLiteral("18.80"));
    ASSERT_TRUE(testsupport::toastTexts().contains(QStringLiteral("您已收款成功")));
    // Waits for something that must not happen, so the wait runs its full 1.5 seconds and gives
    // false when all is well. This leaves time for the refusal of the second tap to arrive.
    EXPECT_FALSE(testsupport::waitUntil([] { return testsupport::toastTexts().contains(QStringLiteral("收款失败")); }, 1500));
    {
        // The receiver's toast has its time and goes before the sender's pages are shown.
        ManualClock clock;
        // Moves the clock past the life of the toast in one step instead of waiting it out. The
        // clock is confined to its block, and the next line then finds no toast.
        clock.advance(2000);
    }
    EXPECT_TRUE(testsupport::toastTexts().isEmpty());
    navigation->popToRootViewController(false);
    detail = openDetail(*content);
    EXPECT_EQ(detail->resultView()->stateText(), QStringLiteral("已收钱"));
    // An accepted transfer shows two times.
    EXPECT_EQ(detail->resultView()->timeTexts().size(), 2);
    navigation->popToRootViewController(false);

    // The sender sees it taken.
    ASSERT_TRUE(as(QStringLiteral("13800000001")));
    detail = openDetail(*content);
    EXPECT_EQ(detail->resultView()->stateText(), QStringLiteral("对方已收款"));
    EXPECT_EQ(detail->resultView()->promptText(), QStringLiteral("款项已存入对方余额"));
    testsupport::screenshot(QStringLiteral("redpackets-transfer-sender-accepted"));
    EXPECT_TRUE(testsupport::standsOut(testsupport::findByName(QStringLiteral("resultIcon"), detail->view())));
    navigation->popToRootViewController(false);

    // A second transfer runs out of time: both sides see it expired, the sender has his money back.
    std::optional<QVariantMap> made;
    // Made through the manager and not the form, as the form has been covered above. The pay
    // password goes along as its MD5 hash, where the sheet takes the plain digits.
    TOMessageManager::tranferToUserWithdestId(QStringLiteral("10002"), QStringLiteral("5"), QStringLiteral("x"), md5hex("123456"),
                                              QString(), [&](int, const QVariant& data) { made = data.toMap(); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return made.has_value(); }, 10000));
    const QString late = made->value("id").toString();
    // Makes the transfer 25 hours old: 25 * 3600 * 1000 is 90,000,000 milliseconds. It has expired
    // when it is looked at next, without any waiting.
    control("state", QJsonObject{{"transfers", QJsonObject{{late, QJsonObject{{"ageMs", 25 * 3600 * 1000}}}}}});
    const QString lateContent = JSON::stringWithObject(QVariantMap{{"transId", late}, {"msg", "x"}, {"amount", "5"}});
    detail = openDetail(lateContent);
    // View type 4 is the sender's side of an expired transfer. The receiver gets type 5 for the
    // same record further down.
    EXPECT_EQ(detail->resultView()->viewType(), 4);
    EXPECT_EQ(detail->resultView()->amountText(), QStringLiteral("已超时,款项已退还"));
    EXPECT_EQ(detail->resultView()->promptText(), QString());
    testsupport::screenshot(QStringLiteral("redpackets-transfer-sender-expired"));
    // The second transfer took 5.00 from 91.20, and the expiry has put it back.
    EXPECT_EQ(changeBalance(), QStringLiteral("91.20"));
    navigation->popToRootViewController(false);
    ASSERT_TRUE(as(QStringLiteral("13800000002")));
    detail = openDetail(lateContent);
    EXPECT_EQ(detail->resultView()->viewType(), 5);
    EXPECT_FALSE(detail->resultView()->confirmButton());
    navigation->popToRootViewController(false);

    // A content naming a transfer of other people shows nothing.
    ASSERT_TRUE(as(QStringLiteral("13800000003")));
    // Built by hand instead of through openDetail, which would spend its whole ten seconds waiting
    // for a view that must not appear.
    auto* foreign = new TOTransferResultViewController;
    auto message = std::make_shared<TOMessageModel>();
    message->content = *content;
    foreign->setPreaMessageModel(message);
    push(foreign);
    // There is no event to wait for when nothing is to be shown, so the answer gets a fixed time
    // to arrive before the check.
    testsupport::pump(800);
    EXPECT_FALSE(foreign->resultView());
}

// The detail call names the transfer as "%@" of the content's "transId": a content without one
// asks the server for "(null)" (the echo names the record it answers after the id it was asked).
TEST_F(PacketScreens, TransferDetailAsksForTheContentsIdAsText)
{
    // Sends the requests to the echo in place of the real service. The guard on the next line puts
    // the path back even when an assertion ends the test early, since the setting would otherwise
    // stay for the tests that follow.
    Config::setOverride(QStringLiteral("server/contextPath"), QStringLiteral("/_control/echo"));
    const auto restore = qScopeGuard([] { Config::setOverride(QStringLiteral("server/contextPath"), QStringLiteral("/tvdMobile")); });
    // Each pair holds a message content and the id the server must be asked for. A missing key, a
    // text that is not JSON and an explicit null all count as no id, while the number 42 is
    // written out as the text "42".
    const QPair<const char*, const char*> cases[] = {{R"({"msg":"午饭","amount":"5"})", "(null)"},
                                                     {"not json", "(null)"},
                                                     {R"({"transId":null})", "(null)"},
                                                     {R"({"transId":42})", "42"},
                                                     {R"({"transId":"t-7"})", "t-7"}};
    for (const auto& [content, asked] : cases) {
        TOTransferResultViewController* detail = openDetail(QString::fromUtf8(content));
        EXPECT_TRUE(detail->resultView()) << content;
        // The echo sends the requested id back as the id of the record, so the model read by the
        // page shows what was asked.
        EXPECT_EQ(Values::string(detail->transferModel().transferId), QString::fromUtf8(asked)) << content;
        // Each case opens its own page, and the stack is emptied so that the next one does not lie
        // over the last.
        navigation->popToRootViewController(false);
        testsupport::settle();
    }
}

// A transfer, or its acceptance, that the server refuses or that gets no answer says so; the
// screen stays with what was typed, no money moves and nothing goes into the chat.
TEST_F(PacketScreens, RefusedOrLostTransferAndAcceptanceSayWhatFailed)
{
    // One way for a request to go wrong: a name for the trace, and the part of the server command
    // that brings it about. The path is added by arm.
    struct Failure {
        const char* what;
        QJsonObject reply;
    };
    // The first case is an answer whose code is 0, the second has no answer because the connection
    // is cut. Both must lead to the same words on the screen.
    const Failure failures[] = {
        {"refused", QJsonObject{{"contentType", "application/json"}, {"body", QJsonObject{{"code", 0}, {"data", "no"}}}}},
        {"connection dropped", QJsonObject{{"drop", true}}},
    };
    // Works on a copy of the reply, so the same Failure can be armed for both the transfer and its
    // acceptance. It counts for the next request to the path and has to be set again for each
    // attempt.
    const auto arm = [](const Failure& f, const char* path) {
        QJsonObject armed = f.reply;
        armed.insert("path", QLatin1String(path));
        control("failNext", armed);
    };
    std::optional<QString> content;
    auto* screen = new TONewTransferViewController;
    screen->setPreaToId(QStringLiteral("10002"));
    screen->returnTransferModel([&](const QString& text) { content = text; });
    push(screen);
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->money().isValid(); }, 10000));
    // Both rounds use the same form, which shows that a failed payment leaves it fit for another
    // try.
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        screen->amountField()->setText(QStringLiteral("8.80"));
        screen->textFieldTextDidChange();
        screen->noteField()->setText(QStringLiteral("饭钱"));
        arm(f, "/transfer/createTransfer");
        testsupport::tap(screen->confirmButton());
        ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
        ASSERT_TRUE(testsupport::waitUntil([] { return testsupport::toastTexts().contains(QStringLiteral("转账失败")); }, 10000));
        testsupport::screenshot(QStringLiteral("redpackets-transfer-failed"));
        EXPECT_EQ(navigation->topViewController(), screen);
        EXPECT_EQ(screen->amountField()->text(), QStringLiteral("8.80"));
        EXPECT_EQ(screen->noteField()->text(), QStringLiteral("饭钱"));
        // The callback has not run, so no message about a payment that failed could go into the
        // chat.
        EXPECT_FALSE(content.has_value());
        // Asked from the server after each failure, so a sum taken in spite of the error would
        // show up here.
        EXPECT_EQ(changeBalance(), QStringLiteral("100.00"));
        // The next round waits for the same text. A toast left over from this round would end that
        // wait before the new failure has happened.
        testsupport::waitUntil([] { return testsupport::toastTexts().isEmpty(); }, 4000);
    }
    // Taken by the server but named by no id: no bubble, and neither success nor failure claimed.
    control("failNext", QJsonObject{{"path", "/transfer/createTransfer"}, {"contentType", "application/json"},
                                    {"body", QJsonObject{{"code", 1}, {"data", QJsonObject{{"msg", "饭钱"}, {"amount", "8.80"}}}}}});
    // Nothing is typed again: the amount is still in the field and the button still on from the
    // last round.
    testsupport::tap(screen->confirmButton());
    ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
    ASSERT_TRUE(testsupport::waitUntil(
        [] { return testsupport::toastTexts().contains(QStringLiteral("转账结果未知，请到零钱明细查看")); }, 10000));
    // The answer said code 1, so the money may well have moved, and a message of failure could
    // lead the user to pay twice.
    EXPECT_FALSE(testsupport::toastTexts().contains(QStringLiteral("转账失败")));
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_FALSE(content.has_value());
    testsupport::waitUntil([] { return testsupport::toastTexts().isEmpty(); }, 4000);
    navigation->popToRootViewController(false);

    // A transfer to 10002 waits; 10002's acceptance fails.
    std::optional<QVariantMap> made;
    // Put on the server directly, still as 10001, so that 10002 has something to accept once he is
    // signed in.
    TOMessageManager::tranferToUserWithdestId(QStringLiteral("10002"), QStringLiteral("5"), QStringLiteral("x"), md5hex("123456"),
                                              QString(), [&](int, const QVariant& data) { made = data.toMap(); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return made.has_value(); }, 10000));
    const QString transfer = JSON::stringWithObject(QVariantMap{{"transId", made->value("id").toString()}, {"msg", "x"}, {"amount", "5"}});
    ASSERT_TRUE(as(QStringLiteral("13800000002")));
    std::optional<QString> accepted;
    TOTransferResultViewController* detail = openDetail(transfer, &accepted);
    // One page serves both failures. The button has to be there at the start of each round, so a
    // refusal must not remove it.
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        ASSERT_TRUE(detail->resultView());
        ASSERT_TRUE(detail->resultView()->confirmButton());
        arm(f, "/transfer/confimTransfer");
        testsupport::tap(detail->resultView()->confirmButton());
        ASSERT_TRUE(testsupport::waitUntil([] { return testsupport::toastTexts().contains(QStringLiteral("收款失败")); }, 10000));
        // The toast leaves "确认收款" to be read and tapped again.
        QWidget* button = detail->resultView()->confirmButton();
        // Button and toast have different parents, so both are mapped to window coordinates before
        // they are compared.
        const QRectF buttonOnScreen(QPointF(button->mapTo(button->window(), QPoint(0, 0))), QSizeF(button->size()));
        for (QWidget* toast : TOShowLoding::hudViews()) {
            // Other overlays and toasts that are already hidden do not count, as they do not cover
            // the button with a text.
            if (!TOShowLoding::isTextHud(toast) || !testsupport::isShown(toast))
                continue;
            // The visible parts of the toast are compared one by one. Naming the part in the
            // failure tells which of them lies over the button.
            for (QWidget* part : toast->findChildren<QWidget*>()) {
                if (!testsupport::isShown(part))
                    continue;
                const QRectF partOnScreen(QPointF(part->mapTo(part->window(), QPoint(0, 0))), QSizeF(part->size()));
                EXPECT_FALSE(partOnScreen.intersects(buttonOnScreen)) << part->objectName().toStdString();
            }
        }
        testsupport::screenshot(QStringLiteral("redpackets-transfer-accept-failed"));
        EXPECT_EQ(navigation->topViewController(), detail);
        EXPECT_EQ(detail->resultView()->stateText(), QStringLiteral("待收钱"));
        EXPECT_FALSE(accepted.has_value());
        // 10002 still has the 10.00 he began with, so the 5.00 has not been credited.
        EXPECT_EQ(changeBalance(), QStringLiteral("10.00"));
        EXPECT_FALSE(testsupport::toastTexts().contains(QStringLiteral("您已收款成功")));
        testsupport::waitUntil([] { return testsupport::toastTexts().isEmpty(); }, 4000);
    }

    // Nothing holds back a second tap while the acceptance runs: each tap asks the server, which
    // credits the transfer once and refuses the second.
    const auto confirms = [] {
        // Counts the requests the server has seen for this path. An unusable reply gives -1, which
        // cannot be mistaken for a count of zero.
        return s_server->control("GET", "requests", QJsonObject{{"path", "/transfer/confimTransfer"}}).toObject().value("count").toInt(-1);
    };
    // Taken as a baseline, because the failed attempts above went to the same path. The check
    // below is for two more than this.
    const int asked = confirms();
    // Holding the answer guarantees that the second tap falls while the first is still unanswered.
    // Otherwise a quick answer could change the page between the taps.
    holdReply(QStringLiteral("/transfer/confimTransfer"));
    testsupport::tap(detail->resultView()->confirmButton());
    testsupport::tap(detail->resultView()->confirmButton());
    ASSERT_TRUE(testsupport::waitUntil([&] { return confirms() == asked + 2; }, 10000)) << confirms();
    releaseReply(QStringLiteral("/transfer/confimTransfer"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return accepted.has_value(); }, 10000));
    // 10.00 and 5.00 make 15.00. A transfer credited for both taps would give 20.00.
    EXPECT_EQ(changeBalance(), QStringLiteral("15.00"));
}

// Takes one packet from the sender's form to the friend's popup. The content the form hands over
// is the single thing passed between the two users, as it would be in a chat message.
TEST_F(PacketScreens, SingleRedPacketIsSentAndItsPopupOpensIt)
{
    std::optional<QString> content;
    auto* screen = openSinglePacket(&content);
    // What is typed, whether the send button is on, and the sum shown. Text that is no number and
    // zero both show 0.00 with the button off, 0.01 is the smallest sum tried and is enough, and 8
    // is shown as 8.00.
    const struct {
        const char* typed;
        bool active;
        const char* shown;
    } cases[] = {{"", false, "0.00U币"}, {"abc", false, "0.00U币"}, {"0", false, "0.00U币"}, {"0.01", true, "0.01U币"}, {"8", true, "8.00U币"}};
    for (const auto& c : cases) {
        screen->moneyTF()->setText(QString::fromUtf8(c.typed));
        screen->textFieldTextDidChange();
        EXPECT_EQ(screen->plugMoneyBtn()->isEnabled(), c.active) << c.typed;
        EXPECT_EQ(screen->showMoneyLabel()->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
    EXPECT_EQ(screen->moneyL()->text(), QStringLiteral("U币余额:100"));
    // Changes the coin while 8 stays typed: the sum keeps its value under the other name, and the
    // balance line changes from 100 to 5.
    testsupport::tap(screen->tongBiBtn());
    EXPECT_EQ(screen->showMoneyLabel()->text(), QStringLiteral("8.00通币"));
    EXPECT_EQ(screen->moneyL()->text(), QStringLiteral("通币余额:5"));
    // The line is looked up in the UI language; the coin's name stays as it is.
    UserDefaults::standard().setObject(QStringLiteral("en"), QStringLiteral("appLanguage"));
    // The line is put together when the handler runs, so a change of language shows after the next
    // run. The setting is shared by the whole program and is put back right afterwards.
    screen->textFieldTextDidChange();
    EXPECT_EQ(screen->moneyL()->text(), QStringLiteral("通币 balance: 5"));
    UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
    // Back to the first coin before paying, because sendPacketType is expected to be 1 and the 8
    // would exceed the other balance of 5.
    testsupport::tap(screen->uBiBtn());
    EXPECT_EQ(screen->moneyType(), 1);
    testsupport::screenshot(QStringLiteral("redpackets-single-form"));
    testsupport::tap(screen->plugMoneyBtn());
    ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
    // A second tap while the packet goes makes no second packet.
    testsupport::tap(screen->plugMoneyBtn());
    // No new password sheet means that the second tap was not taken as another payment.
    EXPECT_TRUE(testsupport::findAllByType<ZPTradeView>(Window::keyWindow()).isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return content.has_value(); }, 10000));
    const QVariantMap packet = JSON::objectFromJSONString(*content).toMap();
    EXPECT_EQ(packet.value("msg").toString(), QStringLiteral("恭喜发财，大吉大利！"));
    EXPECT_EQ(packet.value("sendPacketType").toInt(), 1);
    ASSERT_FALSE(packet.value("lypacketId").toString().isEmpty());
    // Exactly the greeting, the coin and the packet id. Any further key would change what the
    // other side receives.
    EXPECT_EQ(packet.size(), 3);

    // The friend taps the message: the sender's name is the one the friend keeps for him.
    ASSERT_TRUE(as(QStringLiteral("13800000002")));
    // Read after the change of user, so this is the friend's own contact list and the name he
    // keeps for 10001.
    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(QStringLiteral("10001"));
    ASSERT_FALSE(rows.isEmpty());
    // A remark given by the friend goes before the nickname. The same choice has to come out of
    // the popup below.
    const QString shownName = rows.first()->markName.isEmpty() ? rows.first()->nickName : rows.first()->markName;
    ASSERT_FALSE(shownName.isEmpty());
    // Built the way the message would arrive: type 17, from one person to another, with the
    // sender's content untouched.
    auto message = std::make_shared<TOMessageModel>();
    message->messageType = QStringLiteral("17");
    message->fromType = QStringLiteral("1");
    message->fromId = QStringLiteral("10001");
    message->destId = QStringLiteral("10002");
    message->content = *content;
    OpenRecorder recorder;
    auto* popup = new TOShowRedPacketView(window);
    // Set before the popup is shown, so that the tap on the open button has somewhere to go.
    popup->setDelegate(&recorder);
    popup->viewCreatWithModel(message);
    popup->show();
    popup->raise();
    testsupport::settle();
    EXPECT_EQ(popup->nameLabel()->text(), shownName);
    EXPECT_EQ(popup->congratulationsLabel()->text(), QStringLiteral("恭喜发财，大吉大利！"));
    EXPECT_EQ(popup->sendHBTITLELabel()->text(), QStringLiteral("发了一个红包"));
    testsupport::screenshot(QStringLiteral("redpackets-popup"));
    testsupport::tap(popup->openHBImgView());
    // A single tap hands over one model. The model, and not the message, is what the opening
    // request below is made from.
    ASSERT_EQ(recorder.opened.size(), 1);
    const TORedPacketModel model = recorder.opened.first();
    EXPECT_EQ(model.lyredPacketId, packet.value("lypacketId").toString());
    EXPECT_EQ(model.fromId, QStringLiteral("10001"));
    // Passing false shows the animation, which takes the place of the open button.
    popup->gifImgViewHidden(false);
    EXPECT_FALSE(popup->openHBImgView()->isVisible());
    EXPECT_TRUE(popup->gifImgView()->isVisible());
    // What the chat screen does with the model: the server opens the packet for this user.
    std::optional<QVariantMap> opened;
    // The packet id and the sender come from the popup's model, which proves that it carries what
    // the server needs to find the packet.
    TOBusinessManager::POST(
        QStringLiteral("/chat/openUTRedPacket"),
        {{"userId", StringExtension::acquireUserId()}, {"lyredPacketId", model.lyredPacketId}, {"sendPacketType", 1},
         {"lytoken", UserDefaults::standard().stringForKey(QStringLiteral("lyToken"))}, {"sendUserId", model.fromId},
         {"destType", 1}, {"redPacketContent", model.redpacketContent}},
        {}, [&](HttpOperation&, const QVariant& reply) { opened = reply.toMap(); },
        [&](HttpOperation&, const HttpError&) { opened = QVariantMap(); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return opened.has_value(); }, 10000));
    EXPECT_EQ(opened->value("code").toInt(), 1);
    // The opened packet lies two levels down, in data within data. The friend gets the whole 8, as
    // a single packet has one share.
    EXPECT_EQ(opened->value("data").toMap().value("data").toMap().value("ubnum").toString(), QStringLiteral("8"));
    // Becomes null when the popup is destroyed, so the check afterwards does not touch a dead
    // object. The short pump gives a delayed deletion its turn.
    QPointer<TOShowRedPacketView> gone(popup);
    testsupport::tap(popup->cancelButton());
    testsupport::pump(50);
    EXPECT_TRUE(gone.isNull());
}

// Fills one popup twice, first from a group message with a malformed group id and then from a
// message whose content is not JSON. Names come from the local stores, and the second filling has
// to replace what the first one showed.
TEST_F(PacketScreens, PopupNamesAndIdsFromTheStoresOnly)
{
    // A group packet with a hostile group id: no member table is named, the sender stays unnamed.
    auto hostile = std::make_shared<TOMessageModel>();
    // Type 2 is a group message, so the sender's name would be looked up among the members of the
    // group in destId.
    hostile->fromType = QStringLiteral("2");
    hostile->fromId = QStringLiteral("10003");
    hostile->destId = QStringLiteral("20001\"; DROP TABLE contacts; --");
    // Two ids that differ, to show which one is used: the model takes 77 from "lyRedPacketId" and
    // not 66 from "lypacketId".
    hostile->content = QStringLiteral(R"({"lyRedPacketId": "77", "lypacketId": "66", "msg": "群红包"})");
    auto* popup = new TOShowRedPacketView(window);
    popup->viewCreatWithModel(hostile);
    EXPECT_TRUE(popup->nameLabel()->text().isEmpty());
    // The rest of the packet is still read although no name was found, so a missing name does not
    // stop the popup from being filled.
    EXPECT_EQ(popup->redPacketModel().lyredPacketId, QStringLiteral("77"));
    EXPECT_EQ(popup->redPacketModel().fromId, QStringLiteral("10003"));
    // The user's own packet shows the user's own record.
    auto own = std::make_shared<TOMessageModel>();
    own->fromType = QStringLiteral("2");
    own->fromId = StringExtension::acquireUserId();
    own->destId = QStringLiteral("20001");
    own->content = QStringLiteral("not json");
    // The same popup again. Its greeting must end up empty, not left at the text of the group
    // packet before.
    popup->viewCreatWithModel(own);
    EXPECT_EQ(popup->nameLabel()->text(), TOAccountModel::myself().name);
    EXPECT_TRUE(popup->congratulationsLabel()->text().isEmpty());
    // The coin fall stops when the popup goes.
    popup->makeHBAnimationImg();
    EXPECT_TRUE(popup->isCoinFallRunning());
    // Lets the falling coins run for a while, so the popup is taken away in the middle of the
    // animation and not before it began.
    testsupport::pump(700);
    QPointer<TOShowRedPacketView> gone(popup);
    popup->tapCancleButton();
    testsupport::pump(50);
    EXPECT_TRUE(gone.isNull());
}

// Uses the group form on its own, without its screen, with balances and coin set by hand. The
// recorder takes the place of the screen that would send the packet.
TEST_F(PacketScreens, GroupFormChecksAndHandsOverItsModel)
{
    // Notes each model the form hands over. A tap that the form turns down adds nothing, which is
    // how the table at the end tells the two apart.
    struct Recorder final : TOSendGroupRedPacketViewDelegate {
        void tapSendGroupRedPacketViewBtn(const TORedPacketModel& model) override { models.append(model); }
        QList<TORedPacketModel> models;
    } recorder;
    auto* form = new TOSendGroupRedPacketView(root->view());
    Geometry::setFrame(form, QRectF(0, 50, 375, 540));
    form->setDelegate(&recorder);
    form->setMoneyType(1);
    form->setTotalUbi(QStringLiteral("100"));
    form->setTotalTongbi(QStringLiteral("5"));
    // Fills in the labels from the coin and the balances just set. It runs once more after each
    // change made from outside, since setting a text or a language does not update the form by
    // itself.
    form->checkText();
    form->show();
    testsupport::settle();
    EXPECT_EQ(form->packetKind(), 1);
    EXPECT_EQ(form->showMoenyLabel()->text(), QStringLiteral("0.00U币"));
    EXPECT_EQ(form->moneyLeftL()->text(), QStringLiteral("U币余额:100"));
    UserDefaults::standard().setObject(QStringLiteral("en"), QStringLiteral("appLanguage"));
    form->checkText();
    EXPECT_EQ(form->moneyLeftL()->text(), QStringLiteral("U币 balance: 100"));
    UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
    form->checkText();
    EXPECT_FALSE(form->groupAllPeopleLabel()->isVisible());
    // Five shares and an amount of 2 are kept through both switches. In the lucky form 2 is the
    // total and shows 2.00, in the fixed form it is the sum for each person and shows 5 * 2 =
    // 10.00.
    form->redPacketCountTF()->setText(QStringLiteral("5"));
    form->totalMoenyTF()->setText(QStringLiteral("2"));
    form->checkText();
    EXPECT_EQ(form->showMoenyLabel()->text(), QStringLiteral("2.00U币"));
    // Counted before the first switch, to be compared after the second. A form that made new
    // labels at each switch would have more by then.
    const auto labels = testsupport::findAllByType<Label>(form).count();
    form->tapChangeHBTypeBtn();
    EXPECT_EQ(form->packetKind(), 2);
    EXPECT_EQ(form->showMoenyLabel()->text(), QStringLiteral("10.00U币"));
    // The lucky mark belongs to the random form and is hidden here. It must come back after the
    // next switch.
    EXPECT_FALSE(form->pinLabel()->isVisible());
    EXPECT_EQ(form->totalMoneyLabel()->text(), QStringLiteral("  单个金额"));
    EXPECT_EQ(form->showInfoLabel()->text(), QStringLiteral("  群里每人收到固定金额,"));
    EXPECT_EQ(form->changeButton()->title(), QStringLiteral("改为拼手气红包"));
    form->tapChangeHBTypeBtn();
    // Twice switched: the lucky form again, with the same labels, none added.
    EXPECT_EQ(form->packetKind(), 1);
    EXPECT_TRUE(form->pinLabel()->isVisible());
    EXPECT_EQ(form->totalMoneyLabel()->text(), QStringLiteral("  总金额"));
    EXPECT_EQ(form->showInfoLabel()->text(), QStringLiteral("  每人抽到的金额随机,"));
    EXPECT_EQ(form->changeButton()->title(), QStringLiteral("改为普通红包"));
    EXPECT_EQ(testsupport::findAllByType<Label>(form).count(), labels);
    form->setGroupMemberCount(12);
    EXPECT_EQ(form->groupAllPeopleLabel()->text(), QStringLiteral("  本群总12 人"));
    testsupport::screenshot(QStringLiteral("redpackets-group-form"));

    // A count, an amount and whether the form hands them over. "0.0" is refused like "0", so the
    // count is judged by its value and not by its text, while "2.5" passes the form as typed and
    // is left to the server.
    const struct {
        const char* count;
        const char* amount;
        bool handed;
    } checks[] = {{"0", "2", false}, {"0.0", "2", false}, {"", "2", false}, {"3", "0", false}, {"3", "", false}, {"2.5", "1", true}};
    for (const auto& c : checks) {
        form->redPacketCountTF()->setText(QString::fromUtf8(c.count));
        form->totalMoenyTF()->setText(QString::fromUtf8(c.amount));
        // Compared with the size afterwards, because the recorder keeps its entries from one case
        // to the next.
        const auto before = recorder.models.size();
        form->tapSendHBButton();
        EXPECT_EQ(recorder.models.size() > before, c.handed) << c.count << " " << c.amount;
    }
    ASSERT_FALSE(recorder.models.isEmpty());
    const TORedPacketModel m = recorder.models.last();
    // The count reaches the model as the text that was typed, neither rounded nor cut to 2.
    EXPECT_EQ(m.redPacketCount, QStringLiteral("2.5"));
    EXPECT_EQ(m.redPacketType, QStringLiteral("1"));
    EXPECT_EQ(m.destType, QStringLiteral("2"));
    // No greeting was typed, so the model carries the form's own.
    EXPECT_EQ(m.redpacketContent, QStringLiteral("恭喜发财，大吉大利！"));
}

// Goes from the amount page to the receipt code and on to the result pages. The notices are posted
// by hand, so each can be given exactly the fields that should or should not fit this code.
TEST_F(PacketScreens, ReceiptCodeCarriesTheReplyAndPaymentsOpenOnePage)
{
    auto* amount = new BRSetMoneyViewController;
    // Type "1" is the collecting side. The payment code further down in these tests uses "0".
    amount->setType(QStringLiteral("1"));
    push(amount);
    EXPECT_EQ(amount->titleView()->text(), QStringLiteral("收款金额"));
    amount->creatQrView();
    testsupport::settle();
    EXPECT_EQ(navigation->topViewController(), amount) << "an empty amount stays";
    // Any other text goes on as typed; the server decides.
    for (const char* typed : {"abc", "0", " 12.5"}) {
        // The text goes to the code page unchanged, even the blank in front of " 12.5".
        amount->moneyView()->setText(QString::fromUtf8(typed));
        amount->creatQrView();
        auto* asked = top<CreatQrViewController>();
        ASSERT_TRUE(asked) << typed;
        EXPECT_EQ(asked->amount(), QString::fromUtf8(typed));
        EXPECT_EQ(asked->type(), QStringLiteral("1"));
        // Back to the amount page for the next text. The loop relies on finding it on top again.
        asked->popViewController();
        testsupport::settle();
        ASSERT_EQ(navigation->topViewController(), amount) << typed;
    }
    testsupport::screenshot(QStringLiteral("redpackets-amount"));
    // Typed with one decimal. The payload below has "8.80", since it carries the amount from the
    // server's reply.
    amount->moneyView()->setText(QStringLiteral("8.8"));
    amount->creatQrView();
    auto* code = top<CreatQrViewController>();
    ASSERT_TRUE(code);
    // The payload stays empty until the server has answered the request for a code, so this is the
    // sign that the code can be read.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !code->payload().isEmpty(); }, 10000));
    testsupport::settle();
    EXPECT_EQ(code->title(), QStringLiteral("收款码"));
    ASSERT_TRUE(code->payload().startsWith(QStringLiteral("c_")));
    // The two characters "c_" mark a receipt code. The JSON text starts right behind them.
    const QVariantMap data = JSON::objectFromJSONString(code->payload().mid(2)).toMap();
    EXPECT_EQ(data.value("qrcodeType").toInt(), 1);
    EXPECT_EQ(data.value("receiptId").toString(), QStringLiteral("10001"));
    EXPECT_EQ(data.value("amount").toString(), QStringLiteral("8.80"));
    // Puts the payload together again from the parsed fields. Equal texts mean that nothing else
    // stands before, between or after them.
    EXPECT_EQ(code->payload(), QStringLiteral("c_") + JSON::stringWithObject(data));
    EXPECT_EQ(decodeQr(code->qrImageView()->image()), code->payload());
    // The code's side is the image view's width.
    EXPECT_EQ(code->qrImageView()->image().size(),
              QSize(int(Geometry::frame(code->qrImageView()).width()), int(Geometry::frame(code->qrImageView()).width())));
    // Takes away any overlay at once, so that the picture shows the code and not the overlay over
    // it.
    ProgressHUD::hideAllFor(window, false);
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("redpackets-receipt-code"));

    // A request to pay means nothing on a receipt code.
    NotificationCenter::defaultCenter().post(QStringLiteral("PAY_TO_OTHERS_NOTI"),
                                             QVariantMap{{"messageType", "41"}, {"content", "8.80"}, {"fromId", "10002"}});
    // The request names the right amount and still opens nothing, because paying is the business
    // of a payment code.
    EXPECT_EQ(top<CreatQrViewController>(), code);
    // A notice that names another payment opens nothing: another amount, another payee, another code.
    const QString codeId = data.value("id").toString();
    ASSERT_FALSE(codeId.isEmpty());
    // A notice that fits this code: paid by 10003, to 10001, over 8.80. The cases below change one
    // field each, so a refusal can come from that field alone.
    const QVariantMap paid{{"messageType", "39"}, {"fromId", "10003"}, {"destId", "10001"}, {"content", "8.80"}};
    // Copies the fitting notice and sets one key, which replaces the value or, for "codeId", adds
    // it.
    const auto with = [&paid](const char* key, const QVariant& value) {
        QVariantMap notice = paid;
        notice.insert(QString::fromLatin1(key), value);
        return notice;
    };
    // Besides another sum, "8.8x" must not be read as 8.8 up to the odd letter, and "88.0" must
    // not pass by having the same digits.
    for (const QVariantMap& notice : {with("content", "0.01"), with("content", "8.8x"), with("content", "88.0"), with("destId", "10002"),
                                      with("codeId", "another-code")}) {
        // Posted under both names the code page listens to, so neither path lets a wrong notice
        // through.
        NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"), notice);
        NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVE_FROM_OTHERS_NOTI"), notice);
        EXPECT_EQ(top<CreatQrViewController>(), code) << Values::describe(notice).toStdString();
    }
    // A notice as a server sends type 39, with nothing but its type, opens "收款成功"; so does each
    // later one that names this payee, amount and code, pushed on this stack over the page before.
    NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"), QVariantMap{{"messageType", "39"}});
    // A notice without amount, payee or code contradicts nothing and so opens the page.
    auto* first = top<ReceivePayViewController>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->noticeStr(), QStringLiteral("收款成功"));
    NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVE_FROM_OTHERS_NOTI"), with("codeId", codeId));
    auto* page = top<ReceivePayViewController>();
    ASSERT_TRUE(page);
    // A second page was made. The first one was not reused or refilled.
    EXPECT_NE(page, first);
    EXPECT_EQ(page->noticeStr(), QStringLiteral("收款成功"));
    // Root, amount page, code page and the two result pages make five.
    EXPECT_EQ(navigation->viewControllers().size(), 5);
    testsupport::screenshot(QStringLiteral("redpackets-receipt-success"));
    // The white panel ends 20 points above the bottom of the screen, the grey showing below it.
    QWidget* panel = testsupport::findByName(QStringLiteral("resultPanel"), page->view());
    ASSERT_TRUE(panel);
    const QRectF onScreen(QPointF(panel->mapTo(panel->window(), QPoint(0, 0))), QSizeF(panel->size()));
    // The screen is 667 points high, so the panel has to end at 647, with half a point allowed for
    // rounding.
    EXPECT_NEAR(onScreen.bottom(), 667 - 20, 0.5);
    // Looks at a strip that begins 4 points below the panel and is 12 high, which lies inside the
    // 20-point gap and away from its edges.
    EXPECT_EQ(testsupport::checkPixels(QRectF(30, onScreen.bottom() + 4, 315, 12)).background, QColor(242, 242, 242));
    EXPECT_TRUE(testsupport::standsOut(testsupport::findByName(QStringLiteral("ispayed"), page->view())));
    page->popViewController();
    testsupport::settle();
    // One step back from the result leaves the other result page, the code and the amount page as
    // well and ends at the root.
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(PacketScreens, APaymentNoticeOpensTheResultPageAlsoBeforeTheCodeOrTheRequest)
{
    // A receipt code whose create reply has not come yet, and a payment code scanned for
    // collecting on which "确定" was not pressed: a payment notice that names no other payment
    // opens the result page on either.
    struct Case {
        // The name goes into the failure messages, make builds the screen, and page is the text
        // expected both as the notice and as the title.
        const char* name;
        std::function<ViewController*()> make;
        const char* page;
    };
    // The fields of a payment code as a scan would give them. The second case turns them into the
    // text behind "d_".
    const QVariantMap code{{"qrcodeType", 2}, {"amount", "2.50"}, {"paymentId", "10002"}, {"paymentName", "B"}};
    const Case cases[] = {
        {"receipt code not yet shown",
         [] {
             auto* qr = new CreatQrViewController;
             qr->setType(QStringLiteral("1"));
             qr->setAmount(QStringLiteral("2.5"));
             return static_cast<ViewController*>(qr);
         },
         "收款成功"},
        {"payment code before 确定",
         [&code] {
             auto* scan = new ZZTextViewController;
             scan->setContentStr(QStringLiteral("d_") + JSON::stringWithObject(code));
             return static_cast<ViewController*>(scan);
         },
         "收款成功"},
    };
    for (const Case& c : cases) {
        ViewController* screen = c.make();
        push(screen);
        if (auto* qr = qobject_cast<CreatQrViewController*>(screen)) {
            // Makes sure the case is what its name says. Were the code already there, the notice
            // would meet the ordinary state that the test before covers.
            ASSERT_TRUE(qr->payload().isEmpty()) << c.name;
        }
        if (auto* scan = qobject_cast<ZZTextViewController*>(screen)) {
            ASSERT_TRUE(scan->isPaymentCode()) << c.name;
            // The button is still on, so the collecting has not been started by the user when the
            // notice arrives.
            ASSERT_TRUE(scan->conmmitBtn()->isEnabled()) << c.name;
        }
        // Names the payee and no amount, so it fits both screens.
        NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"),
                                                 QVariantMap{{"messageType", "39"}, {"destId", "10001"}});
        testsupport::settle();
        auto* page = top<ReceivePayViewController>();
        ASSERT_TRUE(page) << c.name;
        EXPECT_EQ(page->noticeStr(), QString::fromUtf8(c.page)) << c.name;
        EXPECT_EQ(page->title(), QString::fromUtf8(c.page)) << c.name;
        // The distance of c from the start of the array is its index, so the two pictures get
        // different names. This works because c is a reference into the array and not a copy.
        testsupport::screenshot(QStringLiteral("redpackets-notice-early-%1").arg(&c - cases));
        navigation->popToRootViewController(false);
        testsupport::settle();
    }
}

// Calls the handler by hand after showing that a posted notice does not reach it. Both use the
// same record, so the different screens come from the path taken and not from the data.
TEST_F(PacketScreens, CodeScreenPushesTheBalancePaymentWithTheNotificationsRecord)
{
    auto* code = new CreatQrViewController;
    code->setType(QStringLiteral("1"));
    code->setAmount(QStringLiteral("5"));
    push(code);
    const QVariantMap record{{"type", 2},
                             {"message", QVariantMap{{"fromId", "10002"}, {"destId", "10001"}, {"content", "5"}, {"fromName", "李博文"}}}};
    // Registered for no notification: a payment notice carrying a record opens no such screen,
    // only the success page every notice opens.
    NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"), QVariant(), record);
    // The record is in the notice, yet no balance payment screen may come from it. The next line
    // asks for the ordinary success page instead.
    EXPECT_EQ(top<TOPayOrReceiveMoneyViewController>(), nullptr);
    ASSERT_TRUE(top<ReceivePayViewController>());
    // Removes the success page and leaves the code page in place, which the direct call below
    // needs underneath.
    navigation->popToViewController(code, false);
    testsupport::settle();
    EXPECT_EQ(top<CreatQrViewController>(), code);
    code->receivePayOrReceiveMoneyNoti(Notification{QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"), QVariant(), record});
    auto* pay = top<TOPayOrReceiveMoneyViewController>();
    ASSERT_TRUE(pay);
    // The whole record is passed on, not just the message within it.
    EXPECT_EQ(pay->userInfo(), record);
    testsupport::settle();
    ASSERT_TRUE(pay->money());
    EXPECT_TRUE(pay->money()->isVisible());
}

// Covers the paying side. The code stands for 3, and a request has to name that sum before the
// payment screen opens. What is shown there comes from the server and not from the request.
TEST_F(PacketScreens, PaymentCodeAnswersOnlyARequestForItsAmount)
{
    auto* code = new CreatQrViewController;
    code->setType(QStringLiteral("0"));
    code->setAmount(QStringLiteral("3"));
    push(code);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !code->payload().isEmpty(); }, 10000));
    EXPECT_EQ(code->title(), QStringLiteral("付款码"));
    EXPECT_TRUE(code->payload().startsWith(QStringLiteral("d_")));
    EXPECT_EQ(decodeQr(code->qrImageView()->image()), code->payload());
    // Other sums, no sum at all, and sums that would be right but for a blank or a line break
    // around them. None of these may be trimmed into a 3.
    for (const char* asked : {"5", "3.01", "abc", "", "3\n", "3.00\n", " 3"}) {
        NotificationCenter::defaultCenter().post(QStringLiteral("PAY_TO_OTHERS_NOTI"),
                                                 QVariantMap{{"content", asked}, {"fromId", "10002"}, {"destId", "10001"}, {"fromName", "Mallory"}});
        EXPECT_EQ(top<CreatQrViewController>(), code) << asked;
    }
    // "3.00" is the same sum as the typed 3, so the comparison is by value once the text is a
    // proper amount.
    NotificationCenter::defaultCenter().post(QStringLiteral("PAY_TO_OTHERS_NOTI"),
                                             QVariantMap{{"content", "3.00"}, {"fromId", "10002"}, {"destId", "10001"}, {"fromName", "Mallory"}});
    auto* pay = top<TranslateMoneyViewController>();
    ASSERT_TRUE(pay);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !pay->nameLabel()->text().isEmpty(); }, 10000));
    // The request claims a name that must not be shown. The wait above is for the name that is
    // looked up by the payee's id.
    EXPECT_NE(pay->nameLabel()->text(), QStringLiteral("Mallory"));
    EXPECT_EQ(pay->amountLabel()->text(), QStringLiteral("3.00"));
    testsupport::screenshot(QStringLiteral("redpackets-payment-request"));
    testsupport::tap(pay->confirmButton());
    ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
    // Keeps the search for the page and its wait in one expression. If the page does not come, the
    // last look has left null in it and the assertion below reports it.
    auto* done = [&] {
        ReceivePayViewController* page = nullptr;
        testsupport::waitUntil([&] { return (page = top<ReceivePayViewController>()) != nullptr; }, 10000);
        return page;
    }();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->noticeStr(), QStringLiteral("付款成功"));
    // 100.00 less 3.00, taken from the server after the success page has come.
    EXPECT_EQ(changeBalance(), QStringLiteral("97.00"));

    // The paying side too: a payment notice opens "收款成功" from the pay screen and from the code
    // screen under it, both on this stack; one that names another amount opens nothing.
    const auto stacked = navigation->viewControllers().size();
    // 4 is not the sum of this code, so neither the pay screen nor the code screen under it
    // reacts.
    NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"), QVariantMap{{"content", "4"}});
    EXPECT_EQ(navigation->viewControllers().size(), stacked);
    NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"), QVariantMap{{"messageType", "39"}});
    // Two pages from one notice, because both screens listen and each pushes its own.
    EXPECT_EQ(navigation->viewControllers().size(), stacked + 2);
    auto* received = top<ReceivePayViewController>();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->noticeStr(), QStringLiteral("收款成功"));
    // Another request for the code opens another payment screen, over whatever is on top.
    NotificationCenter::defaultCenter().post(QStringLiteral("PAY_TO_OTHERS_NOTI"),
                                             QVariantMap{{"content", "3"}, {"fromId", "10003"}, {"destId", "10001"}});
    auto* again = top<TranslateMoneyViewController>();
    ASSERT_TRUE(again);
    EXPECT_NE(again, pay);
}

// Each part builds a stack by hand with a plain screen in it, then goes back and looks at where it
// lands. The stack is emptied between the parts, as the target is searched for among the screens
// that lie below.
TEST_F(PacketScreens, BackStepsReturnToWhereTheMoneyFlowStarted)
{
    // A single packet started from the kind chooser goes back to the chooser.
    auto* chooser = new TORedPacketTypeChooseViewController;
    push(chooser);
    // A plain screen between the chooser and the form. Without it, going back one step and going
    // back to the chooser would look the same.
    push(new BaseViewController);
    auto* single = new TOSendSingleRedPacketViewController;
    push(single);
    single->popViewController();
    testsupport::settle();
    EXPECT_EQ(navigation->topViewController(), chooser);
    navigation->popToRootViewController(false);
    testsupport::settle();
    // Without the chooser it goes back one screen.
    auto* below = new BaseViewController;
    push(below);
    single = new TOSendSingleRedPacketViewController;
    push(single);
    single->popViewController();
    testsupport::settle();
    EXPECT_EQ(navigation->topViewController(), below);
    navigation->popToRootViewController(false);
    testsupport::settle();

    // A transfer goes straight back to the wallet home, over an opaque bar of the app's tint.
    auto* wallet = new TOWalletViewController;
    push(wallet);
    // Here too, a screen in between shows that the transfer skips it on the way to the wallet.
    push(new BaseViewController);
    auto* transfer = new TONewTransferViewController;
    push(transfer);
    // Set to the opposite of what is expected, so the check below shows that leaving the form
    // changed it.
    navigation->navigationBar()->setTranslucent(true);
    transfer->popViewController();
    testsupport::settle();
    EXPECT_EQ(navigation->topViewController(), wallet);
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), QColor(0, 175, 240));
    EXPECT_FALSE(navigation->navigationBar()->isTranslucent());
    navigation->popToRootViewController(false);
    testsupport::settle();

    // Its pay-password step opens the SMS reset in pay-password mode.
    transfer = new TONewTransferViewController;
    push(transfer);
    transfer->setPayPassword();
    testsupport::settle();
    auto* reset = top<TOLostPwdViewController>();
    ASSERT_TRUE(reset);
    // The reset screen has a mode for the pay password. Opened in the wrong one, it would not deal
    // with the password the transfer asks for.
    EXPECT_TRUE(reset->isPayPwd());
    EXPECT_EQ(reset->title(), QStringLiteral("设置支付密码"));
    navigation->popToRootViewController(false);
    testsupport::settle();
}

// The type decides the title and the form of the header. 1 is the received list, and both 0 and
// the unknown 7 give the sent one.
TEST_F(PacketScreens, RecordListShowsThreeFixedRowsUnderItsHeader)
{
    for (int type : {0, 1, 7}) {
        auto* list = new TORedPacketRecordViewController;
        list->setRecordType(type);
        push(list);
        EXPECT_EQ(list->title(), type == 1 ? QStringLiteral("我收到的红包") : QStringLiteral("我发出的红包"));
        ASSERT_TRUE(list->redPacketRecordHeaderView());
        EXPECT_EQ(list->redPacketRecordHeaderView()->isReceivedForm(), type == 1);
        ASSERT_EQ(list->tableView()->numberOfSections(), 3);
        for (int section = 0; section < 3; ++section) {
            EXPECT_EQ(list->tableView()->numberOfRowsInSection(section), 1);
            // The cast gives null for a row of another kind or one that is not on screen, and the
            // assertion stops before it is used.
            auto* cell = dynamic_cast<TORedPacketRecordTableViewCell*>(
                list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, section)));
            ASSERT_TRUE(cell) << section;
            EXPECT_TRUE(cell->isVisible());
            EXPECT_DOUBLE_EQ(Geometry::frame(cell).height(), 60);
            // An inset that was not set falls back to zero margins, which differ from the expected
            // 10 and so fail the comparison.
            EXPECT_EQ(cell->separatorInset().value_or(QMarginsF()), QMarginsF(10, 0, 0, 0));
            EXPECT_EQ(cell->layoutMargins(), QMarginsF(10, 0, 0, 0));
            EXPECT_TRUE(cell->nameLabel()->isVisible());
            EXPECT_FALSE(cell->moneyLabel()->text().isEmpty());
        }
        if (type == 1)
            testsupport::screenshot(QStringLiteral("redpackets-record-received"));
        navigation->popToRootViewController(false);
        testsupport::settle();
    }
}

// The newest message a chat screen shows, if any.
std::shared_ptr<TOMessageModel> newestShown(const TOSingleChatViewController* chat)
{
    // Accepts null, because the callers poll with the result of a cast that fails as long as
    // another screen is on top.
    if (!chat || chat->messagesArray().isEmpty())
        return nullptr;
    return chat->messagesArray().last()->message();
}

// The red failure mark of the newest row, when the row is on screen and shows it.
bool newestShowsFailure(TOSingleChatViewController* chat)
{
    // The chat itself must not be null here. The newest message is the last row, so with 5 rows
    // the index asked for is 4.
    const int rows = chat->tableView()->numberOfRowsInSection(0);
    auto* cell = dynamic_cast<TOSingleChatCell*>(chat->tableView()->cellForRowAtIndexPath(IndexPath::forRow(rows - 1, 0)));
    // Shown and filled are checked separately, since an image view can be visible without holding
    // a picture.
    return cell && testsupport::isShown(cell->statusImageView) && !cell->statusImageView->image().isNull();
}

// Pays from the friend picker's forms with a working connection and compares three places: the row
// in the chat, the message the server holds for the friend, and the form left underneath.
TEST_F(PacketScreens, FromThePickerTheChatSendsWhatWasMade)
{
    // Signed in as the app is: the realtime connection is up before money is sent.
    TOSocketManager::sharedInstance().connect();
    ASSERT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));

    // A transfer: the chat with the friend opens over the form, which keeps what was typed, and
    // sends the type-18 content.
    TONewTransferViewController* transfer = nullptr;
    TOSingleChatViewController* chat = transferFromPicker(QStringLiteral("1.50"), &transfer);
    ASSERT_NE(chat, nullptr);
    // A shared pointer to the same message the chat works on, so a later change of its sendStatus
    // can be seen through it.
    const auto sentTransfer = newestShown(chat);
    EXPECT_EQ(sentTransfer->messageType, QStringLiteral("18"));
    EXPECT_EQ(JSON::objectFromJSONString(sentTransfer->content).toMap().value("amount").toString(), QStringLiteral("1.50"));
    EXPECT_EQ(chat->destId(), 10002);
    EXPECT_EQ(transfer->amountField()->text(), QStringLiteral("1.50"));
    // The form is still in the stack below the chat, and going back would lead to it.
    EXPECT_TRUE(navigation->viewControllers().contains(transfer));
    // 100.00 less 1.50.
    EXPECT_EQ(changeBalance(), QStringLiteral("98.50"));
    // Both the money and the message reach the friend: the server holds it for him, the row
    // shows no failure.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sentTransfer->sendStatus == 1; }, 10000));
    // 10002 is not connected, so the server keeps the message for him. It is looked up by the id
    // the chat gave it, which ties the two ends together.
    const QVariantMap received = waitingMessage(10002, QStringLiteral("18"), sentTransfer->msgId);
    EXPECT_EQ(Values::string(received.value(QStringLiteral("content"))), sentTransfer->content);
    EXPECT_EQ(Values::string(received.value(QStringLiteral("fromId"))), QStringLiteral("10001"));
    testsupport::settle();
    EXPECT_FALSE(newestShowsFailure(chat));
    // The form and the chat of the transfer go before the packet starts, so what is on top later
    // belongs to the packet.
    navigation->popToRootViewController(false);
    testsupport::settle();

    // A red packet the same way: sent, then handed to the chat as type 17.
    auto* packet = new TOSendSingleRedPacketViewController;
    packet->setPreaToId(QStringLiteral("10002"));
    packet->setPushVC(true);
    push(packet);
    packet->moneyTF()->setText(QStringLiteral("2"));
    packet->textFieldTextDidChange();
    testsupport::tap(packet->plugMoneyBtn());
    ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
    // The conversation already has the transfer in it, so waiting for just any message could stop
    // too early. The newest one has to be of type 17.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        chat = dynamic_cast<TOSingleChatViewController*>(navigation->topViewController());
        return newestShown(chat) != nullptr && newestShown(chat)->messageType == QLatin1String("17");
    }, 10000));
    const auto sentPacket = newestShown(chat);
    // The content names a packet on the server, so the message is about something that was paid
    // for.
    EXPECT_FALSE(JSON::objectFromJSONString(sentPacket->content).toMap().value("lypacketId").toString().isEmpty());
    EXPECT_EQ(packet->moneyTF()->text(), QStringLiteral("2"));
    EXPECT_TRUE(navigation->viewControllers().contains(packet));
    ASSERT_TRUE(testsupport::waitUntil([&] { return sentPacket->sendStatus == 1; }, 10000));
    // What waits for the friend is the same text as in the chat row.
    EXPECT_EQ(Values::string(waitingMessage(10002, QStringLiteral("17"), sentPacket->msgId).value(QStringLiteral("content"))),
              sentPacket->content);
    testsupport::settle();
    EXPECT_FALSE(newestShowsFailure(chat));
    testsupport::screenshot(QStringLiteral("redpackets-picker-chat"));
}

// Keeps payment and message apart: the payment is an ordinary request and succeeds, while the
// message needs the realtime connection and fails. Sending again must repeat the message and not
// the payment.
TEST_F(PacketScreens, AMoneyMessageThatFailedIsSentAgainFromItsMark)
{
    // The payment goes through while the realtime connection is down: the row says the message
    // did not go, and a tap on its mark sends it once the connection is back.
    TOSocketManager::sharedInstance().disconnect();
    TOSingleChatViewController* chat = transferFromPicker(QStringLiteral("3"));
    ASSERT_NE(chat, nullptr);
    const auto message = newestShown(chat);
    EXPECT_EQ(changeBalance(), QStringLiteral("97.00"));
    // The status and the mark are waited for together, so the message and the row the user sees
    // have to agree.
    ASSERT_TRUE(testsupport::waitUntil([&] { return message->sendStatus == 0 && newestShowsFailure(chat); }, 10000));
    // Nothing may have reached the server yet, otherwise the tap below would not prove that it
    // sends anything.
    EXPECT_TRUE(waitingMessage(10002, QStringLiteral("18"), message->msgId).isEmpty());

    TOSocketManager::sharedInstance().connect();
    ASSERT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));
    // Finds the row again to get at its mark. The failed message is the newest, so it is the last
    // row.
    const int rows = chat->tableView()->numberOfRowsInSection(0);
    auto* cell = dynamic_cast<TOSingleChatCell*>(chat->tableView()->cellForRowAtIndexPath(IndexPath::forRow(rows - 1, 0)));
    ASSERT_NE(cell, nullptr);
    testsupport::tap(cell->statusImageView);
    ASSERT_TRUE(testsupport::waitUntil([&] { return message->sendStatus == 1; }, 10000));
    // Looked up under the same id as before: the message sent again keeps its identity and does
    // not turn into a second one.
    EXPECT_EQ(Values::string(waitingMessage(10002, QStringLiteral("18"), message->msgId).value(QStringLiteral("content"))),
              message->content);
    // The money moved once.
    EXPECT_EQ(changeBalance(), QStringLiteral("97.00"));
    testsupport::settle();
    EXPECT_FALSE(newestShowsFailure(chat));
}

// Fills the header and the rows straight from a server reply, without the detail screen around
// them, so that odd amounts can be put in easily.
TEST_F(PacketScreens, DetailHeaderAndRowsShowThePacketAndItsGrabs)
{
    const QString me = StringExtension::acquireUserId();
    // A lucky packet of 10 in 3 shares, two of them taken: 3.5 by this user and 2.25 by 10002.
    // That leaves 10 - 5.75 = 4.25, the rest expected in the header's line.
    const QVariantMap dataDic{
        {"redPacket", QVariantMap{{"redPacketType", "1"}, {"redPacketAmount", "10"}, {"redPacketCount", "3"}, {"userId", me},
                                  {"name", "Ann"}, {"redPacketContent", "新年快乐"}}},
        {"redPacketHistory", QVariantList{QVariantMap{{"userId", me}, {"amount", "3.5"}, {"name", "Me"}, {"createTime", "0"}},
                                          QVariantMap{{"userId", "10002"}, {"amount", "2.25"}, {"name", "Grabber"}}}},
        {"time", 30}};
    const TORedPacketModel packet = TORedPacketModel::initWithDataDic(dataDic);
    // Shown on a screen of its own, as a detail screen holds it, with the way back.
    auto* host = new BaseViewController;
    push(host);
    auto* header = new TORedPacketDetailHeaderView(host->view());
    header->viewCreatWithModel(packet);
    // Filled a second time on purpose, so that parts added at each filling would show up twice.
    header->viewCreatWithModel(packet);
    header->show();
    EXPECT_EQ(header->nameLabel()->text(), QStringLiteral("Ann的红包"));
    EXPECT_EQ(header->congratulationsLabel()->text(), QStringLiteral("新年快乐"));
    // The header shows this user's own share, found among the grabs by his id, and not the total
    // of the packet.
    EXPECT_EQ(header->moneyLabel()->text(), QStringLiteral("3.50"));
    EXPECT_EQ(header->hbYUELabel()->text(), QStringLiteral("  已领取2/3个红包,共10.00元,剩余4.25元"));
    // Filled twice, one badge.
    const auto labels = testsupport::findAllByType<Label>(header);
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(), [](Label* l) { return l->text() == QStringLiteral("拼"); }), 1);

    // A one-to-one packet never gets the badge.
    auto* single = new TORedPacketDetailHeaderView(host->view());
    single->viewCreatWithModel(reply_for_single());
    EXPECT_FALSE(single->luckyBadge());

    // Rows: a friend's remark wins over the grab's name; an unknown grabber keeps the grab's name.
    const auto friendRows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(QStringLiteral("10002"));
    ASSERT_FALSE(friendRows.isEmpty());
    const QString remark = friendRows.first()->markName;
    // The second entry, taken by 10002, who is a friend with a row in the local contacts.
    TORedPacketHistory friendGrab = packet.redPacketHistoryArray.at(1);
    friendGrab.sendRedPacketType = QStringLiteral("2");
    TORedPacketDetailUserIncomeTableViewCell row;
    row.viewCreatWithModel(friendGrab);
    // Works with either state of the seeded contact: with a remark the row shows it, without one
    // the name from the grab stays.
    EXPECT_EQ(row.nameLabel()->text(), remark.isEmpty() ? QStringLiteral("Grabber") : remark);
    // The coin's name follows sendRedPacketType. 2 gives this one, and the stranger below, set to
    // 1, gives the other.
    EXPECT_EQ(row.moneyLabel()->text(), QStringLiteral("2.25通币"));
    TORedPacketHistory stranger = friendGrab;
    // No contact has this id, so there is no remark to put in place of the grab's name.
    stranger.userId = QStringLiteral("99999");
    stranger.sendRedPacketType = QStringLiteral("1");
    row.viewCreatWithModel(stranger);
    EXPECT_EQ(row.nameLabel()->text(), QStringLiteral("Grabber"));
    EXPECT_EQ(row.moneyLabel()->text(), QStringLiteral("2.25U币"));
    // A grab that carries no sum of money shows as invalid, in the row and in the header.
    for (const char* amount : {"1e308", "-1", "0.001", "abc"}) {
        TORedPacketHistory odd = stranger;
        odd.amount = QString::fromLatin1(amount);
        row.viewCreatWithModel(odd);
        EXPECT_EQ(row.moneyLabel()->text(), QStringLiteral("金额无效")) << amount;
    }
    QVariantMap oddDic = dataDic;
    // The user's own share becomes unusable while the packet's total stays right.
    oddDic.insert("redPacketHistory", QVariantList{QVariantMap{{"userId", me}, {"amount", "1e308"}, {"name", "Me"}}});
    header->viewCreatWithModel(TORedPacketModel::initWithDataDic(oddDic));
    EXPECT_EQ(header->moneyLabel()->text(), QStringLiteral("金额无效"));
    // The count and the total can still be told, one share of three and 10.00. The rest cannot,
    // since it depends on the broken share.
    EXPECT_EQ(header->hbYUELabel()->text(), QStringLiteral("  已领取1/3个红包,共10.00元,剩余金额无效"));
    testsupport::screenshot(QStringLiteral("redpackets-detail-invalid-amount"));
    // Puts the good packet back into the header, so the last picture shows it in its normal state.
    header->viewCreatWithModel(packet);
    row.hiddenBestBtn(false);
    EXPECT_FALSE(row.bestBtn()->isHidden());

    RedPacketHistoryCell history;
    history.setSendPacketType(2);
    // Holds both sums, 0.5 and 9, to show that the type set before chooses between them: type 2
    // takes "tbnum".
    history.setDic(QVariantMap{{"account", "Bob"}, {"dateline", "2026-01-02 03:04:05"}, {"tbnum", "0.5"}, {"ubnum", "9"}});
    EXPECT_EQ(history.moneyL()->text(), QStringLiteral("0.5通币"));
    EXPECT_EQ(history.timeL()->text(), QStringLiteral("2026-01-02 03:04:05"));
    single->hide();
    testsupport::settle();
    // Hiding one header takes that view away and does not close the screen that holds it.
    EXPECT_EQ(navigation->topViewController(), host);
    EXPECT_GT(navigation->viewControllers().size(), 1);
    testsupport::screenshot(QStringLiteral("redpackets-detail-header"));
}

// Sends the notices along the real path, from the server over the socket to the code page, where
// other tests post them locally.
TEST_F(PacketScreens, NoticesFromTheServerReachTheCodeScreen)
{
    TOSocketManager::sharedInstance().connect();
    ASSERT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));
    auto* code = new CreatQrViewController;
    code->setType(QStringLiteral("0"));
    code->setAmount(QStringLiteral("2.5"));
    push(code);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !code->payload().isEmpty(); }, 10000));
    // Has the server push a message to 10001 as if it came from 10002. Both the request to pay,
    // type 41, and the payment notice, type 39, go this way.
    const auto deliver = [](const char* type, const char* content) {
        s_server->control("POST", "push", QJsonObject{{"userId", 10001},
                                                      {"message", QJsonObject{{"messageType", type}, {"fromType", "1"}, {"fromId", "10002"},
                                                                              {"destId", "10001"}, {"content", content}}}});
    };
    // A request for another amount opens nothing; one for the code's amount opens the payment.
    deliver("41", "9.99");
    // Nothing is expected to happen, so the message gets a fixed time to arrive before the code
    // page is checked.
    testsupport::pump(800);
    EXPECT_EQ(top<CreatQrViewController>(), code);
    deliver("41", "2.50");
    ASSERT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<TranslateMoneyViewController*>(navigation->topViewController()); }, 10000));
    // Leaves the payment screen, so that the next notice finds the code page on top again.
    navigation->popViewController(false);
    testsupport::settle();
    deliver("39", "2.50");
    ReceivePayViewController* page = nullptr;
    // Assigns and tests in one step, which keeps the page found by the last poll for the check
    // below.
    ASSERT_TRUE(testsupport::waitUntil([&] { return (page = dynamic_cast<ReceivePayViewController*>(navigation->topViewController())); }, 10000));
    EXPECT_EQ(page->noticeStr(), QStringLiteral("收款成功"));
}

// Holds an answer, leaves the screens that asked for it, and then lets it come. The three parts
// build on each other: the first makes the conversation row and the transfer, the second opens the
// chat from that row, and the third accepts that transfer as the friend.
TEST_F(PacketScreens, MoneyAnswersThatComeAfterTheUserLeftStillReachTheChat)
{
    TOSocketManager::sharedInstance().connect();
    ASSERT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));
    // Leaves everything above the root while path's answer is held, then lets it come.
    const auto leaveWhileHeld = [&](const QString& path) {
        // The request has to be at the server before the user leaves. Otherwise going back could
        // come before the payment was even sent, which is another case.
        EXPECT_TRUE(testsupport::waitUntil([&] { return heldReplies(path) == 1; }, 10000));
        // Weak pointers, collected before the stack is emptied, so that allGone can later see each
        // screen destroyed without keeping it alive.
        QList<QPointer<ViewController>> left;
        for (ViewController* screen : navigation->viewControllers())
            if (screen != root)
                left << screen;
        navigation->popToRootViewController(false);
        testsupport::settle();
        // Cleared after leaving and before the answer is let go, so any message found later
        // belongs to the late answer.
        testsupport::clearScreenMessages();
        releaseReply(path);
        return left;
    };
    // A screen that waits for an answer may outlive its place in the stack, but it has to go once
    // the answer is dealt with. A pointer that stays set would mean that it was left behind.
    const auto allGone = [](const QList<QPointer<ViewController>>& left) {
        return testsupport::waitUntil([&] {
            return std::all_of(left.begin(), left.end(), [](const QPointer<ViewController>& s) { return s.isNull(); });
        }, 10000);
    };

    // A transfer from the friend picker: the chat it would have opened sends the type-18 message
    // all the same, and the conversation row shows it.
    {
        auto* transfer = new TONewTransferViewController;
        transfer->setPreaToId(QStringLiteral("10002"));
        transfer->setPushVC(true);
        push(transfer);
        ASSERT_TRUE(testsupport::waitUntil([&] { return transfer->money().isValid(); }, 10000));
        transfer->amountField()->setText(QStringLiteral("4"));
        transfer->textFieldTextDidChange();
        // Held before the tap, so the answer cannot come while the password is still being
        // entered.
        holdReply(QStringLiteral("/transfer/createTransfer"));
        testsupport::tap(transfer->confirmButton());
        ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
        const auto left = leaveWhileHeld(QStringLiteral("/transfer/createTransfer"));
        ASSERT_TRUE(testsupport::waitUntil([] { return waitingOfType(10002, "18").size() == 1; }, 10000));
        EXPECT_EQ(JSON::objectFromJSONString(Values::string(waitingOfType(10002, "18").first().value("content")))
                      .toMap().value("amount").toString(),
                  QStringLiteral("4.00"));
        // The 4.00 was paid although the form was gone when the answer came.
        EXPECT_EQ(changeBalance(), QStringLiteral("96.00"));
        const auto stored = newestStored(QStringLiteral("10002"));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->messageType, QStringLiteral("18"));
        EXPECT_TRUE(allGone(left));
        const auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("10000010002"));
        ASSERT_FALSE(rows.isEmpty());
        // The conversation row keeps the type of its last message as a number, while the stored
        // message keeps it as text.
        EXPECT_EQ(rows.first()->messageType, 18);
        EXPECT_EQ(navigation->topViewController(), root) << "nothing was shown after leaving";
    }

    // A red packet from the chat's tools: paid after the chat was left, it still goes into it.
    {
        auto* chat = new TOSingleChatViewController;
        chat->setFromType(1);
        chat->setDestId(10002);
        chat->setName(QStringLiteral("B"));
        // The row exists because the transfer above was written to it. Without that part the query
        // would be empty and there would be no first row to take.
        chat->setPreSession(TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("10000010002")).first());
        push(chat);
        // Opens the form the way the chat's own tool does, so the chat and not the test receives
        // the content when it is paid.
        chat->sendRedPacketFromTool();
        auto* packet = top<TOSendSingleRedPacketViewController>();
        ASSERT_TRUE(packet);
        packet->moneyTF()->setText(QStringLiteral("2"));
        packet->textFieldTextDidChange();
        holdReply(QStringLiteral("/chat/sendUTRedPacket"));
        testsupport::tap(packet->plugMoneyBtn());
        ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
        const auto left = leaveWhileHeld(QStringLiteral("/chat/sendUTRedPacket"));
        // The success is told on whatever screen is up by then, as the form that would have shown
        // it is gone.
        EXPECT_TRUE(toldOnScreen(QStringLiteral("支付成功")));
        ASSERT_TRUE(testsupport::waitUntil([] { return waitingOfType(10002, "17").size() == 1; }, 10000));
        const auto stored = newestStored(QStringLiteral("10002"));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->messageType, QStringLiteral("17"));
        EXPECT_TRUE(allGone(left));
    }

    // The friend accepts the first transfer in his chat and leaves before the answer: the
    // acceptance is told and the chat still gets its type-20 message.
    const QString transId = JSON::objectFromJSONString(Values::string(waitingOfType(10002, "18").first().value("content")))
                                .toMap().value("transId").toString();
    // The connection is bound to the user it was made for. It is closed before the change of user
    // and opened again after it, and 10001 is then offline, so messages to him wait on the server.
    TOSocketManager::sharedInstance().disconnect();
    ASSERT_TRUE(as(QStringLiteral("13800000002")));
    TOSocketManager::sharedInstance().connect();
    ASSERT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));
    {
        ASSERT_NO_FATAL_FAILURE(acceptInChatWith10001(transId));
        const auto left = leaveWhileHeld(QStringLiteral("/transfer/confimTransfer"));
        EXPECT_TRUE(toldOnScreen(QStringLiteral("您已收款成功")));
        ASSERT_TRUE(testsupport::waitUntil([] { return waitingOfType(10001, "20").size() == 1; }, 10000));
        EXPECT_EQ(JSON::objectFromJSONString(Values::string(waitingOfType(10001, "20").first().value("content")))
                      .toMap().value("transId").toString(),
                  transId);
        const auto stored = newestStored(QStringLiteral("10001"));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->messageType, QStringLiteral("20"));
        // 10.00 and the accepted 4.00. The red packet was sent but not opened by this user, so it
        // adds nothing.
        EXPECT_EQ(changeBalance(), QStringLiteral("14.00"));
        EXPECT_TRUE(allGone(left));
        const auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("10000010001"));
        ASSERT_FALSE(rows.isEmpty());
        // The row ends on the acceptance, type 20, so the late answer updated the list too.
        EXPECT_EQ(rows.first()->messageType, 20);
    }
}

// A chat the user left while its transfer acceptance was unanswered is kept only for that answer:
// a message of the peer that comes meanwhile is met as in any chat that is not open (stored,
// counted unread by the conversation list, no read receipt), and the answer still adds its
// type-20 message, written to the conversation row without undoing the count.
TEST_F(PacketScreens, AChatKeptForAnAcceptanceMeetsNewMessagesAsAChatNotOpen)
{
    // Set for a refusal as well, then with an empty value. The wait ends either way, and the check
    // of transId below tells the two apart.
    std::optional<QVariant> made;
    TOMessageManager::tranferToUserWithdestId(QStringLiteral("10002"), QStringLiteral("4"), QString(), md5hex("123456"),
                                              QStringLiteral("10001"), [&](int result, const QVariant& data) {
                                                  made = result == 1 ? data : QVariant();
                                              });
    ASSERT_TRUE(testsupport::waitUntil([&] { return made.has_value(); }, 10000));
    const QString transId = made->toMap().value(QStringLiteral("id")).toString();
    ASSERT_FALSE(transId.isEmpty());

    ASSERT_TRUE(as(QStringLiteral("13800000002")));
    TOSocketManager::sharedInstance().connect();
    ASSERT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));
    const QString session = QStringLiteral("10000010001");
    // The conversation list lies under the chat and stays alive throughout. It does the counting
    // of unread messages for chats that are not open.
    auto* list = new TOMessageViewController;
    push(list);
    TOSingleChatViewController* chat = nullptr;
    ASSERT_NO_FATAL_FAILURE(acceptInChatWith10001(transId, &chat));
    // Makes sure the acceptance is on its way before the chat is left, since it is the reason for
    // the chat to be kept.
    ASSERT_TRUE(testsupport::waitUntil([&] { return heldReplies(QStringLiteral("/transfer/confimTransfer")) == 1; }, 10000));
    // The chat holds a message of the user's own.
    const auto typed = chat->creatMessageFrameModel(QStringLiteral("在吗"), 0, 2);
    ASSERT_TRUE(typed);
    // Waits until the user's own message is out, so that nothing else of this chat is still being
    // sent when it is left.
    ASSERT_TRUE(testsupport::waitUntil([&] { return typed->sendStatus == 1; }, 10000));

    // Back to the conversation list: the chat is kept, out of sight, and writes its conversation
    // row only when it goes.
    QPointer<TOSingleChatViewController> kept(chat);
    // Goes back just to the list and not to the root, as the list is needed to receive the peer's
    // message.
    navigation->popToViewController(list, false);
    testsupport::settle();
    // Still alive although it is no longer in the stack. The next line shows that it knows it has
    // been left.
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->isReleased());
    // No row for the session yet. The one found at the end was therefore written when the chat
    // went, after the peer's message had been counted.
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(session).isEmpty());

    // Chosen here, so the message can be looked for in the local store by its id once it arrives.
    const QString msgId = StringExtension::createUUID();
    s_server->control("POST", "push", QJsonObject{{"userId", 10002},
                                                  {"message", QJsonObject{{"fromId", 10001}, {"destId", "10002"}, {"fromType", "1"},
                                                                          {"messageType", "2"}, {"content", "还在吗"},
                                                                          {"msgId", msgId}}}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(msgId); }, 10000));
    // Stored and counted are two steps, so the count gets a wait of its own.
    EXPECT_TRUE(testsupport::waitUntil([&] { return TOSQDBMessageDataModel::sharedInstance()->getNumberFromDataBase(session) == 1; }, 5000));

    testsupport::clearScreenMessages();
    releaseReply(QStringLiteral("/transfer/confimTransfer"));
    EXPECT_TRUE(toldOnScreen(QStringLiteral("您已收款成功")));
    // The acceptance goes out on the same socket after anything the chat sent before it.
    ASSERT_TRUE(testsupport::waitUntil([] { return waitingOfType(10001, "20").size() == 1; }, 10000));
    EXPECT_TRUE(waitingOfType(10001, "33").isEmpty()) << "a read receipt for a message nobody saw";
    // With its one answer dealt with, the kept chat has to be destroyed.
    EXPECT_TRUE(testsupport::waitUntil([&] { return kept.isNull(); }, 10000));
    const auto stored = newestStored(QStringLiteral("10001"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->messageType, QStringLiteral("20"));
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(session);
    ASSERT_FALSE(rows.isEmpty());
    // The last message is the acceptance, and the next line finds the count still at 1. Writing
    // the row must not set the count back to zero, as leaving an open chat might.
    EXPECT_EQ(rows.first()->messageType, 20);
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->getNumberFromDataBase(session), 1) << "the peer's message is still unread";
    // The late answer opened nothing over the list the user went back to.
    EXPECT_EQ(navigation->topViewController(), list);
}

// Uses user 10003, who has no pay password, and signs in as the login does, so the form works with
// the account data a real start would leave. The password is then set within the same session,
// with the form still open below.
TEST_F(PacketScreens, TransferAsksForAPayPasswordOnlyWhileTheUserHasNone)
{
    // Signed in as the login leaves it: a user with change and no pay password on the server.
    control("state", QJsonObject{{"change", QJsonObject{{"10003", "50"}}}});
    const auto outcome = signIn(QStringLiteral("13800000003"));
    ASSERT_TRUE(outcome && outcome->result == 1);
    ASSERT_EQ(TOAccountModel::myself().payInfo, QString(QLatin1String("")));
    auto* transfer = new TONewTransferViewController;
    transfer->setPreaToId(QStringLiteral("10001"));
    transfer->returnTransferModel([](const QString&) {});
    push(transfer);
    ASSERT_TRUE(testsupport::waitUntil([&] { return transfer->money().isValid(); }, 10000));
    transfer->amountField()->setText(QStringLiteral("5"));
    transfer->textFieldTextDidChange();
    // A sheet that is on its way out can still be found in the window for a moment. It does not
    // count, nor does one without an input view.
    const auto sheetUp = [] {
        testsupport::settle();
        for (ZPTradeView* sheet : testsupport::findAllByType<ZPTradeView>(Window::keyWindow()))
            if (sheet->inputView() && !sheet->isLeaving())
                return true;
        return false;
    };
    testsupport::tap(transfer->confirmButton());
    EXPECT_TRUE(toldOnScreen(QStringLiteral("请先设置支付密码")));
    // The confirm ends with the hint and no sheet opens, as there is no password it could check.
    EXPECT_FALSE(sheetUp());

    // Set later on the pay-password screen: the next confirm asks for it.
    auto* set = new SetPayCodeVC;
    push(set);
    // With no password set yet, the screen has to be in its first-time mode, where the two new
    // entries are enough.
    ASSERT_FALSE(set->isChangeMode());
    set->textF1()->setText(QStringLiteral("112233"));
    set->textF2()->setText(QStringLiteral("112233"));
    testsupport::tap(set->setBtn());
    ASSERT_TRUE(toldOnScreen(QStringLiteral("您已成功设置支付密码")));
    // The screen closes by itself after the success, and the same form comes back with the 5 still
    // typed.
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigation->topViewController() == transfer; }, 5000));
    // The hint from the first confirm is still on record. Without this, the last check would find
    // it and fail.
    testsupport::clearScreenMessages();
    testsupport::tap(transfer->confirmButton());
    // The form was made before the password existed, so it has to look at the account again at
    // each confirm and not keep what it saw when it was opened.
    EXPECT_TRUE(sheetUp());
    EXPECT_FALSE(testsupport::screenMessages().contains(QStringLiteral("请先设置支付密码")));
}

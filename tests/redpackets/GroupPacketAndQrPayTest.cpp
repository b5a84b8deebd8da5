/*
 * Drives the red-packet, QR-code payment and transfer screens against a controllable test server,
 * and checks what a screen shows together with the request it sent and the balances that result.
 * The usual path is: sign in, build a screen, push it on the shared navigation stack, press its
 * button, type the pay password into the sheet, then wait for a toast or for the next page.
 * Helpers of the fixture read balances and undelivered messages back from the server, so a
 * screen's own claim of success is not taken as proof. The signed-in account, the navigation
 * stack, the user defaults and the notification centre are shared state: after a switch of account
 * the same helpers speak for the new user. Replies arrive asynchronously, so a result has to be
 * waited for before it is compared.
 */
#include "PaymentSuite.h"
#include "PixelCheck.h"
#include "ScreenMessages.h"
#include "ServerSuite.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/BaseViewController.h"
#include "chat/TOGroupChatViewController.h"
#include "groups/TOGroupInfoModel.h"
#include "messaging/TOMessageListModel.h"
#include "app/JSON.h"
#include "app/RCDNavigationViewController.h"
#include "app/StringMd5.h"
#include "app/TOShowBalanceNotEnoughView.h"
#include "app/TOShowLoding.h"
#include "messaging/TOMessageModel.h"
#include "net/NetIntegration.h"
#include "net/TOBusinessManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RateLimitedLog.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Pasteboard.h"
#include "redpackets/GetRedPacketSucVC.h"
#include "redpackets/ReceivePayViewController.h"
#include "redpackets/ReceivedRedPacket.h"
#include "redpackets/TONewTransferViewController.h"
#include "redpackets/TOPayOrReceiveMoneyViewController.h"
#include "redpackets/TORedPacketDetailUserIncomeTableViewCell.h"
#include "redpackets/TORedPacketDetailViewController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "contacts/TOContactsModel.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "redpackets/TORedPacketRecordHeaderView.h"
#include "redpackets/TORedPacketRecordViewController.h"
#include "redpackets/TOSendGroupRedPacketViewController.h"
#include "redpackets/TOTheTransferResultView.h"
#include "redpackets/TranslateMoneyViewController.h"
#include "redpackets/ZZTextViewController.h"
#include "wallet/TONewWalletCheckIdentityViewController.h"
#include "wallet/TORedPacketTypeChooseViewController.h"
#include "wallet/ZPTradeView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <optional>

namespace {

// In these tests A is user 10001, who signs in with the first phone number and pays with 123456; B
// is user 10002, with the second number and 654321. A's change balance starts at 100.00, and the
// sums checked below put B's at 10.00. The figures expected in the tests rest on these starting
// values.
class GroupPacketAndQrPay : public PaymentSuite {
protected:
    // The order matters: the server is emptied before the users are seeded, the sign-in needs a
    // seeded user, and the screens pushed later need both the account and the stack. An assertion
    // that fails here ends the set-up, and the test body is then not run.
    void SetUp() override
    {
        // A fatal assertion inside a helper returns from that helper alone. The wrapper passes the
        // failure on, so set-up does not go on with a server that was not reset.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        seedUsers();
        ASSERT_TRUE(as(QStringLiteral("13800000001")));
        showStack();
        // The app's bars are opaque: screens start below them.
        navigation->navigationBar()->setTranslucent(false);
    }

    // Finds the pay-password sheet a user could type into now, or null when there is none. Pending
    // work is settled first, so a sheet the last press asked for has had its chance to appear. The
    // tests use the null result as proof that a guard stopped the payment before the password was
    // asked for.
    static ZPTradeView* sheetUp()
    {
        testsupport::settle();
        const auto sheets = testsupport::findAllByType<ZPTradeView>(Window::keyWindow());
        // A sheet on its way out can still be in the window's widget tree. Without the test for
        // leaving, the sheet just confirmed could be taken for a second one, and the checks that
        // expect null would fail.
        for (ZPTradeView* sheet : sheets)
            if (sheet->inputView() && !sheet->isLeaving() && testsupport::isShown(sheet))
                return sheet;
        return nullptr;
    }

    // Types the password into the sheet and confirms it. It uses fatal assertions, so it returns
    // void, and callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well when no sheet comes up.
    static void enterPayPassword(const QString& digits)
    {
        ZPTradeView* sheet = nullptr;
        // The condition also stores the sheet it found, so the pointer used below is the one that
        // ended the wait. If five seconds pass without a sheet, the assertion returns before the
        // null pointer is used.
        ASSERT_TRUE(testsupport::waitUntil([&] { return (sheet = sheetUp()) != nullptr; }, 5000));
        for (const QChar digit : digits)
            sheet->inputView()->responsder()->insertText(QString(digit));
        testsupport::settle();
        sheet->inputView()->okBtn()->sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
        testsupport::settle();
    }

    static QStringList toasts() { return testsupport::toastTexts(); }

    // Makes the asynchronous POST look synchronous by running the event loop until one of the two
    // callbacks has filled the result. A failed request and a timeout both come back as an invalid
    // QVariant, which the toMap and value chains of the callers read as an empty map. A caller
    // that must tell a failure from an empty answer has to check the reply code.
    static QVariant post(const QString& path, const QVariantMap& fields)
    {
        // The optional separates "no callback yet" from "answered with an invalid value"; a plain
        // QVariant could not, and a failed request would then wait out the full ten seconds.
        std::optional<QVariant> out;
        TOBusinessManager::POST(path, fields, {}, [&](HttpOperation&, const QVariant& reply) { out = reply; },
                                [&](HttpOperation&, const HttpError&) { out = QVariant(); });
        testsupport::waitUntil([&] { return out.has_value(); }, 10000);
        return out.value_or(QVariant());
    }

    // {U币, 通币} of the signed-in user, in hundredths.
    static std::pair<qint64, qint64> coins()
    {
        const QVariantMap data = post(QStringLiteral("/chat/getBalance"),
                                      {{"lyToken", UserDefaults::standard().stringForKey(QStringLiteral("lyToken"))}})
                                     .toMap().value("data").toMap().value("lyData").toMap();
        // Rounding is needed because decimal amounts are inexact as doubles: 0.29 * 100 is
        // slightly below 29, and cutting it off would give 28. Whole hundredths can be compared
        // exactly, so 1.50 becomes 150. A field absent from the reply counts as 0.
        return {qRound64(data.value("balance").toDouble() * 100), qRound64(data.value("balance_tb").toDouble() * 100)};
    }

    // The change balance, a separate account from the two coins, is kept as the server's text.
    // Comparisons are therefore by characters: "1.20" and "1.2" would differ.
    static QString change() { return Values::string(post(QStringLiteral("/wallet/getBalance"), {}).toMap().value("data")); }

    // Asks the server's control channel, not the app's API, so the messages waiting for a user can
    // be read whoever is signed in.
    static QJsonArray pending(int userId)
    {
        return s_server->control("GET", QStringLiteral("pending?userId=%1").arg(userId)).toObject().value("messages").toArray();
    }

    // Keeps the order of the server's list, so last() on the result is the last matching message
    // in that list. The type is compared as a string, so a message whose type is not a JSON string
    // does not match.
    static QList<QJsonObject> pendingOfType(int userId, const char* type)
    {
        QList<QJsonObject> out;
        for (const QJsonValue& m : pending(userId))
            if (m.toObject().value("messageType").toString() == QLatin1String(type))
                out << m.toObject();
        return out;
    }

};

// Runs one packet through its whole life for each row: A sends it, both of A's balances are
// checked, B opens it, a second opening is refused, and the result screen is built from the
// server's own data.
TEST_F(GroupPacketAndQrPay, GroupPacketsOfEachCoinAndKindAreSentOnceAndOpenedOnce)
{
    // The total is what A must lose, in hundredths. For a lucky packet the typed amount is the
    // whole sum: 1.50 for two people costs 150. For a normal packet it is the share of one person:
    // 0.5 times 2 costs 100, and 0.25 times 2 costs 50.
    const struct {
        int coin;
        bool lucky;
        const char* count;
        const char* amount;
        qint64 total;
        bool fromPicker;
    } cases[] = {{1, true, "2", "1.50", 150, false}, {1, false, "2", "0.5", 100, true}, {2, true, "2", "1", 100, false}, {2, false, "2", "0.25", 50, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coin << (c.lucky ? " lucky " : " normal ") << c.amount);
        // Each round ends signed in as B, so the next one has to return to A before it reads the
        // starting balances or builds the sending screen.
        ASSERT_TRUE(as(QStringLiteral("13800000001")));
        const auto before = coins();
        auto* screen = new TOSendGroupRedPacketViewController;
        screen->setPreaToId(QStringLiteral("20001"));
        screen->setUBi(QStringLiteral("100"));
        screen->setTongBi(QStringLiteral("5"));
        // The two ways into the form: with the push flag set, or with a callback to receive the
        // packet. Either way the screen has to leave the stack at the root after a successful
        // send, which the wait further down checks.
        if (c.fromPicker)
            screen->setPushVC(true);
        else
            screen->returnRedPacket([](const QString&) {});
        push(screen);
        if (c.coin == 2)
            testsupport::tap(screen->tongBiBtn());
        EXPECT_EQ(screen->moneyType(), c.coin);
        TOSendGroupRedPacketView* form = screen->sendGroupRedPacketView();
        // The kind button toggles between 1 (lucky) and 2 (normal), so it is pressed only when the
        // form is not yet on the wanted kind; an unconditional press would turn a correct form
        // into the wrong one.
        if (form->packetKind() != (c.lucky ? 1 : 2))
            form->tapChangeHBTypeBtn();
        form->redPacketCountTF()->setText(QString::fromUtf8(c.count));
        form->totalMoenyTF()->setText(QString::fromUtf8(c.amount));
        form->checkText();
        testsupport::screenshot(QStringLiteral("redpackets-group-send-%1-%2").arg(c.coin).arg(c.lucky ? "lucky" : "normal"));
        form->tapSendHBButton();
        ASSERT_NE(sheetUp(), nullptr);
        testsupport::screenshot(QStringLiteral("redpackets-group-send-sheet"));
        ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
        // A second press while the send waits opens no second sheet.
        form->tapSendHBButton();
        EXPECT_EQ(sheetUp(), nullptr);
        ASSERT_TRUE(testsupport::waitUntil([&] { return navigation->topViewController() == root; }, 10000));
        // The sender reads the success, which the next requests leave up for its time; it is
        // gone before the other phone is looked at.
        EXPECT_TRUE(testsupport::waitUntil([] { return toasts().contains(QStringLiteral("发送红包成功")); }, 3000));
        const auto after = coins();
        EXPECT_TRUE(toasts().contains(QStringLiteral("发送红包成功")));
        EXPECT_TRUE(testsupport::waitForToastsGone());
        // The sender loses coins, hence before minus after. The coin that was not chosen must not
        // move at all: this catches a send that debits the wrong one of the two balances.
        EXPECT_EQ((c.coin == 1 ? before.first - after.first : before.second - after.second), c.total);
        EXPECT_EQ((c.coin == 1 ? before.second - after.second : before.first - after.first), 0);
        // The request carries the fields its call names, and nothing else.
        const QVariantMap sent = lastFields(QStringLiteral("/chat/sendUTRedPacket"));
        // QVariantMap keeps its keys sorted, so the expected list is in sorted order and not in
        // the order the request was built. A field added to the request has to be inserted here at
        // its sorted place.
        EXPECT_EQ(QStringList(sent.keys()), (QStringList{"content", "destId", "destType", "lytoken", "money", "num", "pay_password",
                                                          "redPacketType", "sendPacketType", "userId"}));
        EXPECT_EQ(sent.value("sendPacketType").toString(), QString::number(c.coin));

        // B finds the packet in the group and opens it once; the chat would push the result.
        const QList<QJsonObject> posted = pendingOfType(10002, "17");
        // Rounds before this one posted packets to the same user too, so the last of the list is
        // taken. The message's content is itself JSON text and needs a second parse to reach the
        // packet's id.
        ASSERT_FALSE(posted.isEmpty());
        const QVariantMap content = JSON::objectFromJSONString(posted.last().value("content").toString()).toMap();
        const QString packetId = Values::string(content.value("lyRedPacketId"));
        // From here on the token in the user defaults is B's, so coins() and the requests below
        // act for B without being told so.
        ASSERT_TRUE(as(QStringLiteral("13800000002")));
        const auto bBefore = coins();
        const QVariant opened = post(QStringLiteral("/chat/openUTRedPacket"),
                                     {{"lyredPacketId", packetId}, {"lytoken", UserDefaults::standard().stringForKey("lyToken")}});
        ASSERT_EQ(TOBusinessManager::replyCode(opened), 1);
        const QString share = Values::string(opened.toMap().value("data").toMap().value("data").toMap().value("amount"));
        // The same request repeated: reply code 1 was the successful opening, and 0 is the
        // refusal. The balance is read only after both calls, so a second credit would show up in
        // the difference.
        EXPECT_EQ(TOBusinessManager::replyCode(post(QStringLiteral("/chat/openUTRedPacket"),
                                                     {{"lyredPacketId", packetId}, {"lytoken", UserDefaults::standard().stringForKey("lyToken")}})),
                  0);
        const auto bAfter = coins();
        // Compared with the share the server reported, not with a fixed number, because one check
        // then serves lucky and normal packets. Opening adds coins, so the difference is after
        // minus before, the reverse of the sender's.
        EXPECT_EQ((c.coin == 1 ? bAfter.first - bBefore.first : bAfter.second - bBefore.second), qRound64(share.toDouble() * 100));
        const QVariantList records = post(QStringLiteral("/chat/getRedPacketStatus"),
                                          {{"lyRedPacketId", packetId}, {"lytoken", UserDefaults::standard().stringForKey("lyToken")}})
                                         .toMap().value("data").toMap().value("data").toMap().value("packetInfo").toList();
        // The result screen is fed by hand with what a chat would know: the sender 10001, the
        // group 20001, the packet's content and the list of receivers. All of it is set before the
        // push, since the header is checked as soon as the screen is up.
        auto message = std::make_shared<TOMessageModel>();
        message->fromId = QStringLiteral("10001");
        message->destId = QStringLiteral("20001");
        auto* result = new GetRedPacketSucVC;
        result->setPacketInfo(records);
        result->setGetMoneyNum(share);
        result->setSendPacketType(content.value("sendPacketType"));
        result->setRepacketDic(content);
        result->setMessage(message);
        result->setIsGroup(true);
        push(result);
        EXPECT_EQ(result->title(), c.coin == 1 ? QStringLiteral("U币红包") : QStringLiteral("通币红包"));
        EXPECT_EQ(result->header().moneyAmount->text(), share);
        EXPECT_EQ(result->tableView()->numberOfSections(), 1);
        // The sender's name may arrive after the screen is shown, and an empty label means it has
        // not come yet. Comparing at once would depend on timing.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !result->header().fromL->text().isEmpty(); }, 10000));
        EXPECT_EQ(result->header().fromL->text(), QStringLiteral("陈安娜的%1币红包").arg(c.coin == 1 ? "U" : "通"));
        testsupport::screenshot(QStringLiteral("redpackets-group-opened-%1").arg(c.coin));
        // The note keeps its blue and is read on the header picture's pale band, below the red.
        const QColor band = testsupport::checkPixels(result->header().describeL).background;
        EXPECT_GT(band.lightness(), 200) << band.name().toStdString();
        EXPECT_TRUE(testsupport::standsOut(result->header().describeL));
        const QColor note = testsupport::inkColor(result->header().describeL);
        // "Blue" here means that the blue channel of the text's ink exceeds the red one by more
        // than 60; the message prints the colour found when that fails.
        EXPECT_GT(note.blue(), note.red() + 60) << note.name().toStdString();
        EXPECT_TRUE(testsupport::standsOut(result->header().fromL));
        // Each round must start with the root on top. Otherwise the next round would push onto
        // this result screen and the stack would grow from packet to packet.
        navigation->popToRootViewController(false);
        testsupport::settle();
    }
}

// The form's size line is read from the group members stored on the device, so the test writes
// three rows for one group and none for the other, and expects "3" and a hidden line.
TEST_F(GroupPacketAndQrPay, GroupFormShowsTheGroupSizeTheDeviceKnows)
{
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    // Rows left in the local store by other tests would change the count, so both groups are
    // emptied first. Only the first gets members again; 29999 stays the group without any.
    groups.deleteGroupMemberDataBaseWithGroupId(QStringLiteral("20001"));
    groups.deleteGroupMemberDataBaseWithGroupId(QStringLiteral("29999"));
    groups.initGroupMemberTabel(QStringLiteral("20001"));
    for (const char* id : {"10001", "10002", "10003"}) {
        TOContactsModel member;
        member.contactId = QString::fromLatin1(id);
        member.nickName = QStringLiteral("成员%1").arg(QString::fromLatin1(id));
        groups.upDataToGroupMemberDataBaseWithContactModel(member, QStringLiteral("20001"));
    }
    // Opened from the group chat's tool once the chat has the balances: the form shows the
    // group's size and the U币 balance.
    auto* chat = new TOGroupChatViewController;
    TOGroupInfoModel info;
    info.groupName = QStringLiteral("三人组");
    info.groupId = QStringLiteral("20001");
    chat->setGroupInfo(info);
    auto session = std::make_shared<TOMessageListModel>();
    session->fromType = QStringLiteral("2");
    session->destId = info.groupId;
    session->name = info.groupName;
    // The session id is the text "200000" followed by the group id, here "20000020001". The
    // session and the group info must name the same group, because the form opened from the chat
    // looks up its size by that id.
    session->sessionId = QStringLiteral("200000") + info.groupId;
    chat->setPreSession(session);
    navigation->pushViewController(chat, false);
    testsupport::settle();
    // An empty text means the balance has not come back yet. Opening the form earlier could hand
    // it that empty text, and the check for "U币余额:100" would fail.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !chat->uBi().isEmpty(); }, 10000));
    chat->sendRedPacketFromTool();
    testsupport::settle();
    // The cast gives null when the tool opened no screen or one of another type, and the next
    // assertion stops the test before the pointer is used.
    auto* screen = dynamic_cast<TOSendGroupRedPacketViewController*>(navigation->topViewController());
    ASSERT_NE(screen, nullptr);
    Label* line = screen->sendGroupRedPacketView()->groupAllPeopleLabel();
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("  本群总3 人"));
    Label* balance = screen->sendGroupRedPacketView()->moneyLeftL();
    EXPECT_EQ(balance->text(), QStringLiteral("U币余额:100"));
    EXPECT_TRUE(testsupport::standsOut(balance));
    testsupport::screenshot(QStringLiteral("redpackets-group-send-size"));
    navigation->popToRootViewController(false);
    testsupport::settle();

    // A group the device holds no members of shows no size.
    screen = new TOSendGroupRedPacketViewController;
    screen->setPreaToId(QStringLiteral("29999"));
    push(screen);
    EXPECT_FALSE(screen->sendGroupRedPacketView()->groupAllPeopleLabel()->isVisible());
}

// Goes through the ways a send can end without a packet, then one success. The screen's send
// handler is called directly with a ready model, so the checks made here are those that come after
// the form's own input fields.
TEST_F(GroupPacketAndQrPay, GroupPacketGuardsAndReplies)
{
    // No pay password: a toast and no sheet.
    ASSERT_TRUE(as(QStringLiteral("13800000001"), false));
    auto* screen = new TOSendGroupRedPacketViewController;
    screen->setPreaToId(QStringLiteral("20001"));
    push(screen);
    screen->tapSendGroupRedPacketViewBtn(TORedPacketModel::initWithDic({{"redPacketAmount", "1"}, {"redPacketCount", "1"}, {"redPacketType", "1"}}));
    EXPECT_EQ(sheetUp(), nullptr);
    EXPECT_TRUE(toasts().contains(QStringLiteral("请先设置支付密码")));

    // A refusal keeps the screen; a wrong password moves nothing.
    ASSERT_TRUE(as(QStringLiteral("13800000001")));
    const auto before = coins();
    // Two different refusals with one toast: the first row has a wrong password and an amount that
    // A could pay, the second the right password and 500 coins against a balance of 100.
    const struct {
        const char* password;
        const char* amount;
        const char* toast;
    } replies[] = {{"111111", "1", "发送红包失败"}, {"123456", "500", "发送红包失败"}};
    for (const auto& r : replies) {
        screen->tapSendGroupRedPacketViewBtn(
            TORedPacketModel::initWithDic({{"redPacketAmount", r.amount}, {"redPacketCount", "1"}, {"redPacketType", "1"}}));
        ASSERT_NO_FATAL_FAILURE(enterPayPassword(QString::fromUtf8(r.password)));
        ASSERT_TRUE(testsupport::waitUntil([&] { return toasts().contains(QString::fromUtf8(r.toast)); }, 10000)) << r.amount;
        // The toast may appear before the send has fully ended. A press while one is still running
        // opens no sheet, so the next row has to wait for this flag or it would fail when the
        // password is typed.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isSending(); }, 10000));
        EXPECT_EQ(navigation->topViewController(), screen);
    }
    EXPECT_EQ(coins(), before);

    // Success with the kind chooser on the stack goes back past the chooser.
    navigation->popToRootViewController(false);
    // The stack is now root, chooser, form. A send that merely popped its own screen would leave
    // the chooser on top, and the wait for the root below would run out.
    auto* chooser = new TORedPacketTypeChooseViewController;
    push(chooser);
    screen = new TOSendGroupRedPacketViewController;
    screen->setPreaToId(QStringLiteral("20001"));
    push(screen);
    screen->tapSendGroupRedPacketViewBtn(TORedPacketModel::initWithDic({{"redPacketAmount", "1"}, {"redPacketCount", "1"}, {"redPacketType", "1"}}));
    ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigation->topViewController() == root; }, 10000));
    // The only packet that went through cost 1 coin, which is 100 hundredths. The starting value
    // was taken before the two refused sends, so this also confirms that they cost nothing.
    EXPECT_EQ(coins().first, before.first - 100);
}

// A group packet whose request gets no good answer says "网络连接失败", keeps the screen and
// moves no coins.
TEST_F(GroupPacketAndQrPay, GroupPacketWithoutAnAnswerSaysTheNetworkFailed)
{
    ASSERT_TRUE(as(QStringLiteral("13800000001")));
    const auto before = coins();
    auto* screen = new TOSendGroupRedPacketViewController;
    screen->setPreaToId(QStringLiteral("20001"));
    push(screen);
    // One row closes the connection without an answer, the other answers with HTTP status 502. The
    // user has to see the same toast for both, and the app must not take either for a sent packet.
    const struct {
        const char* what;
        QJsonObject reply;
    } failures[] = {{"connection dropped", QJsonObject{{"drop", true}}}, {"server error", QJsonObject{{"status", 502}}}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        // The row is copied so that the path can be added to it. The failure is armed just before
        // the send, so that it meets this request and not one made while signing in or reading the
        // balances.
        QJsonObject armed = f.reply;
        armed.insert("path", "/chat/sendUTRedPacket");
        s_server->control("POST", "failNext", armed);
        screen->tapSendGroupRedPacketViewBtn(
            TORedPacketModel::initWithDic({{"redPacketAmount", "1"}, {"redPacketCount", "1"}, {"redPacketType", "1"}}));
        ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return toasts().contains(QStringLiteral("网络连接失败")); }, 10000));
        testsupport::screenshot(QStringLiteral("redpackets_group_packet_no_network"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isSending(); }, 10000));
        EXPECT_EQ(navigation->topViewController(), screen);
        EXPECT_FALSE(toasts().contains(QStringLiteral("发送红包成功")));
        // Both rows expect the same text. Without this pause the second round could find the first
        // round's toast still on screen and pass without having shown its own. The result is not
        // checked, as it only clears the way.
        testsupport::waitUntil([] { return toasts().isEmpty(); }, 4000);
    }
    EXPECT_EQ(coins(), before);
}

// Feeds the scanner's result screen texts that fail one rule each, and expects the text itself
// with no pay button. It then checks the layout and the copy action of that plain view.
TEST_F(GroupPacketAndQrPay, ScannedTextsThatAreNoWellFormedCodeGetThePlainView)
{
    // In order: no known prefix, no JSON after the prefix, JSON that is a list and not an object,
    // an unknown prefix, a negative amount, an amount that is no number, a payee id with other
    // characters in it, no payee id, the signed-in user's own id as payee, and a payer id that is
    // no number. A row must break just one rule, or it no longer shows which check caught it.
    const char* texts[] = {
        "x", "hello world", "c_not json", "c_[1,2]", "e_{\"qrcodeType\":1,\"amount\":\"1\",\"receiptId\":\"10002\"}",
        "c_{\"qrcodeType\":1,\"amount\":\"-1\",\"receiptId\":\"10002\"}",
        "c_{\"qrcodeType\":1,\"amount\":\"abc\",\"receiptId\":\"10002\"}",
        "c_{\"qrcodeType\":1,\"amount\":\"1\",\"receiptId\":\"10002; drop\"}",
        "c_{\"qrcodeType\":1,\"amount\":\"1\"}",
        "c_{\"qrcodeType\":1,\"amount\":\"1\",\"receiptId\":\"10001\"}",
        "d_{\"qrcodeType\":2,\"amount\":\"1\",\"paymentId\":\"abc\"}",
    };
    for (const char* t : texts) {
        auto* screen = new ZZTextViewController;
        screen->setContentStr(QString::fromUtf8(t));
        push(screen);
        EXPECT_FALSE(screen->isPaymentCode()) << t;
        EXPECT_EQ(screen->title(), QStringLiteral("扫描结果")) << t;
        ASSERT_TRUE(screen->textView()) << t;
        EXPECT_EQ(screen->textView()->text(), QString::fromUtf8(t));
        EXPECT_FALSE(screen->conmmitBtn()) << t;
        if (QByteArray(t) == "hello world")
            testsupport::screenshot(QStringLiteral("redpackets-scan-plain-text"));
        navigation->popToRootViewController(false);
        testsupport::settle();
    }
    // A plain screen of the platform (no base-screen hooks) below the app's opaque bar: the text
    // starts 64 points below the view's top, on white, and reaches its other edges.
    auto* screen = new ZZTextViewController;
    screen->setContentStr(QStringLiteral("c_xyz"));
    push(screen);
    EXPECT_FALSE(dynamic_cast<BaseViewController*>(screen));
    QWidget* bar = navigation->navigationBar();
    // Both rectangles are converted with the same null target, so they share one coordinate system
    // and can be compared. QRectF's bottom is top plus height, without the one-pixel offset of
    // QRect, so 64 is the exact gap between the bar and the text.
    const double barBottom = Geometry::convertRect(Geometry::bounds(bar), bar, nullptr).bottom();
    const QRectF text = Geometry::convertRect(Geometry::bounds(screen->textView()), screen->textView(), nullptr);
    EXPECT_DOUBLE_EQ(text.top(), barBottom + 64);
    EXPECT_DOUBLE_EQ(text.left(), 0);
    EXPECT_DOUBLE_EQ(text.width(), Screen::kWidth);
    EXPECT_DOUBLE_EQ(text.bottom(), Screen::kHeight);
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("c_xyz")));
    testsupport::screenshot(QStringLiteral("redpackets-scan-plain-text-top"));
    screen->copyAllData();
    EXPECT_EQ(Pasteboard::general().string(), QStringLiteral("c_xyz"));
    // The success HUD says so, and later HUDs take the gradient mask.
    const QList<ProgressHUD*> huds = ProgressHUD::allIn(screen->view());
    ASSERT_EQ(huds.size(), 1);
    EXPECT_EQ(huds.first()->mode(), ProgressHUD::Mode::Success);
    EXPECT_EQ(huds.first()->labelText(), QStringLiteral("复制成功"));
    EXPECT_TRUE(huds.first()->isShown());
    testsupport::screenshot(QStringLiteral("redpackets-scan-copied"));
    EXPECT_EQ(ProgressHUD::defaultMask(), ProgressHUD::Mask::Gradient);
    ProgressHUD later(screen->view());
    EXPECT_EQ(later.mask(), ProgressHUD::Mask::Gradient);
    // The default mask is static and outlives this test. It is set to Clear at the end, or HUDs
    // made by tests that run later in the same process would start with the gradient.
    ProgressHUD::setDefaultMask(ProgressHUD::Mask::Clear);
}

// Follows one receipt code from its creation by A to its payment by B, including the notice that
// waits for A. The same code is then used for a wrong password and for an account without a pay
// password.
TEST_F(GroupPacketAndQrPay, ReceiptCodeIsPaidOnceAndThePayeeHearsOfIt)
{
    // A's receipt code, read by B.
    const QVariantMap receipt = post(QStringLiteral("/transfer/createReceipt"), {{"amount", "8.8"}, {"userId", "10001"}}).toMap().value("data").toMap();
    // The code is the prefix "c_" followed by the server's own receipt as JSON, so the test scans
    // what the server issued and not a hand-written copy. It has to be made while A is signed in,
    // before the switch to B.
    const QString code = QStringLiteral("c_") + JSON::stringWithObject(receipt);
    ASSERT_TRUE(as(QStringLiteral("13800000002")));
    auto* screen = new ZZTextViewController;
    screen->setContentStr(code);
    push(screen);
    ASSERT_TRUE(screen->isPaymentCode());
    EXPECT_EQ(screen->title(), QStringLiteral("付款"));
    EXPECT_EQ(screen->panel().actionLabel->text(), QStringLiteral("付款"));
    EXPECT_EQ(screen->panel().amountLabel->text(), QStringLiteral("¥8.80"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->panel().nameLabel->text().isEmpty(); }, 10000));
    EXPECT_EQ(screen->panel().nameLabel->text(), QStringLiteral("陈安娜"));
    testsupport::screenshot(QStringLiteral("redpackets-scan-receipt-code"));
    testsupport::tap(screen->conmmitBtn());
    ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("654321")));
    ReceivePayViewController* done = nullptr;
    // The condition assigns and tests at once: the cast stays null while another screen is on top,
    // and the pointer is set in the same step that ends the wait.
    ASSERT_TRUE(testsupport::waitUntil([&] { return (done = dynamic_cast<ReceivePayViewController*>(navigation->topViewController())); }, 10000));
    EXPECT_EQ(done->noticeStr(), QStringLiteral("付款成功"));
    testsupport::screenshot(QStringLiteral("redpackets-scan-paid"));
    // B began with 10.00 and paid 8.80, which leaves 1.20. The same figure is expected again after
    // the refused payment below, to show that nothing more was taken.
    EXPECT_EQ(change(), QStringLiteral("1.20"));
    // A payment notice while the screen exists opens "付款成功" too, over the page before.
    NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"), QVariantMap{{"messageType", "39"}});
    auto* noticed = top<ReceivePayViewController>();
    ASSERT_TRUE(noticed);
    // The posted notice must have made a page of its own. Without this comparison the page of the
    // payment itself, which carries the same text, would satisfy the checks.
    EXPECT_NE(noticed, done);
    EXPECT_EQ(noticed->noticeStr(), QStringLiteral("付款成功"));
    const QList<QJsonObject> notices = pendingOfType(10001, "39");
    // The notification posted above stays inside the app, so the server holds just the one notice
    // that the real payment caused. Two would mean that the payee was told twice.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().value("fromId").toString(), QStringLiteral("10002"));
    // The payment carries the fields its call names, and nothing else.
    EXPECT_EQ(QStringList(lastFields(QStringLiteral("/transfer/postPayment")).keys()), (QStringList{"amount", "destId", "payPwd", "userId"}));

    // A wrong password: the server's words, the panel stays, nothing moves.
    navigation->popToRootViewController(false);
    screen = new ZZTextViewController;
    screen->setContentStr(code);
    push(screen);
    testsupport::tap(screen->conmmitBtn());
    ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("111111")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return toasts().contains(QStringLiteral("支付密码错误")); }, 10000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isPaying(); }, 10000));
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(screen->conmmitBtn()->isEnabled());
    EXPECT_EQ(change(), QStringLiteral("1.20"));

    // No pay password: the prompt, whose "确定" leads to the identity check.
    ASSERT_TRUE(as(QStringLiteral("13800000002"), false));
    // Called directly on the screen that is already open: the account now has no pay password, so
    // a prompt has to come up in place of the password sheet.
    screen->conmmitPay();
    const auto prompts = testsupport::findAllByType<TOShowBalanceNotEnoughView>(Window::keyWindow());
    ASSERT_FALSE(prompts.isEmpty());
    testsupport::screenshot(QStringLiteral("redpackets-scan-no-pay-password"));
    prompts.last()->sureBtn()->sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
    EXPECT_TRUE(top<TONewWalletCheckIdentityViewController>());
}

// A code without a kind of its own, or with another kind, is paid to its payee, whose name is
// looked up by his id; the amount goes as the code carries it and the server decides.
TEST_F(GroupPacketAndQrPay, ACodeOfNoKnownKindIsPaidToItsPayee)
{
    ASSERT_TRUE(as(QStringLiteral("13800000002")));
    // The first row has no kind and also carries another id and name, which must not be used: the
    // payee is receiptId. The second has kind 3 and plain numbers in place of texts; its prefix
    // makes the title "收款", yet the action is still to pay. The third is a known kind with three
    // decimals, shown and sent unchanged but refused by the server.
    const struct {
        const char* text;
        const char* title;
        const char* amount;
        bool paid;
    } cases[] = {
        {R"(c_{"amount":"0.5","receiptId":"10001","paymentId":"10003","paymentName":"Mallory"})", "付款", "0.5", true},
        {R"(d_{"qrcodeType":3,"amount":0.5,"receiptId":10001})", "收款", "0.5", true},
        {R"(c_{"qrcodeType":1,"amount":"0.505","receiptId":"10001"})", "付款", "0.505", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto* screen = new ZZTextViewController;
        screen->setContentStr(QString::fromUtf8(c.text));
        push(screen);
        ASSERT_TRUE(screen->isPaymentCode());
        EXPECT_EQ(screen->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(screen->panel().actionLabel->text(), QStringLiteral("付款"));
        EXPECT_EQ(screen->panel().amountLabel->text(), QStringLiteral("¥") + QString::fromUtf8(c.amount));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->panel().nameLabel->text().isEmpty(); }, 10000));
        EXPECT_EQ(screen->panel().nameLabel->text(), QStringLiteral("陈安娜"));
        // Read anew in each round, because the paid rows share one account: the first 0.5 takes it
        // from 10.00 to 9.50, and the second starts from there.
        const QString before = change();
        testsupport::tap(screen->conmmitBtn());
        ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("654321")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isPaying(); }, 10000));
        // The last request shows what really went out: the payee from the code and the amount
        // character by character, "0.505" included. Rounding in the app would be caught here even
        // though the server refuses that row.
        const QVariantMap sent = lastFields(QStringLiteral("/transfer/postPayment"));
        EXPECT_EQ(sent.value("destId").toString(), QStringLiteral("10001"));
        EXPECT_EQ(sent.value("amount").toString(), QString::fromUtf8(c.amount));
        if (c.paid) {
            ASSERT_TRUE(top<ReceivePayViewController>());
            EXPECT_EQ(top<ReceivePayViewController>()->noticeStr(), QStringLiteral("付款成功"));
            EXPECT_NE(change(), before);
        } else {
            // The server refuses an amount it does not take: its words, nothing moved.
            EXPECT_EQ(top<ZZTextViewController>(), screen);
            EXPECT_EQ(change(), before);
        }
        navigation->popToRootViewController(false);
        testsupport::settle();
    }
}

// The opposite direction to a receipt code: B scans A's code, which moves no money but sends A a
// request. A confirms it on another screen, and B's waiting screen learns of the payment through
// the socket.
TEST_F(GroupPacketAndQrPay, PaymentCodeIsCollectedThroughARequestThePayerConfirms)
{
    TOSocketManager::sharedInstance().connect();
    ASSERT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));
    // A's payment code for 2.50, collected by B.
    const QVariantMap payment = post(QStringLiteral("/transfer/createPayment"), {{"amount", "2.5"}, {"userId", "10001"}}).toMap().value("data").toMap();
    const QString code = QStringLiteral("d_") + JSON::stringWithObject(payment);
    // The socket is closed before each change of account and opened again after it, so that the
    // new connection is made under the new sign-in and does not go on delivering the previous
    // user's messages.
    TOSocketManager::sharedInstance().disconnect();
    ASSERT_TRUE(as(QStringLiteral("13800000002")));
    TOSocketManager::sharedInstance().connect();
    ASSERT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));
    auto* screen = new ZZTextViewController;
    screen->setContentStr(code);
    push(screen);
    ASSERT_TRUE(screen->isPaymentCode());
    EXPECT_EQ(screen->title(), QStringLiteral("收款"));
    EXPECT_EQ(screen->panel().actionLabel->text(), QStringLiteral("收款"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->panel().nameLabel->text().isEmpty(); }, 10000));
    testsupport::screenshot(QStringLiteral("redpackets-scan-payment-code"));
    // A notice that names no other payment opens the page also before "确定".
    NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"), QVariantMap{{"messageType", "39"}});
    auto* early = top<ReceivePayViewController>();
    ASSERT_TRUE(early);
    EXPECT_EQ(early->noticeStr(), QStringLiteral("收款成功"));
    // Takes the early success page off again but keeps the scanning screen, whose button has not
    // been pressed yet. The rest of the test goes on with this same screen object.
    navigation->popToViewController(screen, false);
    testsupport::settle();
    EXPECT_EQ(top<ZZTextViewController>(), screen);
    testsupport::tap(screen->conmmitBtn());
    // The second tap is deliberate: the first one disables the button, so only one request may
    // reach A. The count further down checks this.
    testsupport::tap(screen->conmmitBtn());
    EXPECT_FALSE(screen->conmmitBtn()->isEnabled());
    EXPECT_EQ(screen->conmmitBtn()->title(), QStringLiteral("等待对方确认付款"));
    testsupport::screenshot(QStringLiteral("redpackets-scan-waiting"));
    QList<QJsonObject> requests;
    ASSERT_TRUE(testsupport::waitUntil([&] { return !(requests = pendingOfType(10001, "41")).isEmpty(); }, 10000));
    // The wait above ends with the first request. This pause gives a second one, had the double
    // tap caused it, time to arrive before the list is read again and counted.
    testsupport::pump(300);
    requests = pendingOfType(10001, "41");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().value("content").toVariant().toString(), QStringLiteral("2.50"));
    EXPECT_EQ(requests.first().value("fromId").toVariant().toString(), QStringLiteral("10002"));

    // A forged notice from a third user opens nothing.
    const auto deliver = [](int to, const char* type, const char* from, const char* content) {
        s_server->control("POST", "push", QJsonObject{{"userId", to},
                                                      {"message", QJsonObject{{"messageType", type}, {"fromType", "1"}, {"fromId", from},
                                                                              {"destId", QString::number(to)}, {"content", content}}}});
    };
    deliver(10002, "39", "10003", "2.50");
    // Nothing is expected to happen, so there is no condition to wait for. The pause has to be
    // long enough for the pushed notice to travel through the socket; a shorter one could pass
    // simply because the notice was still on its way.
    testsupport::pump(800);
    EXPECT_EQ(top<ZZTextViewController>(), screen);

    // A, on the confirming screen, pays the request; B's screen shows "收款成功".
    TOSocketManager::sharedInstance().disconnect();
    ASSERT_TRUE(as(QStringLiteral("13800000001")));
    // The request A received is passed on unchanged. Its fromId 10002 is B, who asked and will be
    // paid, and its destId is A, the payer, so the confirming screen pays the sender of the
    // message.
    QVariantMap request = requests.first().toVariantMap();
    auto* confirm = new TranslateMoneyViewController;
    confirm->setTranslateTitle(QStringLiteral("付款"));
    confirm->setUserInfo(request);
    push(confirm);
    EXPECT_EQ(confirm->amountLabel()->text(), QStringLiteral("2.50"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !confirm->nameLabel()->text().isEmpty(); }, 10000));
    EXPECT_TRUE(confirm->nameLabel()->text() == QStringLiteral("小李") || confirm->nameLabel()->text() == QStringLiteral("李博文"));
    testsupport::screenshot(QStringLiteral("redpackets-confirm-request"));
    ASSERT_TRUE(TranslateMoneyViewController::isValidRequest(request));
    confirm->conmmitPay();
    ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
    ReceivePayViewController* paid = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (paid = dynamic_cast<ReceivePayViewController*>(navigation->topViewController())); }, 10000));
    EXPECT_EQ(paid->noticeStr(), QStringLiteral("付款成功"));
    // A's 100.00 less 2.50. B's side is checked at the end, after B has signed in again: 10.00
    // plus 2.50 gives 12.50.
    EXPECT_EQ(change(), QStringLiteral("97.50"));
    EXPECT_EQ(QStringList(lastFields(QStringLiteral("/transfer/postPayment")).keys()), (QStringList{"amount", "destId", "payPwd", "userId"}));
    const QList<QJsonObject> notices = pendingOfType(10002, "39");
    ASSERT_EQ(notices.size(), 1);
    // Removes A's confirming and success pages, so that B's waiting screen is on top again when
    // B's socket reconnects. With A's success page still on top, the wait for a
    // ReceivePayViewController below would end on the wrong page.
    navigation->popToViewController(screen, false);
    testsupport::settle();

    ASSERT_TRUE(as(QStringLiteral("13800000002")));
    TOSocketManager::sharedInstance().connect();
    ASSERT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));
    ReceivePayViewController* collected = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (collected = dynamic_cast<ReceivePayViewController*>(navigation->topViewController())); }, 10000));
    EXPECT_EQ(collected->noticeStr(), QStringLiteral("收款成功"));
    testsupport::screenshot(QStringLiteral("redpackets-scan-collected"));
    EXPECT_EQ(change(), QStringLiteral("12.50"));
}

// Covers the confirming screen alone, fed with requests made by hand: those that must be refused,
// amounts that must pass through unchanged, and the collecting form, which only waits.
TEST_F(GroupPacketAndQrPay, PaymentRequestsNotAddressedToThisUserCannotBePaid)
{
    // A is signed in. The rows are a request meant for another user, one from A to A, one whose
    // sender id is no number, and one that names no addressee.
    const QVariantMap forged[] = {
        {{"fromId", "10002"}, {"destId", "10003"}, {"content", "1"}},
        {{"fromId", "10001"}, {"destId", "10001"}, {"content", "1"}},
        {{"fromId", "x"}, {"destId", "10001"}, {"content", "1"}},
        {{"fromId", "10002"}, {"content", "1"}},
    };
    for (const QVariantMap& request : forged) {
        EXPECT_FALSE(TranslateMoneyViewController::isValidRequest(request)) << request.value("fromId").toString().toStdString();
        auto* screen = new TranslateMoneyViewController;
        screen->setTranslateTitle(QStringLiteral("付款"));
        screen->setUserInfo(request);
        push(screen);
        EXPECT_FALSE(screen->confirmButton()->isEnabled());
        // The handler is called even though the button is disabled, to show that the handler
        // refuses the request by itself and does not rely on the state of the button.
        screen->conmmitPay();
        EXPECT_EQ(sheetUp(), nullptr);
        navigation->popToRootViewController(false);
        testsupport::settle();
    }
    // The amount is shown and paid as it comes, however many digits or decimals it has.
    for (const char* amount : {"1.234", "12345678901", "0.10"}) {
        const QVariantMap request{{"fromId", "10002"}, {"destId", "10001"}, {"content", amount}};
        EXPECT_TRUE(TranslateMoneyViewController::isValidRequest(request)) << amount;
        auto* screen = new TranslateMoneyViewController;
        screen->setTranslateTitle(QStringLiteral("付款"));
        screen->setUserInfo(request);
        push(screen);
        EXPECT_EQ(screen->amountLabel()->text(), QString::fromUtf8(amount));
        EXPECT_TRUE(screen->confirmButton()->isEnabled()) << amount;
        screen->conmmitPay();
        ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
        // Waits only for the end of the attempt, whatever its outcome: 12345678901 is far above
        // A's balance. What counts is the amount in the request, which must equal the text of the
        // message, the trailing zero of "0.10" included.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isPaying(); }, 10000));
        EXPECT_EQ(lastFields(QStringLiteral("/transfer/postPayment")).value("amount").toString(), QString::fromUtf8(amount));
        navigation->popToRootViewController(false);
        testsupport::settle();
    }
    // The collecting form waits and sends nothing.
    auto* collecting = new TranslateMoneyViewController;
    // The title picks the form's role: the same screen that pays under "付款" only waits under "收款".
    // Its button then opens no password sheet and changes to a disabled waiting text.
    collecting->setTranslateTitle(QStringLiteral("收款"));
    collecting->setUserInfo({{"fromId", "10002"}, {"destId", "10001"}, {"content", "3"}});
    push(collecting);
    testsupport::tap(collecting->confirmButton());
    EXPECT_EQ(sheetUp(), nullptr);
    EXPECT_FALSE(collecting->confirmButton()->isEnabled());
    EXPECT_EQ(collecting->confirmButton()->title(), QStringLiteral("等待对方付款"));
    testsupport::screenshot(QStringLiteral("redpackets-confirm-collecting"));
    // Only the requester's own notice counts.
    NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"), QVariantMap{{"fromId", "10003"}, {"content", "3"}});
    EXPECT_EQ(top<TranslateMoneyViewController>(), collecting);
    NotificationCenter::defaultCenter().post(QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"), QVariantMap{{"fromId", "10002"}, {"content", "3"}});
    auto* page = top<ReceivePayViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->noticeStr(), QStringLiteral("收款成功"));
}

// Listens for the notification that a finished payment posts, then makes one refused and one
// successful payment on the same screen. The count has to go from 0 to 1 with the success, and the
// notification has to carry the amount.
TEST_F(GroupPacketAndQrPay, PayOrReceiveScreenAsksForThePasswordAndAnnouncesOnlyASuccess)
{
    int finished = 0;
    QVariant finishedAmount;
    QObject owner;
    // The callback writes to local variables of this test. The observer is therefore tied to a
    // local owner object and taken off again by that owner at the end of the body.
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("FINISH_PAY_NOTI"), [&](const Notification& n) {
        ++finished;
        finishedAmount = n.object;
    });
    // The screen takes a record that wraps the chat message, with the type beside it. With type 2
    // and A as the addressee the panel offers to pay 5 to user 10002.
    const QVariantMap record{{"message", QVariantMap{{"fromId", "10002"}, {"destId", "10001"}, {"content", "5"}}}, {"type", 2}};
    auto* screen = new TOPayOrReceiveMoneyViewController;
    screen->setUserInfo(record);
    push(screen);
    ASSERT_TRUE(screen->panel().payView);
    EXPECT_EQ(screen->panel().actionLabel->text(), QStringLiteral("付款"));
    EXPECT_EQ(screen->panel().amountLabel->text(), QStringLiteral("5"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->money()->text() == QStringLiteral("100.00元"); }, 10000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->panel().nameLabel->text().isEmpty(); }, 10000));
    testsupport::screenshot(QStringLiteral("redpackets-pay-or-receive"));
    // A stored chat message carries no record: the panel stays.
    QWidget* panel = screen->panel().payView;
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"), QVariantMap{{"content", "x"}});
    // The same widget pointer as before means that the panel was not rebuilt. A screen that took
    // the notification for a new record would have replaced or removed it.
    EXPECT_EQ(screen->panel().payView, panel);

    // A refusal announces nothing.
    testsupport::tap(screen->panel().conmmitBtn);
    ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("111111")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return toasts().contains(QStringLiteral("支付密码错误")); }, 10000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isPaying(); }, 10000));
    EXPECT_EQ(finished, 0);
    screen->conmmitPay();
    ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished == 1; }, 10000));
    EXPECT_EQ(finishedAmount.toString(), QStringLiteral("5"));
    // 100.00 less 5, taken once: the refused attempt before it must not have cost anything.
    EXPECT_EQ(change(), QStringLiteral("95.00"));
    EXPECT_EQ(QStringList(lastFields(QStringLiteral("/transfer/postPayment")).keys()), (QStringList{"amount", "destId", "payPwd", "userId"}));
    NotificationCenter::defaultCenter().removeObserver(&owner);
}

// The panel names the user of the request: a lookup answered about another user leaves the name
// empty rather than show a stranger as the one who is paid.
TEST_F(GroupPacketAndQrPay, PayOrReceivePanelShowsNoNameALookupGaveForAnotherUser)
{
    // A dropped reply leaves no trace on the panel, since the name is empty before and after it.
    // The log line is the only sign that the answer has been handled, so the test collects it and
    // waits for it.
    QStringList logged;
    RateLimitedLog::setSink([&](const QString& line) {
        if (line.contains(QLatin1String("reply about another user")))
            logged << line;
    });
    // The sink refers to the local list, so it must be removed on every way out of the test,
    // including the early return of a failed assertion. A scope guard does that where a last
    // statement would be skipped.
    const auto restoreLog = qScopeGuard([] { RateLimitedLog::setSink(nullptr); });
    // Armed before the push, because the screen looks the user up once it is shown. The answer is
    // a valid success, but it is about 10002 while the record asks for 10077, so the id is the
    // only thing wrong with it.
    ASSERT_FALSE(control("failNext", QJsonObject{{"path", "/chat/getUserById"},
                                                 {"body", QJsonObject{{"code", 1},
                                                                      {"data", QJsonObject{{"id", "10002"},
                                                                                           {"nickName", "冒名顶替"},
                                                                                           {"name", "冒名顶替"}}}}}})
                     .isUndefined());
    const QVariantMap record{{"message", QVariantMap{{"fromId", "10077"}, {"destId", "10001"}, {"content", "5"}}}, {"type", 2}};
    auto* screen = new TOPayOrReceiveMoneyViewController;
    screen->setUserInfo(record);
    push(screen);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !logged.isEmpty(); }, 10000));
    testsupport::settle();
    EXPECT_TRUE(logged.first().contains(QLatin1String("10077"))) << logged.first().toStdString();
    ASSERT_TRUE(screen->panel().nameLabel);
    EXPECT_FALSE(screen->panel().nameLabel->text().contains(QStringLiteral("冒名顶替")));
    EXPECT_TRUE(screen->panel().nameLabel->text().isEmpty()) << screen->panel().nameLabel->text().toStdString();
    EXPECT_TRUE(testsupport::isShown(screen->panel().payView));
}

// Checks the mark for the largest share under different kinds of packet, then the header's layout,
// and last the sheet that leads from the detail page to the list of received packets.
TEST_F(GroupPacketAndQrPay, PacketDetailMarksTheLuckiestOnlyOnALuckyGroupPacket)
{
    const QVariantList grabs{QVariantMap{{"amount", "1.00"}, {"userId", "10002"}, {"name", "B"}, {"createTime", "1700000000000"}},
                             QVariantMap{{"amount", "3.00"}, {"userId", "10003"}, {"name", "C"}, {"createTime", "1700000001000"}}};
    // In the first row the best user is 10003, who made the second grab, so the mark is hidden on
    // the first cell and shown on the second. Without a best user it is hidden on both. The last
    // two rows are a normal group packet and a packet that is not for a group; the screen does not
    // set the mark there, so its state is not compared.
    const struct {
        const char* destType;
        const char* kind;
        const char* best;
        QList<bool> hidden;  // per row, after the screen set it; empty: untouched
    } cases[] = {{"2", "1", "10003", {true, false}}, {"2", "1", "", {true, true}}, {"2", "2", "10003", {}}, {"1", "2", "10003", {}}};
    for (const auto& c : cases) {
        TORedPacketModel model = TORedPacketModel::initWithDataDic({{"redPacketHistory", grabs}});
        model.destType = QString::fromUtf8(c.destType);
        model.redPacketType = QString::fromUtf8(c.kind);
        model.bestUid = QString::fromUtf8(c.best);
        auto* detail = new TORedPacketDetailViewController;
        detail->setRedPacketModel(model);
        detail->setRedPacketDic({{"redPacketContent", "恭喜发财"}, {"redPacketAmount", "4.00"}, {"sendPacketType", 1}, {"name", "陈安娜"}});
        push(detail);
        EXPECT_EQ(detail->title(), QStringLiteral("红包详情"));
        EXPECT_EQ(detail->header().fromL->text(), QStringLiteral("陈安娜的U币红包"));
        EXPECT_EQ(detail->footerLabel()->text(), QStringLiteral("收到的红包金额已存入您的余额"));
        // The detail header view is the header's background, under the labels and as tall as it.
        ASSERT_TRUE(detail->redPacketDetailHeaderView());
        EXPECT_EQ(detail->redPacketDetailHeaderView()->parentWidget(), detail->header().headerView.data());
        EXPECT_EQ(Geometry::frame(detail->redPacketDetailHeaderView()), QRectF(0, 0, 375, 300));
        EXPECT_EQ(Geometry::frame(detail->redPacketDetailHeaderView()->redPacketBkgView()).height(), 300);
        EXPECT_TRUE(detail->header().fromL->isVisible());
        ASSERT_EQ(detail->tableView()->numberOfSections(), 2);
        for (int row = 0; row < 2; ++row) {
            // Each grab has a section of its own, hence two sections for two grabs. The loop's
            // value goes in as the second argument and the first stays 0. Swapping them would ask
            // for a second cell in the first section.
            auto* cell = dynamic_cast<TORedPacketDetailUserIncomeTableViewCell*>(detail->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, row)));
            ASSERT_TRUE(cell);
            if (!c.hidden.isEmpty()) {
                EXPECT_EQ(cell->bestBtn()->isHidden(), c.hidden.at(row)) << c.destType << c.kind << c.best << row;
            }
        }
        if (QByteArray(c.best) == "10003" && QByteArray(c.kind) == "1") {
            testsupport::screenshot(QStringLiteral("redpackets-packet-detail"));
            // As on the opened packet: the blue note is read on the header picture's pale band.
            EXPECT_GT(testsupport::checkPixels(detail->header().describeL).background.lightness(), 200);
            const QColor note = testsupport::inkColor(detail->header().describeL);
            EXPECT_GT(note.blue(), note.red() + 60) << note.name().toStdString();
            EXPECT_TRUE(testsupport::standsOut(detail->header().fromL));
        }
        navigation->popToRootViewController(false);
        testsupport::settle();
    }
    // The records choice: cancel does nothing, "我收到的红包" opens the received list.
    auto* detail = new TORedPacketDetailViewController;
    push(detail);
    // Opens the records sheet and taps the button with the given text. It uses fatal assertions,
    // so the calls are wrapped to stop the test too. The same text can belong to widgets that are
    // not shown, and only a shown one may be tapped.
    const auto tapSheetButton = [&](const QString& text) {
        detail->headerViewPushHBRecord();
        ASSERT_TRUE(detail->recordSheet());
        testsupport::settle();
        ASSERT_TRUE(detail->recordSheet()->isVisible());
        QWidget* button = nullptr;
        for (QWidget* w : testsupport::findAllByText(text))
            if (testsupport::isShown(w))
                button = w;
        ASSERT_TRUE(button) << text.toStdString();
        testsupport::tap(button);
        testsupport::settle();
    };
    ASSERT_NO_FATAL_FAILURE(tapSheetButton(QStringLiteral("取消")));
    EXPECT_EQ(top<TORedPacketDetailViewController>(), detail);
    // A dismissed sheet may be gone or merely hidden, depending on when it is destroyed. Both
    // count as closed.
    EXPECT_TRUE(!detail->recordSheet() || !detail->recordSheet()->isVisible());
    ASSERT_NO_FATAL_FAILURE(tapSheetButton(QStringLiteral("我收到的红包")));
    auto* list = top<TORedPacketRecordViewController>();
    ASSERT_TRUE(list);
    // The sheet went with the tap: the list is what a person sees.
    EXPECT_TRUE(!detail->recordSheet() || !detail->recordSheet()->isVisible());
    EXPECT_TRUE(list->redPacketRecordHeaderView()->isReceivedForm());
    // isVisibleTo tells whether the child would show if this header were shown, so the answer
    // depends on the header's form and not on the state of the window. That matters most for the
    // header below, which is never put on screen and where isVisible would be false for every
    // child.
    EXPECT_TRUE(list->redPacketRecordHeaderView()->receiveHBView()->isVisibleTo(list->redPacketRecordHeaderView()));
    EXPECT_FALSE(list->redPacketRecordHeaderView()->sendHBCountLabel()->isVisibleTo(list->redPacketRecordHeaderView()));
    EXPECT_EQ(list->redPacketRecordHeaderView()->nameLabel()->text(), QStringLiteral("昵称共收到"));
    testsupport::screenshot(QStringLiteral("redpackets-records-received"));
    TORedPacketRecordHeaderView sent;
    EXPECT_EQ(sent.nameLabel()->text(), QStringLiteral("昵称共发出"));
    EXPECT_EQ(sent.sendHBCountLabel()->text(), QStringLiteral("发出红包0个"));
    EXPECT_FALSE(sent.receiveHBView()->isVisibleTo(&sent));
}

// The texts and the row count are constants of the screen: nothing is seeded for them, and the
// test only pins the values. It also checks how the empty avatar looks and what the coin button
// changes.
TEST_F(GroupPacketAndQrPay, ReceivedPacketsScreenShowsItsFixedLayout)
{
    auto* screen = new ReceivedRedPacket;
    push(screen);
    EXPECT_EQ(screen->title(), QStringLiteral("收到的红包"));
    EXPECT_EQ(screen->amountLabel()->text(), QStringLiteral("666"));
    EXPECT_EQ(screen->coinLabel()->text(), QStringLiteral("U币"));
    EXPECT_EQ(screen->countLabel()->text(), QStringLiteral("共收到151个红包"));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 10);
    // The avatar's place is round and empty: the page's own grey shows through it.
    ASSERT_NE(screen->headImage(), nullptr);
    EXPECT_TRUE(screen->headImage()->image().isNull());
    EXPECT_EQ(Geometry::frame(screen->headImage()).size(), QSizeF(60, 60));
    testsupport::screenshot(QStringLiteral("redpackets-received-packets"));
    EXPECT_EQ(testsupport::colourAt(testsupport::screenArea(screen->headImage()).center()), QColor(242, 242, 242));
    testsupport::tap(screen->tongBiBtn());
    EXPECT_EQ(screen->moneyType(), 2);
    // The tap changes the selected coin to 2, but the label keeps its text. The pair of checks
    // holds both facts, so a change to either shows up here.
    EXPECT_EQ(screen->coinLabel()->text(), QStringLiteral("U币"));
}

// Builds the result view once for each type and compares its texts, the number of time lines and
// whether there is a confirm button. It needs no server, since the view works from the model it is
// given.
TEST_F(GroupPacketAndQrPay, TransferResultViewStates)
{
    TOTransferModel model;
    model.amount = QStringLiteral("8.80");
    model.sendTime = QStringLiteral("2026-01-02 03:04:05");
    model.confirmTime = QStringLiteral("2026-01-02 04:05:06");
    struct Delegate final : TOTheTransferResultViewDelegate {
        int taps = 0;
        void resultViewConfirmButtonBeTap() override { ++taps; }
    } delegate;
    // Types 0 to 3 are the two sides of a transfer, taken or still waiting. A taken one has two
    // time lines, a waiting one only the sending time. Types 4 and 5 show the timeout in place of
    // the amount. A type outside the known ones gives empty texts but still has a button, which is
    // why the last two rows expect one.
    const struct {
        int type;
        const char* state;
        const char* amount;
        int times;
        bool button;
        const char* prompt;
    } cases[] = {
        {0, "对方已收款", "¥8.80", 2, false, "款项已存入对方余额"},
        {1, "等待对方收钱", "¥8.80", 1, false, "24小时内对方未确认，款项将退回您的账户"},
        {2, "已收钱", "¥8.80", 2, false, "收到的款项已存入您的余额"},
        {3, "待收钱", "¥8.80", 1, true, "24小时内未确认，款项将退还给对方"},
        {4, "待收钱", "已超时,款项已退还", 1, false, ""},
        {5, "待收钱", "已超时,款项已退还", 1, false, ""},
        {6, "", "", 0, true, ""},
        {-1, "", "", 0, true, ""},
    };
    for (const auto& c : cases) {
        TOTheTransferResultView view;
        view.resize(375, 600);
        view.setViewType(c.type);
        view.setPreaTransferModel(model);
        view.setDelegate(&delegate);
        // Comes after the setters, as the view's content is built from the type and the model it
        // holds at this moment.
        view.creatResultView();
        EXPECT_EQ(view.stateText(), QString::fromUtf8(c.state)) << c.type;
        EXPECT_EQ(view.amountText(), QString::fromUtf8(c.amount)) << c.type;
        EXPECT_EQ(view.timeTexts().size(), c.times) << c.type;
        EXPECT_EQ(view.confirmButton() != nullptr, c.button) << c.type;
        EXPECT_EQ(view.promptText(), QString::fromUtf8(c.prompt)) << c.type;
        // The unknown types have no time lines, and first() on an empty list is not allowed, so
        // the check is limited to the rows that have at least one.
        if (c.type >= 0 && c.type <= 5 && c.times > 0) {
            EXPECT_EQ(view.timeTexts().first(), QStringLiteral("转账时间：2026-01-02 03:04:05"));
        }
        if (c.type == 3) {
            const int before = delegate.taps;
            view.tapConfirmBtn(view.confirmButton());
            EXPECT_EQ(delegate.taps, before + 1);
            // With no delegate set the button may still be pressed. The unchanged count shows that
            // the view no longer calls the old delegate and that the press alone does no harm.
            view.setDelegate(nullptr);
            view.tapConfirmBtn(view.confirmButton());
            EXPECT_EQ(delegate.taps, before + 1);
        }
    }
}

// Shows that the refund alert hangs on a highlighted run of the prompt and not on the prompt as a
// whole. The test adds such a run itself and taps inside it.
TEST_F(GroupPacketAndQrPay, TransferPromptRunOffersTheRefundAlert)
{
    auto* host = new ViewController;
    push(host);
    auto* view = new TOTheTransferResultView(host->view());
    Geometry::setFrame(view, QRectF(0, 0, 375, 600));
    TOTransferModel model;
    model.amount = QStringLiteral("8.80");
    view->setPreaTransferModel(model);
    view->setViewType(3);
    view->creatResultView();
    view->show();
    ASSERT_TRUE(view->payeeView());
    EXPECT_EQ(view->payeeView()->parentWidget(), view);
    // The prompt marks no run by itself: a tap on it shows nothing.
    EXPECT_TRUE(view->promptLabel()->links().isEmpty());
    testsupport::tap(view->promptLabel());
    EXPECT_FALSE(view->refundAlert());
    // A highlighted run shows "提示 / 立即退还" with one "确定".
    view->promptLabel()->addLink(0, 4, QStringLiteral("refund"));
    // A run can be broken over several lines and so have several rectangles; the first is enough
    // to tap. value(0) gives an empty rectangle when there is none, which the next assertion
    // catches, where at(0) would be out of range.
    const QRectF run = view->promptLabel()->rectsForLink(view->promptLabel()->links().first()).value(0);
    ASSERT_FALSE(run.isEmpty());
    testsupport::tap(view->promptLabel(), run.center());
    ASSERT_TRUE(view->refundAlert());
    EXPECT_TRUE(view->refundAlert()->isVisible());
    EXPECT_EQ(view->refundAlert()->title(), QStringLiteral("提示"));
    EXPECT_EQ(view->refundAlert()->message(), QStringLiteral("立即退还"));
    ASSERT_EQ(view->refundAlert()->numberOfButtons(), 1);
    EXPECT_EQ(view->refundAlert()->buttonTitleAt(0), QStringLiteral("确定"));
    view->refundAlert()->dismiss(0, false);
    testsupport::settle();
}

// Tries the amounts on both sides of the limit with a balance of 100: zero and 100.01 are turned
// down with a toast, and exactly 100 is let through to the password sheet.
TEST_F(GroupPacketAndQrPay, TransferConfirmRefusesBeforeAskingForThePassword)
{
    auto* screen = new TONewTransferViewController;
    screen->setPreaToId(QStringLiteral("10002"));
    screen->returnTransferModel([](const QString&) {});
    push(screen);
    // The change balance is 100.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->money().isValid(); }, 10000));
    // The accepted amount has to stay the last row. It leaves its sheet open, and in any row after
    // it the check that no sheet is up would fail.
    const struct {
        const char* amount;
        const char* payInfo;
        const char* toast;  // empty: the pay-password sheet comes up
    } cases[] = {
        {"0.00", "1", "金额不能为0或空"},
        {"100.01", "1", "金额不足，请先充值！"},
        {"100", "1", ""},
    };
    for (const auto& c : cases) {
        // The dictionary read here is a copy. The change takes effect only when the whole map is
        // written back under the same key, which keeps its other fields.
        QVariantMap me = UserDefaults::standard().dictionaryForKey(QStringLiteral("myInfo"));
        me.insert(QStringLiteral("payInfo"), QString::fromUtf8(c.payInfo));
        UserDefaults::standard().setObject(me, QStringLiteral("myInfo"));
        screen->amountField()->setText(QString::fromUtf8(c.amount));
        screen->textFieldTextDidChange();
        screen->tapTransferButton();
        if (*c.toast) {
            EXPECT_TRUE(testsupport::waitUntil([&] { return toasts().contains(QString::fromUtf8(c.toast)); }, 5000))
                << c.amount;
            EXPECT_EQ(sheetUp(), nullptr) << c.amount;
        } else {
            EXPECT_NE(sheetUp(), nullptr) << c.amount;
        }
    }
}

// The single red packet's toasts, check by check and reply by reply; a refusal keeps the screen
// and hands nothing over.
TEST_F(GroupPacketAndQrPay, SinglePacketToastsEachRefusalAndFailure)
{
    ASSERT_TRUE(as(QStringLiteral("13800000001")));
    // Stays empty until the screen hands a packet over. Keeping an optional, and not just a text,
    // lets the test tell "nothing was handed over" from "an empty text was".
    std::optional<QString> content;
    auto* screen = openSinglePacket(&content);
    // The first three rows stop before the sheet, on the amount or on the missing pay password.
    // The others reach the server: code 0 is a refusal, code 1 without any packet data has to
    // count as a failure too, and a dropped connection gets the network toast.
    const struct {
        const char* amount;
        bool payPassword;
        QJsonObject reply;  // armed for the send request; empty: none is sent
        const char* toast;
    } cases[] = {
        {"", true, {}, "请输入正确的金额"},
        {"0", true, {}, "请输入正确的金额"},
        {"1", false, {}, "请先设置支付密码"},
        {"1", true, QJsonObject{{"contentType", "application/json"}, {"body", QJsonObject{{"code", 0}}}}, "发送红包失败"},
        {"1", true, QJsonObject{{"contentType", "application/json"}, {"body", QJsonObject{{"code", 1}}}}, "发送红包失败"},
        // The connection closes without an answer: the request is not sent again.
        {"1", true, QJsonObject{{"drop", true}}, "网络连接失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        // The screen's check for a pay password reads this key, so each row writes it anew;
        // without that, the third row's missing password would carry over into the rows after it.
        UserDefaults::standard().setObject(c.payPassword ? QStringLiteral("1") : QString(), QStringLiteral("payInfo"));
        screen->moneyTF()->setText(QString::fromUtf8(c.amount));
        screen->textFieldTextDidChange();
        screen->tapSendRedPacketBtn();
        if (!c.reply.isEmpty()) {
            QJsonObject armed = c.reply;
            armed.insert("path", "/chat/sendUTRedPacket");
            s_server->control("POST", "failNext", armed);
            ASSERT_NO_FATAL_FAILURE(enterPayPassword(QStringLiteral("123456")));
        } else {
            EXPECT_EQ(sheetUp(), nullptr);
        }
        EXPECT_TRUE(testsupport::waitUntil([&] { return toasts().contains(QString::fromUtf8(c.toast)); }, 10000));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isSending(); }, 10000));
        EXPECT_EQ(navigation->topViewController(), screen);
        EXPECT_FALSE(content.has_value());
        // Neighbouring rows share a toast, so the old one has to be gone before the next press.
        // Otherwise the next row would find it and pass without having shown its own.
        testsupport::waitUntil([] { return toasts().isEmpty(); }, 4000);
    }
}

// In a one-to-one chat the opened packet names the sender from the message; a missing or bad
// avatar address leaves the avatar empty (no stand-in picture).
TEST_F(GroupPacketAndQrPay, OpenedPacketLeavesAMissingAvatarEmpty)
{
    // One address is empty and the other has the right form but cannot be loaded. Both have to end
    // with the same empty picture.
    for (const char* address : {"", "http://127.0.0.1:9/gone.png"}) {
        SCOPED_TRACE(address);
        auto message = std::make_shared<TOMessageModel>();
        message->fromId = QStringLiteral("10002");
        message->fromName = QStringLiteral("李博文");
        message->imageIconUrl = QString::fromUtf8(address);
        auto* result = new GetRedPacketSucVC;
        result->setGetMoneyNum(QStringLiteral("1.00"));
        result->setSendPacketType(1);
        result->setRepacketDic({{"msg", QStringLiteral("恭喜发财，大吉大利！")}, {"sendPacketType", 1}});
        result->setMessage(message);
        push(result);
        EXPECT_EQ(result->header().fromL->text(), QStringLiteral("李博文的U币红包"));
        ASSERT_TRUE(result->header().headerImageView);
        // Gives the load time to fail. A screen that puts in a default picture after the failure
        // would be caught only once that has happened.
        testsupport::pump(300);
        EXPECT_TRUE(result->header().headerImageView->image().isNull());
        navigation->popToRootViewController(false);
        testsupport::settle();
    }
}

// The sender line names the message's sender; a message without a name leaves the line empty.
TEST_F(GroupPacketAndQrPay, OpenedPacketSenderLineComesFromTheMessage)
{
    // A name of a single space counts as no name, just like the empty one. The whole line is then
    // empty, not only the part in front of "的".
    const struct {
        const char* fromName;
        int coin;
        const char* line;
    } cases[] = {{"李博文", 1, "李博文的U币红包"}, {"李博文", 2, "李博文的通币红包"}, {"", 1, ""}, {" ", 2, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromName);
        auto message = std::make_shared<TOMessageModel>();
        message->fromId = QStringLiteral("10002");
        message->fromName = QString::fromUtf8(c.fromName);
        auto* result = new GetRedPacketSucVC;
        result->setGetMoneyNum(QStringLiteral("1.00"));
        result->setSendPacketType(c.coin);
        result->setRepacketDic({{"msg", QStringLiteral("恭喜发财，大吉大利！")}, {"sendPacketType", c.coin}});
        result->setMessage(message);
        push(result);
        EXPECT_EQ(result->header().fromL->text(), QString::fromUtf8(c.line));
        // These are the texts that would appear if the suffix were added to an empty name. The
        // search covers more than the header's own label.
        EXPECT_FALSE(testsupport::findByText(QStringLiteral("的U币红包")));
        EXPECT_FALSE(testsupport::findByText(QStringLiteral("的通币红包")));
        navigation->popToRootViewController(false);
        testsupport::settle();
    }
}

// A group sender missing from the member table is named from the friend store alone: the result
// screen asks the server nothing.
TEST_F(GroupPacketAndQrPay, OpenedGroupPacketAsksTheServerNothing)
{
    // Reads how often the server has seen the user lookup. A reply without a count gives -1, which
    // no real count can be.
    const auto lookups = [] {
        return s_server->control("GET", "requests", QJsonObject{{"path", "/chat/getUserById"}}).toObject().value("count").toInt(-1);
    };
    const auto friends = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(QStringLiteral("10002"));
    ASSERT_FALSE(friends.isEmpty());
    // The expected name follows the rule the screen has to follow: the friend's mark name goes
    // first, and the nickname is used only when there is none.
    const QString friendName = friends.first()->markName.isEmpty() ? friends.first()->nickName : friends.first()->markName;
    // The first sender is in the friend store and gets a name. The second is not, and this is
    // where a fallback to the server would be tempting: the line has to stay empty and the count
    // of lookups unchanged.
    const struct {
        QString sender;
        QString line;
    } cases[] = {{QStringLiteral("10002"), friendName + QStringLiteral("的U币红包")}, {QStringLiteral("10099"), QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sender.toStdString());
        const int before = lookups();
        auto message = std::make_shared<TOMessageModel>();
        message->fromId = c.sender;
        message->destId = QStringLiteral("29999");
        auto* result = new GetRedPacketSucVC;
        result->setGetMoneyNum(QStringLiteral("1.00"));
        result->setSendPacketType(1);
        result->setRepacketDic({{"msg", QStringLiteral("恭喜发财，大吉大利！")}, {"sendPacketType", 1}});
        result->setMessage(message);
        result->setIsGroup(true);
        push(result);
        EXPECT_EQ(result->header().fromL->text(), c.line);
        // Time for a request to reach the server, had one gone out.
        testsupport::pump(500);
        EXPECT_EQ(lookups(), before);
        navigation->popToRootViewController(false);
        testsupport::settle();
    }
}

}  // namespace

/*
 * Drives the wallet's screens through a navigation stack by taps and typed text, then checks what
 * they show against what the test server and the user defaults hold. Answers arrive
 * asynchronously, so a screen test pushes a controller, waits for a message, a row count or a new
 * top screen, and asserts after that. A reply that has to fail or be held is armed for its path
 * before the action that sends the request. The user defaults, notification centre and payment
 * queue are shared by the whole process, so observers added on root are removed again and messages
 * are cleared between steps. Two table tests call static helpers without a screen.
 */
#include "WalletFixture.h"

#include "app/AppLocalizedString.h"
#include "app/NVTabButton.h"
#include "app/StringExtension.h"
#include "app/StringMd5.h"
#include "net/TOAccountModel.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/lists/TableView.h"
#include "wallet/BRChargeCell.h"
#include "wallet/BRChargeHeaderView.h"
#include "wallet/BRDetailViewController.h"
#include "wallet/BRMyWalletManager.h"
#include "wallet/BRMyWalletViewController.h"
#include "wallet/BRRechargeButton.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "wallet/BRRechargeViewController.h"
#include "wallet/BRYearMonthPicker.h"
#include "wallet/InputView.h"
#include "storage/TOSQDBAccountDataModel.h"
#include "wallet/PayPasswordState.h"
#include "wallet/SetPayCodeVC.h"
#include "wallet/TONewCreatPayPwdViewController.h"
#include "wallet/TOLostPwdViewController.h"
#include "wallet/TONewWalletCheckIdentityViewController.h"
#include "wallet/TORealNameAuthenticationViewController.h"

#include <QDate>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

using wallettest::clearMessages;
using wallettest::messages;
using wallettest::purchased;
using wallettest::type;
using wallettest::waitForMessage;
using wallettest::writeReceipt;

namespace {

// Adds the wallet's recurring steps to the shared fixture; the navigation stack, root, push and
// the server queries are inherited. The helpers return a value instead of asserting fatally, so
// the calling test decides whether to go on.
class WalletScreens : public wallettest::WalletTest {
protected:
    // Waits for the balance and the history separately, because they come from separate requests
    // and either may be last. 120 and six rows are the seeded U币 values. EXPECT is used since
    // gtest's ASSERT cannot return from a function with a result; a time-out fails the test but
    // the caller still gets the screen.
    BRMyWalletViewController* openWallet()
    {
        auto* wallet = new BRMyWalletViewController;
        push(wallet);
        EXPECT_TRUE(testsupport::waitUntil([&] { return wallet->headerView()->price() == QStringLiteral("120"); }));
        EXPECT_TRUE(testsupport::waitUntil([&] { return wallet->history().size() == 6; }));
        testsupport::settle();
        return wallet;
    }

    // Chooses an alert button of the screen's presented alert.
    static bool chooseAlert(ViewController* screen, const QString& title)
    {
        return testsupport::chooseAlertAction(screen, title);
    }

    bool backAtRoot()
    {
        // Both conditions are needed: root can already be on top while the transition is still
        // running, and a push or tap at that moment would meet a stack in motion.
        const bool back = testsupport::waitUntil(
            [&] { return navigation->topViewController() == root && !navigation->isTransitioning(); }, 10000);
        testsupport::settle();
        return back;
    }

    // Setting the text is followed by an explicit editingChanged, the signal a keystroke would
    // give, so the entry's listeners run. The whole text arrives as one change, so six digits
    // count as a finished entry in a single step.
    static void typeEntry(InputView* entry, const QString& text)
    {
        TextField* field = entry->passwordView()->textField();
        field->setText(text);
        Q_EMIT field->editingChanged();
    }
};

// The row count tells which coin's list has arrived: six records for U币, three for 通币. Waiting on
// it before reading the price and heading keeps the checks from seeing the previous tab.
TEST_F(WalletScreens, ShowsTheSeededBalancesAndRecordsOfBothCoins)
{
    BRMyWalletViewController* wallet = openWallet();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(wallet->headerView()->tip(), QStringLiteral("U币"));
    EXPECT_EQ(wallet->sectionTip(), QStringLiteral("近期U币记录"));
    ASSERT_TRUE(testsupport::findByText(QStringLiteral("充值")));
    ASSERT_TRUE(testsupport::findByText(QStringLiteral("+30")));
    ASSERT_TRUE(testsupport::findByText(QStringLiteral("-5")));
    testsupport::screenshot(QStringLiteral("wallet_coins_ub"));

    testsupport::tap(wallet->headerView()->tabView()->buttons().at(1));
    ASSERT_TRUE(testsupport::waitUntil([&] { return wallet->history().size() == 3; }));
    testsupport::settle();
    EXPECT_EQ(wallet->headerView()->price(), QStringLiteral("35"));
    EXPECT_EQ(wallet->headerView()->tip(), QStringLiteral("通币"));
    EXPECT_EQ(wallet->type(), QStringLiteral("2"));
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("近期通币记录")));
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("通币兑换")));
    testsupport::screenshot(QStringLiteral("wallet_coins_tb"));

    // A 通币 top-up announced while the U币 tab is shown fills the list with 通币 records.
    testsupport::tap(wallet->headerView()->tabView()->buttons().at(0));
    ASSERT_TRUE(testsupport::waitUntil([&] { return wallet->history().size() == 6; }));
    // The notification is posted by hand, without a purchase behind it. The card is expected to
    // add the count to the 通币 balance it knew, 35 + 30 = 65, and to load that coin's three
    // records.
    NotificationCenter::defaultCenter().post(QStringLiteral("ADD_COIN_SUCCESSFUL"), {},
                                             {{"type", "2"}, {"count", 30.0}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return wallet->history().size() == 3; }));
    EXPECT_EQ(wallet->headerView()->price(), QStringLiteral("65"));
    // The heading follows the selected tab and not the announced coin, so it still names U币 above
    // the 通币 rows.
    EXPECT_EQ(wallet->sectionTip(), QStringLiteral("近期U币记录"));

    testsupport::tap(wallet->headerView()->backButton());
    ASSERT_TRUE(backAtRoot());
    // The wallet hides the navigation bar when it opens; the screen below must find it visible
    // again.
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

// The seeded records are placed relative to the current date: three in this month and two in the
// one before. The different counts show which month the list belongs to.
TEST_F(WalletScreens, BillsByMonthThroughThePicker)
{
    BRMyWalletViewController* wallet = openWallet();
    testsupport::tap(wallet->headerView()->chargeView()->detailButton());
    BRDetailViewController* detail = waitForTop<BRDetailViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->type(), QStringLiteral("1"));
    EXPECT_EQ(detail->title(), QStringLiteral("账户明细"));
    // The date is read once and used for all later expectations, so the previous and the empty
    // month are derived from the same day.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(detail->monthKey(), today.toString(QStringLiteral("yyyy-MM")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return detail->history().size() == 3; }));
    testsupport::settle();
    EXPECT_TRUE(testsupport::findByText(detail->monthKey()));
    testsupport::screenshot(QStringLiteral("wallet_bills_this_month"));

    BRYearMonthPicker* picker = detail->filter();
    testsupport::settle();
    EXPECT_EQ(picker->year(), today.year());
    EXPECT_EQ(picker->month(), today.month());
    // In December there is no button for a following month, as 12 + 1 would ask for a thirteenth,
    // so the check is skipped then.
    if (today.month() < 12) {
        EXPECT_FALSE(picker->monthButton(today.month() + 1)->isEnabled());
    }
    EXPECT_FALSE(picker->nextYearButton()->isEnabled());
    const QDate previous = today.addMonths(-1);
    // In January the previous month lies in the year before: 2024-01 minus one month is 2023-12.
    // The picker must then step back a year first, or December of the current year would be the
    // button tapped.
    if (previous.year() != today.year())
        testsupport::tap(picker->previousYearButton());
    testsupport::tap(picker->monthButton(previous.month()));
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("wallet_bills_picker"));
    testsupport::tap(picker->confirmButton());
    ASSERT_TRUE(testsupport::waitUntil([&] { return detail->history().size() == 2; }));
    testsupport::settle();
    EXPECT_EQ(detail->selectedMonth(), BRDetailViewController::monthText(previous.month()));
    EXPECT_TRUE(testsupport::findByText(previous.toString(QStringLiteral("yyyy-MM"))));
    testsupport::screenshot(QStringLiteral("wallet_bills_last_month"));

    // The rows change with the answer only: until it comes the month shown stays listed.
    BRYearMonthPicker spare;
    // The picker's callback is called directly, so no event loop turn lies between the call and
    // the next two checks. They see the state before any answer: still the two rows of last month.
    // The spare picker only fills the parameter.
    detail->datePickerDidSelectDate(spare, today.year(), today.month());
    EXPECT_EQ(detail->history().size(), 2);
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 2);
    ASSERT_TRUE(testsupport::waitUntil([&] { return detail->history().size() == 3; }));
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 3);

    // A month without records shows only its header; a late answer for an earlier choice is dropped.
    const QDate empty = today.addMonths(-5);
    detail->datePickerDidSelectDate(spare, previous.year(), previous.month());
    // Two choices go out back to back, so two answers are on their way. If the first were
    // accepted, its two rows would appear under the key of the later, empty month.
    detail->datePickerDidSelectDate(spare, empty.year(), empty.month());
    // A fixed wait is used because an empty list gives no sign to wait for: it has to stay empty
    // after both answers had time to arrive.
    testsupport::pump(800);
    EXPECT_TRUE(detail->history().isEmpty());
    EXPECT_EQ(detail->monthKey(), empty.toString(QStringLiteral("yyyy-MM")));

    // Month texts have two digits, so 1 becomes 01 while 11 stays as it is. This matches the
    // yyyy-MM form of the month key.
    EXPECT_EQ(BRDetailViewController::monthText(11), QStringLiteral("11"));
    EXPECT_EQ(BRDetailViewController::monthText(1), QStringLiteral("01"));
}

// With the store out of reach there are no products, so neither coin's panel has a tile and
// pressing "充值" has nothing to buy.
TEST_F(WalletScreens, RechargeShowsTheStoreErrorAndCreditsNothing)
{
    BRMyWalletViewController* wallet = openWallet();
    testsupport::tap(wallet->headerView()->chargeView()->rechargeButton());
    BRRechargeViewController* recharge = waitForTop<BRRechargeViewController>();
    ASSERT_TRUE(recharge);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    ASSERT_TRUE(waitForMessage(QStringLiteral("无法连接应用商店，暂时不能充值")));
    EXPECT_TRUE(recharge->contentView()->buttons().isEmpty());
    // The loading message must have given way to the error by now; both showing together would
    // mean that the first HUD was not taken down.
    EXPECT_FALSE(messages().contains(QStringLiteral("努力加载中...")));
    testsupport::screenshot(QStringLiteral("wallet_recharge_store_error"));

    testsupport::tap(recharge->headerView()->TBButton());
    ASSERT_TRUE(testsupport::waitUntil([&] { return recharge->isTongB(); }));
    EXPECT_EQ(recharge->contentView()->title(), QStringLiteral("充值通币"));
    clearMessages();
    testsupport::tap(recharge->contentView()->rechargeButton());
    testsupport::settle();
    // Two places are checked: nothing was queued for the store, and the server still holds the
    // seeded 120 U币 and 35 通币.
    EXPECT_TRUE(PaymentQueue::defaultQueue().payments().isEmpty());
    EXPECT_EQ(serverCoins(), qMakePair(120, 35));
}

// Feeds product lists to the purchase tool by hand, so tiles, selection and payments can be tested
// without a store.
TEST_F(WalletScreens, ShowsOnlyTheShownCoinsProductsAndBuysTheMarkedTile)
{
    auto* recharge = new BRRechargeViewController;
    push(recharge);
    // The screen's own product request has to fail first. Otherwise its error could arrive between
    // the hand-fed responses and change the messages checked below.
    ASSERT_TRUE(waitForMessage(QStringLiteral("无法连接应用商店，暂时不能充值")));
    YQInAppPurchaseTool& tool = YQInAppPurchaseTool::defaultTool();
    QList<StoreProduct> ub;
    QList<StoreProduct> tb;
    // Builds seven products for each coin. An id is the coin's digit followed by the count padded
    // to five digits, so count 5 gives 100005 for U币 and 200005 for 通币. The last field is the
    // price as text, equal to the count.
    for (int count : {1, 2, 5, 8, 15, 30, 59}) {
        ub << StoreProduct{QStringLiteral("1%1").arg(count, 5, 10, QLatin1Char('0')), QStringLiteral("%1U币").arg(count),
                           QString::number(count)};
        tb << StoreProduct{QStringLiteral("2%1").arg(count, 5, 10, QLatin1Char('0')), QStringLiteral("%1通币").arg(count),
                           QString::number(count)};
    }
    // The request carries no product ids; it is there because the callback takes one, and the
    // lists passed beside it decide what is shown.
    ProductsRequest request{QSet<QString>()};
    // A late answer for the other coin is not shown.
    tool.productsRequestDidReceiveResponse(request, tb, {});
    EXPECT_TRUE(recharge->contentView()->buttons().isEmpty());
    // The store knows none of the products: the HUD goes and the panel holds only "充值".
    tool.productsRequestDidReceiveResponse(request, {}, {});
    testsupport::settle();
    EXPECT_TRUE(recharge->contentView()->buttons().isEmpty());
    for (const char* gone : {"获取商品失败", "无法连接应用商店，暂时不能充值", "暂无可购买的商品"})
        EXPECT_FALSE(messages().contains(QString::fromUtf8(gone))) << gone;
    EXPECT_TRUE(testsupport::isShown(recharge->contentView()->rechargeButton()));
    EXPECT_EQ(recharge->contentView()->rechargeButton()->geometry().top(), 36);
    testsupport::screenshot(QStringLiteral("wallet_recharge_no_products"));
    tool.productsRequestDidReceiveResponse(request, ub, {});
    testsupport::settle();
    ASSERT_EQ(recharge->contentView()->buttons().size(), 7);
    const QList<BRRechargeButton*> tiles = recharge->contentView()->buttons();
    // Tiles stand three to a row. Index 3 starts the second row, one tile height of 66 plus a gap
    // of 15 lower, and index 6 starts the third row at the left edge of index 0.
    EXPECT_EQ(tiles.at(3)->geometry().top(), tiles.at(0)->geometry().top() + 66 + 15);
    EXPECT_EQ(tiles.at(6)->geometry().left(), tiles.at(0)->geometry().left());
    // The store price "2" is shown with two decimals.
    EXPECT_EQ(tiles.at(1)->price(), QStringLiteral("售价:¥2.00"));
    testsupport::tap(tiles.at(2));
    EXPECT_TRUE(tiles.at(2)->isSelected());
    EXPECT_EQ(recharge->contentView()->selectedIndex(), 2);
    clearMessages();
    testsupport::screenshot(QStringLiteral("wallet_recharge_products"));

    // A new list marks nothing, yet the position chosen before still decides what "充值" buys.
    tool.productsRequestDidReceiveResponse(request, ub, {});
    // The tiles are fetched from the panel again from here on, since the list taken earlier
    // belongs to the previous response.
    EXPECT_EQ(recharge->contentView()->lastButton(), nullptr);
    for (const BRRechargeButton* tile : recharge->contentView()->buttons())
        EXPECT_FALSE(tile->isSelected());
    testsupport::tap(recharge->contentView()->rechargeButton());
    // Position 2 was chosen before the reload and the counts run 1, 2, 5, so the third product,
    // 100005, is bought although no tile is marked.
    EXPECT_EQ(PaymentQueue::defaultQueue().payments(), QStringList{"100005"});
    EXPECT_TRUE(messages().contains(QStringLiteral("正在购买商品")));
    testsupport::tap(recharge->contentView()->buttons().at(4));
    testsupport::tap(recharge->contentView()->rechargeButton());
    // The first payment is still in the queue, so the new one is looked up as the last. Position 4
    // is count 15, hence 100015.
    EXPECT_EQ(PaymentQueue::defaultQueue().payments().last(), QStringLiteral("100015"));
    clearMessages();

    // The failures are information HUDs (an "i", not the error cross); a check keeps its spinner.
    const struct {
        const char* name;
        std::function<void()> report;
        bool info;
        const char* text;
    } reports[] = {
        {"cancelled", [&] { recharge->IAPToolCanceldWithProductID(QStringLiteral("100015")); }, true, "购买失败"},
        {"credit refused",
         [&] { recharge->IAPToolBoughtProductSuccessedWithProductID(QStringLiteral("100015"), {{"code", 500}, {"msg", "x"}}, {}); },
         true, "充值失败:x"},
        {"checked twice", [&] { recharge->IAPToolCheckRedundantWithProductID(QStringLiteral("100015")); }, true, "重复验证了"},
        {"checking", [&] { recharge->IAPToolBeginCheckingdWithProductID(QStringLiteral("100015")); }, false, "正在验证购买..."},
    };
    for (const auto& r : reports) {
        r.report();
        testsupport::settle();
        ASSERT_TRUE(recharge->hud()) << r.name;
        // Checked for the spinner row as well: none of the four reports may use the error mode.
        EXPECT_NE(recharge->hud()->mode(), ProgressHUD::Mode::Error) << r.name;
        // Comparing the two truth values covers both directions: a row with info set must be in
        // Info mode, and the "checking" row must not be.
        EXPECT_EQ(recharge->hud()->mode() == ProgressHUD::Mode::Info, r.info) << r.name;
        EXPECT_EQ(recharge->hud()->labelText(), QString::fromUtf8(r.text)) << r.name;
        // The name is a C string, so it is wrapped in std::string; a plain == would compare
        // pointers.
        if (std::string(r.name) == "cancelled")
            testsupport::screenshot(QStringLiteral("wallet_recharge_info_hud"));
        // Removes this row's message so that the next row's HUD is not checked against a leftover.
        clearMessages();
    }
}

// Follows one purchase from the store's transaction to the open wallet, then opens a second wallet
// to see the credit come from the server.
TEST_F(WalletScreens, ACreditedPurchaseShowsInTheWallet)
{
    BRMyWalletViewController* wallet = openWallet();
    testsupport::tap(wallet->headerView()->chargeView()->rechargeButton());
    BRRechargeViewController* recharge = waitForTop<BRRechargeViewController>();
    ASSERT_TRUE(recharge);
    ASSERT_TRUE(waitForMessage(QStringLiteral("无法连接应用商店，暂时不能充值")));
    QVariantMap announced;
    QString shownThen;
    // The observer stays registered after the stack has gone back to root, when this screen may
    // have been deleted. The QPointer then reads null instead of dangling.
    QPointer<BRMyWalletViewController> walletAlive(wallet);
    // The price is noted inside the observer to pin the order: by the time root hears of the
    // credit, the wallet's card already reads 120 + 30 = 150. Reading it after the wait would not
    // tell which came first.
    NotificationCenter::defaultCenter().addObserver(root, QStringLiteral("ADD_COIN_SUCCESSFUL"),
                                                    [&](const Notification& n) {
                                                        announced = n.userInfo;
                                                        if (walletAlive)
                                                            shownThen = walletAlive->headerView()->price();
                                                    });
    // The receipt names the same product and transaction id as the delivery below, and is written
    // first so that it is in place when the transaction is processed.
    writeReceipt({{"100030", "tx-screen"}});
    PaymentQueue::defaultQueue().deliverTransactions({purchased("100030", "tx-screen")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !announced.isEmpty(); }));
    EXPECT_EQ(announced.value("type").toString(), QStringLiteral("1"));
    EXPECT_EQ(announced.value("count").toDouble(), 30.0);
    EXPECT_EQ(shownThen, QStringLiteral("150"));
    ASSERT_TRUE(waitForMessage(QStringLiteral("充值成功")));
    ASSERT_TRUE(backAtRoot());
    // The observer captures local variables by reference, so it has to go before they leave scope.
    NotificationCenter::defaultCenter().removeObserver(root);
    clearMessages();

    // A fresh screen knows nothing of the notification, so 150 and a seventh record can only come
    // from the server's answers. The first screen could have reached 150 by adding the count
    // itself.
    auto* again = new BRMyWalletViewController;
    push(again);
    ASSERT_TRUE(testsupport::waitUntil([&] { return again->headerView()->price() == QStringLiteral("150"); }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return again->history().size() == 7; }));
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("wallet_after_credit"));
    EXPECT_EQ(serverCoins(), qMakePair(150, 35));
}

// Checks the comparison of a typed SMS code with the stored check as a plain table. Time is passed
// in as a number of seconds, so no clock or waiting is involved.
TEST_F(WalletScreens, IdentityCheckTable)
{
    const qint64 now = 1700000000;
    // The stored check is made from the full number with its calling code, while failingCheck
    // below receives the two parts separately and has to join them to the same text.
    const QString stored = TONewWalletCheckIdentityViewController::storedCheck("+8613800000001", "123456", now);
    // The code itself must not be readable in what is stored; the value has three parts joined by
    // underscores.
    EXPECT_FALSE(stored.contains("123456"));
    EXPECT_EQ(stored.split('_').size(), 3);
    // An empty toast means that the check passes; otherwise it is the text the user is shown.
    struct Case {
        const char* name;
        QString code;
        QString phoneCode;
        QString phone;
        QString stored;
        qint64 at;
        QString toast;
    };
    // Age counts in whole minutes: 15 * 60 + 59 = 959 seconds is still 15 minutes and passes, 960
    // is 16 and is too late. A different phone or calling code gives the same text as a wrong
    // code. The last row holds the right phone, code and time but with the code in the clear, and
    // is refused because the stored form does not match.
    const Case cases[] = {
        {"passes", "123456", "+86", "13800000001", stored, now + 60, ""},
        {"15 minutes still pass", "123456", "+86", "13800000001", stored, now + 15 * 60 + 59, ""},
        {"16 minutes are too late", "123456", "+86", "13800000001", stored, now + 16 * 60, "验证码已失效,请重新获取!"},
        {"wrong code", "654321", "+86", "13800000001", stored, now, "验证码有误,请重新输入!"},
        {"other phone", "123456", "+86", "13800000002", stored, now, "验证码有误,请重新输入!"},
        {"other calling code", "123456", "+852", "13800000001", stored, now, "验证码有误,请重新输入!"},
        {"nothing stored", "123456", "+86", "13800000001", "", now, "验证码已过时,请重新获取!"},
        {"only the plus", "123456", "+", "13800000001", stored, now, "为避免验证码获取失败,请选择正确地区或输入正确区号"},
        {"no code", "", "+86", "13800000001", stored, now, "请输入验证码"},
        {"no phone", "123456", "+86", "", stored, now, "请输入手机号码"},
        {"a stored check in the clear", "123456", "+86", "13800000001", "+8613800000001_123456_1700000000", now,
         "验证码有误,请重新输入!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TONewWalletCheckIdentityViewController::failingCheck(c.phoneCode, c.phone, c.code, c.stored, c.at),
                  c.toast)
            << c.name;
}

// Walks the whole way from the SMS check to a pay password the server accepts, with a wrong code
// and a mismatched repeat on the way. Each refusal leaves the screen usable for the next attempt.
TEST_F(WalletScreens, SetsAPayPasswordAfterTheSmsCheck)
{
    // The run starts without a pay password; the same key must read "1" at the end, so a leftover
    // value would make that check worthless.
    ASSERT_TRUE(UserDefaults::standard().stringForKey("payInfo").isEmpty());
    auto* check = new TONewWalletCheckIdentityViewController;
    push(check);
    EXPECT_EQ(check->title(), QStringLiteral("身份验证"));
    EXPECT_EQ(check->phoneCodeTF()->text(), QStringLiteral("+86"));
    // The calling-code field: emptied gives "+", eight characters are cut to four.
    type(check->phoneCodeTF(), QString());
    EXPECT_EQ(check->phoneCodeTF()->text(), QStringLiteral("+"));
    type(check->phoneCodeTF(), QStringLiteral("+8612345"));
    EXPECT_EQ(check->phoneCodeTF()->text(), QStringLiteral("+861"));
    // Puts back a complete calling code, since the cut to four characters left "+861". The country
    // button and the SMS request below depend on it.
    type(check->phoneCodeTF(), QStringLiteral("+86"));
    EXPECT_TRUE(check->chooseCountryBtn()->title().contains(QStringLiteral("中国")));

    // Pressed with the phone field still empty, so the request is refused on the screen before any
    // code is sent.
    testsupport::tap(check->getCodeButton());
    ASSERT_TRUE(waitForMessage(QStringLiteral("手机号码不能为空")));
    clearMessages();
    type(check->phoneTF(), QStringLiteral("13800000001"));
    testsupport::tap(check->getCodeButton());
    // The stored check is what the typed code is compared with later, and an empty one would be
    // reported as expired. Its appearance therefore marks the point from which a code can be
    // tried.
    ASSERT_TRUE(testsupport::waitUntil(
        [] { return !UserDefaults::standard().stringForKey(TONewWalletCheckIdentityViewController::kCheckKey).isEmpty(); }));
    EXPECT_TRUE(check->getCodeButton()->isCounting());
    const QString code = smsCode(QStringLiteral("13800000001"));
    ASSERT_EQ(code.size(), 6);
    EXPECT_FALSE(UserDefaults::standard().stringForKey(TONewWalletCheckIdentityViewController::kCheckKey).contains(code));
    // The wrong code must really differ from the sent one. Should the server have chosen 000000,
    // 111111 is typed instead.
    type(check->codeTF(), code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000"));
    testsupport::tap(check->nextButton());
    ASSERT_TRUE(waitForMessage(QStringLiteral("验证码有误,请重新输入!")));
    clearMessages();
    type(check->codeTF(), code);
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("wallet_identity_check"));
    testsupport::tap(check->nextButton());
    TONewCreatPayPwdViewController* create = waitForTop<TONewCreatPayPwdViewController>();
    ASSERT_TRUE(create);
    EXPECT_EQ(create->title(), QStringLiteral("设置支付密码"));
    EXPECT_TRUE(create->fistInputView()->passwordView()->textField()->isFirstResponder());

    // Two different entries: "重试" starts again with both emptied.
    typeEntry(create->fistInputView(), QStringLiteral("111111"));
    // The repeat entry appears after a delay, so typing into it has to wait until it is shown.
    ASSERT_TRUE(testsupport::waitUntil([&] { return testsupport::isShown(create->lastInputView()); }));
    typeEntry(create->lastInputView(), QStringLiteral("222222"));
    ASSERT_TRUE(chooseAlert(create, QStringLiteral("重试")));
    EXPECT_TRUE(testsupport::isShown(create->fistInputView()));
    EXPECT_EQ(create->fistInputView()->passwordView()->numberOfInputBits(), 0);
    EXPECT_EQ(create->lastInputView()->passwordView()->numberOfInputBits(), 0);

    // Counts the success notification to show that it is posted exactly once. It is registered
    // after the mismatched attempt, so that attempt is outside the count.
    int announced = 0;
    NotificationCenter::defaultCenter().addObserver(root, QStringLiteral("NOTIFICATION_REFRESH_SETPAYPWDSUCCESS"),
                                                    [&](const Notification&) { ++announced; });
    typeEntry(create->fistInputView(), QStringLiteral("135790"));
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("wallet_new_password_first"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return testsupport::isShown(create->lastInputView()); }));
    typeEntry(create->lastInputView(), QStringLiteral("135790"));
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("wallet_new_password_confirm"));
    ASSERT_TRUE(chooseAlert(create, QStringLiteral("确定")));
    ASSERT_TRUE(waitForMessage(QStringLiteral("您已成功设置支付密码")));
    EXPECT_EQ(UserDefaults::standard().stringForKey("payInfo"), QStringLiteral("1"));
    // Compared by pointer: success must return to the very screen the user came from, not to
    // another one of the same class.
    ASSERT_TRUE(waitForTop<TONewWalletCheckIdentityViewController>() == check);
    EXPECT_EQ(announced, 1);
    NotificationCenter::defaultCenter().removeObserver(root);

    // The server takes the password both as typed and as its MD5 digest and answers 1; one changed
    // digit gives -1.
    EXPECT_EQ(validatePayPwd(QStringLiteral("135790")), 1);
    EXPECT_EQ(validatePayPwd(StringMd5::md5(QStringLiteral("135790"))), 1);
    EXPECT_EQ(validatePayPwd(QStringLiteral("135791")), -1);
}

// The first entry's six digits switch to the repeat entry 0.5 s later, also when the entry changed
// meanwhile; "重试" empties both entries and leaves the texts they last reported.
TEST_F(WalletScreens, NewPasswordSwitchesAfterHalfASecondAndRetryKeepsTheLastTexts)
{
    // Must exist before the first entry is typed, so that the delay is counted on manual time.
    // Then 499 ms followed by 1 ms hits the boundary exactly, without real waiting.
    ManualClock clock;
    auto* create = new TONewCreatPayPwdViewController;
    push(create);
    typeEntry(create->fistInputView(), QStringLiteral("111111"));
    // Five digits replace the six that started the delay. The switch still happens, and the
    // reported text becomes the shorter one, which is why fistInput reads 11111 further down.
    typeEntry(create->fistInputView(), QStringLiteral("11111"));
    clock.advance(499);
    EXPECT_FALSE(testsupport::isShown(create->lastInputView()));
    clock.advance(1);
    EXPECT_TRUE(testsupport::isShown(create->lastInputView()));
    EXPECT_EQ(create->fistInput(), QStringLiteral("11111"));
    typeEntry(create->lastInputView(), QStringLiteral("222222"));
    ASSERT_TRUE(chooseAlert(create, QStringLiteral("重试")));
    EXPECT_TRUE(testsupport::isShown(create->fistInputView()));
    EXPECT_FALSE(testsupport::isShown(create->lastInputView()));
    EXPECT_EQ(create->fistInputView()->passwordView()->numberOfInputBits(), 0);
    EXPECT_EQ(create->lastInputView()->passwordView()->numberOfInputBits(), 0);
    // The boxes are empty but the reported texts are not. Code that reads fistInput or lastInput
    // after "重试" gets the previous attempt until something new is typed.
    EXPECT_EQ(create->fistInput(), QStringLiteral("11111"));
    EXPECT_EQ(create->lastInput(), QStringLiteral("222222"));
}

// Takes one class through both its modes: first setting a password, then changing it once one
// exists. The server's request count shows which presses were sent, and validatePayPwd shows which
// password is in force.
TEST_F(WalletScreens, SetPayCodeSetsAndChangesSixDigits)
{
    auto* set = new SetPayCodeVC;
    set->setNaviTitle(QStringLiteral("设置支付密码"));
    push(set);
    EXPECT_FALSE(set->isChangeMode());
    EXPECT_EQ(set->textF1()->placeholder(), QStringLiteral("请输入支付密码"));
    EXPECT_EQ(set->textF2()->placeholder(), QStringLiteral("请输入确认支付密码"));
    // Asks the server how many set requests it has received. A reply without a count reads as -1,
    // so it cannot pass for the expected 0.
    const auto sets = [] {
        return s_server->control("GET", "requests", QJsonObject{{"path", "/pay/setPayPwd"}}).toObject().value("count").toInt(-1);
    };

    struct Case {
        const char* name;
        QString first;
        QString second;
        QString toast;
        QColor colour;
    };
    // The button takes its ready colour when both entries are equal and six characters long,
    // whatever the characters are; digits are checked on pressing. "12345\n" and " 1234 " each
    // have six characters, so they look ready and are still refused. Unequal or five-character
    // entries leave it idle.
    const Case refused[] = {
        {"letters", "abcdef", "abcdef", "支付密码只能是6位数字哦", SetPayCodeVC::kReadyColour},
        {"different", "123456", "123457", "两次输入的密码不同", SetPayCodeVC::kIdleColour},
        {"short", "12345", "12345", "两次输入的密码不同", SetPayCodeVC::kIdleColour},
        {"line break", "12345\n", "12345\n", "支付密码只能是6位数字哦", SetPayCodeVC::kReadyColour},
        {"spaces", " 1234 ", " 1234 ", "支付密码只能是6位数字哦", SetPayCodeVC::kReadyColour},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        clearMessages();
        type(set->textF1(), c.first);
        type(set->textF2(), c.second);
        // Read before the tap, since the colour depends on what has been typed and not on the
        // press.
        EXPECT_EQ(Geometry::backgroundColor(set->setBtn()), c.colour);
        testsupport::tap(set->setBtn());
        // For the two idle rows no toast is awaited; that nothing was sent is checked by the count
        // below.
        if (c.toast != QStringLiteral("两次输入的密码不同")) {
            EXPECT_TRUE(waitForMessage(c.toast));
        }
        // The count adds up over the loop, so 0 after each row means that none of the refused
        // entries so far reached the server.
        EXPECT_EQ(sets(), 0);
    }
    // A seventh character is cut at once.
    type(set->textF1(), QStringLiteral("2468101"));
    EXPECT_EQ(set->textF1()->text(), QStringLiteral("246810"));
    type(set->textF2(), QStringLiteral("246810"));
    EXPECT_EQ(Geometry::backgroundColor(set->setBtn()), SetPayCodeVC::kReadyColour);
    testsupport::screenshot(QStringLiteral("wallet_set_pay_code"));
    clearMessages();
    // Nothing holds back a second press: each press sends. A second press's refusal (the server
    // will not set the same password again), answered after the first's success, is not told.
    testsupport::tap(set->setBtn());
    // Read straight after the press: sending must not empty the entry while the answer is pending.
    EXPECT_EQ(set->textF1()->text(), QStringLiteral("246810"));
    ASSERT_TRUE(waitForMessage(QStringLiteral("您已成功设置支付密码")));
    EXPECT_EQ(UserDefaults::standard().stringForKey("payInfo"), QStringLiteral("1"));
    // The second press as it goes out while the first is still unanswered: the screen still
    // sets (its state says no password yet); its reply is held until after the success.
    s_server->control("POST", "failNext", QJsonObject{{"path", "/pay/setPayPwd"}, {"hold", true}});
    UserDefaults::standard().setString(QString(QLatin1String("")), QStringLiteral("payInfo"));
    set->setBtn()->sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
    // payInfo is empty just for the one press above, whose handler runs inside that call. It is
    // put back at once because the first password is already in force.
    UserDefaults::standard().setString(QStringLiteral("1"), QStringLiteral("payInfo"));
    ASSERT_TRUE(testsupport::waitUntil([] { return heldReplies(QStringLiteral("/pay/setPayPwd")) == 1; }, 10000)) << sets();
    // One request for each of the two presses; the refused entries before them added none.
    EXPECT_EQ(sets(), 2);
    releaseReply(QStringLiteral("/pay/setPayPwd"));
    ASSERT_TRUE(testsupport::waitUntil([] { return heldReplies(QStringLiteral("/pay/setPayPwd")) == 0; }, 10000));
    // Expects silence, so this passes only after the full 1500 ms went by without the failure
    // message.
    EXPECT_FALSE(waitForMessage(QStringLiteral("设置失败，请重试"), 1500));
    ASSERT_TRUE(backAtRoot());
    EXPECT_EQ(validatePayPwd(QStringLiteral("246810")), 1);

    clearMessages();
    auto* change = new SetPayCodeVC;
    change->setNaviTitle(QStringLiteral("修改支付密码"));
    push(change);
    EXPECT_TRUE(change->isChangeMode());
    // The same two fields change their meaning in change mode: the first now takes the old
    // password and the second the new one, so they are no longer expected to be equal.
    EXPECT_EQ(change->textF1()->placeholder(), QStringLiteral("请输入原密码"));
    EXPECT_EQ(change->textF2()->placeholder(), QStringLiteral("请输入新密码"));
    // A wrong old password is refused and changes nothing; the next check confirms that 246810
    // still holds.
    type(change->textF1(), QStringLiteral("000000"));
    type(change->textF2(), QStringLiteral("975310"));
    testsupport::tap(change->setBtn());
    ASSERT_TRUE(waitForMessage(QStringLiteral("重置密码失败")));
    EXPECT_EQ(validatePayPwd(QStringLiteral("246810")), 1);
    clearMessages();
    type(change->textF1(), QStringLiteral("246810"));
    // The old password is right this time, so the letter in the new one is the sole reason for the
    // refusal.
    type(change->textF2(), QStringLiteral("97531a"));
    testsupport::tap(change->setBtn());
    ASSERT_TRUE(waitForMessage(QStringLiteral("支付密码只能是6位数字哦")));
    clearMessages();
    type(change->textF2(), QStringLiteral("975310"));
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("wallet_change_pay_code"));
    testsupport::tap(change->setBtn());
    ASSERT_TRUE(waitForMessage(QStringLiteral("您已成功重置了支付密码")));
    EXPECT_EQ(UserDefaults::standard().stringForKey("payInfo"), QStringLiteral("1"));
    ASSERT_TRUE(backAtRoot());
    // Both directions matter: the new password must be accepted and the old one must have stopped
    // working.
    EXPECT_EQ(validatePayPwd(QStringLiteral("975310")), 1);
    EXPECT_EQ(validatePayPwd(QStringLiteral("246810")), -1);
}

TEST(WalletCells, SourceAndAmountTexts)
{
    // A plain TEST runs without the wallet fixture, so the language is set here; the expected
    // texts are the Chinese ones.
    UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
    struct Case {
        QVariant source;
        QString text;
    };
    // A source may be a number or the same number as text, so 4 and "4" read alike. A number
    // without a name, a null value and text that is no number all give an empty string.
    for (const Case& c : {Case{4, "充值"}, Case{"4", "充值"}, Case{10, "红包"}, Case{1, "u币出售"}, Case{11, ""},
                          Case{0, ""}, Case{QVariant(), ""}, Case{"abc", ""}})
        EXPECT_EQ(BRChargeCell::convertSourceString(c.source), c.text) << c.source.toString().toStdString();
    struct Amount {
        QVariant amount;
        QString text;
        bool positive;
    };
    // Only amounts above zero get a plus. Zero is written "-0" and counts as not positive, a
    // negative amount keeps its single minus, and decimals in a text are kept: "12.5" gives
    // "+12.5".
    for (const Amount& a : {Amount{5, "+5", true}, Amount{"5", "+5", true}, Amount{0, "-0", false},
                            Amount{-3, "-3", false}, Amount{"-8", "-8", false}, Amount{"12.5", "+12.5", true}}) {
        // Starts as false for each row, so a true left by the row before cannot satisfy the check.
        bool positive = false;
        EXPECT_EQ(BRChargeCell::amountText(a.amount, &positive), a.text);
        EXPECT_EQ(positive, a.positive);
    }
}

}  // namespace

// A pay password the server refuses, or that gets no answer, is not noted anywhere: each screen
// that sets one says "设置失败，请重试" and stays as it was, with what was typed.
TEST_F(WalletScreens, RefusedOrLostPayPasswordIsNotNotedAndTheScreenStays)
{
    UserDefaults::standard().setString(QStringLiteral("13800000001"), QStringLiteral("USERLogin_phoneNumber"));
    // Stays 0 through all six runs, three screens with two failures each, since no failure may
    // announce a success.
    int announced = 0;
    NotificationCenter::defaultCenter().addObserver(root, QStringLiteral("NOTIFICATION_REFRESH_SETPAYPWDSUCCESS"),
                                                    [&](const Notification&) { ++announced; });
    // Lets one loop handle three unrelated screen classes. The entries function receives the base
    // pointer and casts it back to the class that start created, so the two functions of a row
    // must belong together.
    struct Screen {
        const char* name;
        QString password;
        // Fills the screen and sends; returns the screen.
        std::function<ViewController*()> start;
        // What its entries show now, and what they show after the failure.
        std::function<QStringList(ViewController*)> entries;
        QStringList typed;
    };
    const Screen screens[] = {
        {"pay-password settings", QStringLiteral("246810"),
         [&]() -> ViewController* {
             auto* set = new SetPayCodeVC;
             push(set);
             type(set->textF1(), QStringLiteral("246810"));
             type(set->textF2(), QStringLiteral("246810"));
             testsupport::tap(set->setBtn());
             return set;
         },
         [](ViewController* shown) {
             auto* set = static_cast<SetPayCodeVC*>(shown);
             return QStringList{set->textF1()->text(), set->textF2()->text()};
         },
         {"246810", "246810"}},
        {"new password after the SMS check", QStringLiteral("135791"),
         [&]() -> ViewController* {
             auto* create = new TONewCreatPayPwdViewController;
             push(create);
             typeEntry(create->fistInputView(), QStringLiteral("135791"));
             // The result is not used: ASSERT cannot return from a lambda with a result. If the
             // repeat entry does not show, the run fails later, at the wait for the failure
             // message.
             testsupport::waitUntil([&] { return testsupport::isShown(create->lastInputView()); });
             typeEntry(create->lastInputView(), QStringLiteral("135791"));
             // The alert's confirmation sends the request; typing the repeat alone does not.
             chooseAlert(create, QStringLiteral("确定"));
             return create;
         },
         [](ViewController* shown) {
             auto* create = static_cast<TONewCreatPayPwdViewController*>(shown);
             // The repeat entry is still the one shown, its six boxes filled.
             return QStringList{create->fistInputView()->passwordView()->textField()->text(),
                                create->lastInputView()->passwordView()->textField()->text(),
                                testsupport::isShown(create->lastInputView()) ? QStringLiteral("repeat shown") : QString()};
         },
         {"135791", "135791", "repeat shown"}},
        {"reset by SMS code", QStringLiteral("975310"),
         [&]() -> ViewController* {
             auto* reset = new TOLostPwdViewController;
             // Set before the push, so that the screen is already in its pay-password mode when it
             // is shown.
             reset->setIsPayPwd(true);
             push(reset);
             type(reset->phoneTF(), QStringLiteral("13800000001"));
             reset->tapGetCodeBtn(nullptr);
             // The code comes with the SMS answer. Typing before that would enter an empty text
             // and the form would not be complete.
             testsupport::waitUntil([&] { return !reset->vfcode().isEmpty(); }, 10000);
             type(reset->codeTF(), reset->vfcode());
             type(reset->pwdTF(), QStringLiteral("975310"));
             type(reset->confirmPwdTF(), QStringLiteral("975310"));
             reset->tapCompleteBtn(reset->completBtn());
             return reset;
         },
         [](ViewController* shown) {
             auto* reset = static_cast<TOLostPwdViewController*>(shown);
             return QStringList{reset->pwdTF()->text(), reset->confirmPwdTF()->text()};
         },
         {"975310", "975310"}},
    };
    struct Failure {
        const char* what;
        QJsonObject reply;
    };
    // Two kinds of failure that must look the same to the user: a proper answer whose code is 0,
    // and a connection that closes without an answer.
    const Failure failures[] = {
        {"refused", {{"contentType", "application/json"}, {"body", QJsonObject{{"code", 0}, {"data", "no"}}}}},
        {"connection dropped", {{"drop", true}}},
    };
    // One picture is enough, so just the first run takes it.
    bool pictured = false;
    for (const Screen& screen : screens) {
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(screen.name) + ", " + f.what);
            // The pay password is noted in two places, as a key of its own and inside the stored
            // profile. Both are emptied before each run, since a "1" left in either would be taken
            // for a wrong note by this one.
            UserDefaults::standard().setString(QString(QLatin1String("")), QStringLiteral("payInfo"));
            QVariantMap me = UserDefaults::standard().dictionaryForKey(QStringLiteral("myInfo"));
            me.insert(QStringLiteral("payInfo"), QString(QLatin1String("")));
            UserDefaults::standard().setObject(me, QStringLiteral("myInfo"));
            // Works on a copy, because the same failure is used again for the next screen.
            QJsonObject spec = f.reply;
            spec.insert("path", "/pay/setPayPwd");
            // Armed before the screen starts, as start itself sends the request. It applies to
            // this path alone, so the reset screen's SMS request before it is answered normally.
            s_server->control("POST", "failNext", spec);
            clearMessages();
            ViewController* shown = screen.start();
            ASSERT_TRUE(waitForMessage(QStringLiteral("设置失败，请重试")));
            if (!pictured) {
                testsupport::screenshot(QStringLiteral("wallet_pay_password_refused"));
                pictured = true;
            }
            EXPECT_EQ(navigation->topViewController(), shown);
            testsupport::settle();
            EXPECT_EQ(screen.entries(shown), screen.typed);
            // From here each place that could have noted the password is asked in turn: the local
            // state, the account model, the server and the notification.
            EXPECT_FALSE(PayPasswordState::isSet());
            EXPECT_NE(TOAccountModel::myself().payInfo, QStringLiteral("1"));
            EXPECT_NE(validatePayPwd(screen.password), 1);
            EXPECT_EQ(announced, 0);
            EXPECT_FALSE(messages().contains(QStringLiteral("您已成功设置支付密码")));
            navigation->popToRootViewController(false);
            ASSERT_TRUE(backAtRoot());
            // The failure text is the same for all runs, so a toast still on screen could satisfy
            // the next run's wait.
            EXPECT_TRUE(testsupport::waitForToastsGone());
        }
    }
    NotificationCenter::defaultCenter().removeObserver(root);
}

// The coin wallet's balance: a refusal says "操作失误", a request that gets no answer "网络连接失败";
// the card shows no balance it was not given.
TEST_F(WalletScreens, CoinBalanceRefusedOrLostSaysSoAndShowsNoBalance)
{
    // Pairs a way of failing with the message the user must see: an answer that refuses is told
    // apart from one that did not come or did not end.
    struct Failure {
        const char* what;
        QJsonObject reply;
        const char* told;
    };
    // An answer that trickles in without end never falls silent: it ends at the time-out,
    // counted from the request.
    const QJsonObject trickling{{"body", ""}, {"trickleMs", 50}, {"endless", true}};
    const Failure failures[] = {
        {"refused", {{"contentType", "application/json"}, {"body", QJsonObject{{"code", 0}, {"data", "no"}}}}, "操作失误"},
        {"connection dropped", {{"drop", true}}, "网络连接失败"},
        {"trickling without end", trickling, "网络连接失败"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        QJsonObject spec = f.reply;
        spec.insert("path", "/chat/getBalance");
        s_server->control("POST", "failNext", spec);
        clearMessages();
        // Manual time is needed for the trickling case alone, so the clock is optional. It is
        // created before the wallet, so that the request's time-out is counted on it.
        std::optional<ManualClock> clock;
        if (f.reply.contains("trickleMs"))
            clock.emplace();
        auto* wallet = new BRMyWalletViewController;
        push(wallet);
        if (clock) {
            // The history has come; the balance still trickles in.
            ASSERT_TRUE(testsupport::waitUntil([&] { return wallet->history().size() == 6 && s_server->endlessRepliesOpen() == 1; }, 10000));
            // Advancing 60 seconds brings the time-out without waiting for it. The history must
            // have arrived before this, or its request could time out as well and the six rows
            // would be missing.
            clock->advance(60000);
        }
        // On failure the messages that did appear are printed, which tells a wrong text from none.
        ASSERT_TRUE(waitForMessage(AppLocalizedString(QString::fromUtf8(f.told)))) << messages().join(QLatin1Char('|')).toStdString();
        // The history does not depend on the balance: its six rows must come although the balance
        // failed.
        ASSERT_TRUE(testsupport::waitUntil([&] { return wallet->history().size() == 6; }));
        EXPECT_NE(wallet->headerView()->price(), QStringLiteral("120"));
        EXPECT_EQ(navigation->topViewController(), wallet);
        if (f.reply.contains("drop")) {
            testsupport::settle();
            testsupport::screenshot(QStringLiteral("wallet_coins_no_network"));
        }
        // Manual time ends before the pop, so the waits for the transition and the toasts run on
        // real time again.
        clock.reset();
        navigation->popToRootViewController(false);
        ASSERT_TRUE(backAtRoot());
        EXPECT_TRUE(testsupport::waitForToastsGone());
    }
}

// Leaves each screen while its reply is held, then lets the answer come. The server has already
// acted by then, so the result must still be stored and told, and the screen must be freed
// afterwards.
TEST_F(WalletScreens, PasswordAndIdentityAnswersAfterTheScreenWasLeftStillFinish)
{
    UserDefaults::standard().setString(QStringLiteral("13800000001"), QStringLiteral("USERLogin_phoneNumber"));
    const auto noPayPassword = [] {
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setString(QString(QLatin1String("")), QStringLiteral("payInfo"));
        QVariantMap me = defaults.dictionaryForKey(QStringLiteral("myInfo"));
        me.insert(QStringLiteral("payInfo"), QString(QLatin1String("")));
        defaults.setObject(me, QStringLiteral("myInfo"));
    };
    // Both notes have to agree, the local state and the account model, since other code may read
    // either.
    const auto payPasswordNoted = [] {
        return PayPasswordState::isSet() && TOAccountModel::myself().payInfo == QLatin1String("1");
    };
    // Looks the row up by the stored login number and user id. Without a row it returns an empty
    // model, so a comparison simply fails and can be tried again by waitUntil.
    const auto accountRow = [] {
        const auto rows = TOSQDBAccountDataModel::sharedInstance().queryDataFromDataBaseWithAccountUid(
            Values::describe(UserDefaults::standard().objectForKey("Login_mobile")), StringExtension::acquireUserId());
        return rows.isEmpty() ? TOAccountModel() : rows.first();
    };
    // Counted across all cases without a reset. The second case expects exactly 1, which also says
    // that the settings screen before it announced nothing.
    int announced = 0;
    NotificationCenter::defaultCenter().addObserver(root, QStringLiteral("NOTIFICATION_REFRESH_SETPAYPWDSUCCESS"),
                                                    [&](const Notification&) { ++announced; });
    // One request a screen can be left in the middle of. The path is the one that is held, and
    // finished looks at stored state, since the screen is gone by the time it is asked.
    struct Case {
        const char* name;
        const char* path;
        // Fills the screen and starts its request; the reply is held meanwhile.
        std::function<void()> start;
        const char* told;  // empty: the answer says nothing
        std::function<bool()> finished;
    };
    const Case cases[] = {
        {"pay-password settings", "/pay/setPayPwd",
         [&] {
             noPayPassword();
             auto* set = new SetPayCodeVC;
             push(set);
             type(set->textF1(), QStringLiteral("246810"));
             type(set->textF2(), QStringLiteral("246810"));
             testsupport::tap(set->setBtn());
         },
         "您已成功设置支付密码", [&] { return payPasswordNoted(); }},
        {"new password after the SMS check", "/pay/setPayPwd",
         [&] {
             noPayPassword();
             auto* create = new TONewCreatPayPwdViewController;
             push(create);
             typeEntry(create->fistInputView(), QStringLiteral("135791"));
             testsupport::waitUntil([&] { return testsupport::isShown(create->lastInputView()); });
             typeEntry(create->lastInputView(), QStringLiteral("135791"));
             chooseAlert(create, QStringLiteral("确定"));
         },
         "您已成功设置支付密码", [&] { return payPasswordNoted() && announced == 1; }},
        {"reset by SMS code", "/pay/setPayPwd",
         [&] {
             noPayPassword();
             auto* reset = new TOLostPwdViewController;
             reset->setIsPayPwd(true);
             push(reset);
             type(reset->phoneTF(), QStringLiteral("13800000001"));
             // This SMS request is on another path than the held one, so its answer arrives and
             // the form can be completed.
             reset->tapGetCodeBtn(nullptr);
             testsupport::waitUntil([&] { return !reset->vfcode().isEmpty(); }, 10000);
             type(reset->codeTF(), reset->vfcode());
             type(reset->pwdTF(), QStringLiteral("975310"));
             type(reset->confirmPwdTF(), QStringLiteral("975310"));
             reset->tapCompleteBtn(reset->completBtn());
         },
         "您已成功设置支付密码", [&] { return payPasswordNoted(); }},
        {"real-name check", "/chat/updateAuth",
         [&] {
             auto* check = new TORealNameAuthenticationViewController;
             push(check);
             type(check->phoneTF(), QStringLiteral("13800000001"));
             check->tapGetCodeBtn(check->getCodeBtn());
             QString code;
             // The code is assigned inside the condition, so the wait ends with the variable
             // filled. The number is given with its calling code here.
             testsupport::waitUntil([&] { return !(code = smsCode("+8613800000001")).isEmpty(); }, 10000);
             type(check->codeTF(), code);
             type(check->nameTF(), QStringLiteral("陈安娜"));
             type(check->idcardTF(), QStringLiteral("11010519491231002x"));
             testsupport::tap(check->completBtn());
         },
         "信息已提交，请等待审核", [&] { return accountRow().isAuth == QLatin1String("1"); }},
        {"SMS code for the identity check", "/chat/getValidateNum",
         [&] {
             // A check stored earlier would make this case count as finished before its answer
             // came.
             UserDefaults::standard().removeObjectForKey(TONewWalletCheckIdentityViewController::kCheckKey);
             auto* check = new TONewWalletCheckIdentityViewController;
             push(check);
             type(check->phoneTF(), QStringLiteral("13800000001"));
             testsupport::tap(check->getCodeButton());
         },
         "", [] {
             return UserDefaults::standard()
                 .stringForKey(TONewWalletCheckIdentityViewController::kCheckKey)
                 .startsWith(QStringLiteral("+8613800000001_"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QString::fromLatin1(c.path);
        // Held before the screen starts, because the request goes out inside start.
        holdReply(path);
        c.start();
        // Waits until the server has the request. Leaving earlier might test a request that was
        // not yet sent instead of one under way.
        ASSERT_TRUE(testsupport::waitUntil([&] { return heldReplies(path) == 1; }, 10000));
        // Taken while the screen is still on top. It does not keep the screen alive, so it turns
        // null once the screen is deleted.
        QPointer<ViewController> left(navigation->topViewController());
        navigation->popToRootViewController(false);
        ASSERT_TRUE(backAtRoot());
        // Cleared after leaving, so a message found next was caused by the released answer and not
        // by filling in the form.
        clearMessages();
        releaseReply(path);
        if (*c.told) {
            EXPECT_TRUE(waitForMessage(QString::fromUtf8(c.told)));
        }
        EXPECT_TRUE(testsupport::waitUntil(c.finished, 10000));
        // Held only until the answer and what it started have run.
        EXPECT_TRUE(testsupport::waitUntil([&] { return left.isNull(); }, 5000));
    }
    NotificationCenter::defaultCenter().removeObserver(root);
}

// The coin calls: an answer that is no JSON reads as no "code" (0) and no data, a lost one as -1;
// the credit's account is the stored profile's, never another record's.
TEST_F(WalletScreens, CoinCallsReadAnUnreadableAnswerAsNoCode)
{
    // The two results differ on purpose: an answer that cannot be parsed gives 0, like a refusal,
    // while no answer at all gives -1.
    const struct {
        QJsonObject reply;
        int code;
    } cases[] = {{{{"status", 200}, {"contentType", "text/html"}, {"body", "<html>busy</html>"}}, 0}, {{{"drop", true}}, -1}};
    for (const auto& c : cases) {
        QJsonObject armed = c.reply;
        armed.insert("path", "/payWA/index");
        s_server->control("POST", "failNext", armed);
        // Empty until the callback runs. A plain int starting at 0 would look like the first
        // case's expected result before any answer.
        std::optional<int> code;
        QVariant data;
        BRMyWalletManager::sharedManager().getWalletHistoryWithType(QStringLiteral("1"), [&](int result, const QVariant& d) {
            code = result;
            data = d;
        });
        ASSERT_TRUE(testsupport::waitUntil([&] { return code.has_value(); }));
        EXPECT_EQ(*code, c.code);
        // An invalid QVariant means no data, which differs from an empty list of records.
        EXPECT_FALSE(data.isValid());
    }

    // Takes the account out of the profile and puts one into userInfo, another record with the
    // same key. currentAccount must come back empty and not fall back to it.
    QVariantMap profile = UserDefaults::standard().dictionaryForKey(QStringLiteral("myInfo"));
    profile.remove(QStringLiteral("account"));
    UserDefaults::standard().setObject(profile, QStringLiteral("myInfo"));
    QVariantMap user = UserDefaults::standard().dictionaryForKey(QStringLiteral("userInfo"));
    user.insert(QStringLiteral("account"), QStringLiteral("13800000001"));
    UserDefaults::standard().setObject(user, QStringLiteral("userInfo"));
    EXPECT_EQ(BRMyWalletManager::currentAccount(), QString());
}

/*
 * Walks through the wallet screens as a user would, against the test server behind s_server, and
 * compares what they show with what the server received and the balance it reports. Screens are
 * opened with push or by touching an entry, and waitForTop hands back the screen that follows.
 * Replies arrive asynchronously, so results are polled with waitUntil or waitForMessage before
 * they are checked. A prepared or held reply must be arranged before the action that sends its
 * request. Tests that need a pay password call givePayPassword first, since withdrawing and
 * topping up stop without one.
 */
#include "WalletFixture.h"

#include "app/StringExtension.h"
#include "app/StringMd5.h"
#include "platform/foundation/UserDefaults.h"
#include "app/TOShowBalanceNotEnoughView.h"
#include "app/TOWebViewSecondViewController.h"
#include "contacts/TOChooseFriendsViewController.h"
#include "groups/TOChooseGroupsViewController.h"
#include "groups/TOGroupMemberCell.h"
#include "net/TOAccountModel.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/RichLabel.h"
#include "platform/sdk/PaymentService.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/TableView.h"
#include "profile/TOMyManager.h"
#include "storage/TOSQDBAccountDataModel.h"
#include "platform/media/PhotoLibrary.h"
#include "wallet/PayPasswordState.h"
#include "wallet/TOMyWalletManger.h"
#include "wallet/TOBalanceRechargeViewController.h"
#include "wallet/TORechargeEWShowViewController.h"
#include "wallet/TOBalanceAddCashCardViewController.h"
#include "wallet/TOBalanceUseDetailTableViewCell.h"
#include "wallet/TOBalanceUseDetailsViewController.h"
#include "wallet/TOBalanceViewController.h"
#include "wallet/TOBalanceWithdrawViewController.h"
#include "wallet/TOLostPwdViewController.h"
#include "wallet/TONewWalletCheckIdentityViewController.h"
#include "wallet/TONewWalletRechargeOneViewController.h"
#include "wallet/TORealNameAuthenticationViewController.h"
#include "wallet/TORedPacketTypeChooseViewController.h"
#include "wallet/TOWalletBalanceRechargeByThirdViewController.h"
#include "wallet/TOWalletCashCardListTableViewCell.h"
#include "wallet/TOWalletCashCardListViewController.h"
#include "wallet/TOWalletViewController.h"
#include "wallet/ZPTradeInputView.h"
#include "wallet/ZPTradeView.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <optional>

using wallettest::clearMessages;
using wallettest::messages;
using wallettest::type;
using wallettest::waitForMessage;

namespace {

// Adds to WalletTest what the money tests share: a pay password, the balance as the server sees
// it, the password sheet and the way back to an earlier screen. The payment service is reset
// before each test, so order counts start afresh.
class ChangeWallet : public wallettest::WalletTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp only leaves that function. The wrapper ends this
        // one as well, so the lines below don't run on a half-prepared fixture.
        ASSERT_NO_FATAL_FAILURE(wallettest::WalletTest::SetUp());
        PaymentService::defaultService().reset();
        // The identity test relies on this number: it refuses a code for another phone and sends
        // one for this phone.
        UserDefaults::standard().setString(QStringLiteral("13800000001"), QStringLiteral("USERLogin_phoneNumber"));
    }

    // A pay password on the server (MD5 form) and its marker in the account store.
    static void givePayPassword(const QString& digits = QStringLiteral("123456"))
    {
        // Empty until the callback runs, so a reply with result 0 can be told from no reply yet.
        std::optional<int> result;
        TOMyManager::setPayPwdWithpwd(StringMd5::md5(digits), [&](int r, const QVariant&) { result = r; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }, 10000));
        ASSERT_EQ(*result, 1);
        // Set only after the server took the password, so that the local marker and the server
        // agree. Without the marker the screens ask for a password to be set instead of opening
        // the sheet.
        PayPasswordState::markSet();
    }

    // Asks the server directly, so the answer doesn't depend on any label being refreshed. Without
    // a reply in 10 seconds the result is an empty string, which fails against every amount a test
    // expects.
    static QString serverBalance()
    {
        std::optional<QString> balance;
        TOMyManager::getBalance([&](int, const QVariant& reply) { balance = Values::string(reply.toMap().value("data")); });
        testsupport::waitUntil([&] { return balance.has_value(); }, 10000);
        return balance.value_or(QString());
    }

    // Types six digits into the sheet now shown and confirms them.
    static bool enterSheet(const QString& digits)
    {
        // The sheet may appear before its input view does, so the wait needs both. If either is
        // missing after 5 seconds the function returns false and the caller stops.
        ZPTradeView* sheet = nullptr;
        testsupport::waitUntil([&] {
            sheet = testsupport::findByType<ZPTradeView>(Window::keyWindow());
            return sheet && sheet->inputView();
        }, 5000);
        if (!sheet || !sheet->inputView())
            return false;
        testsupport::settle();
        // The digits go in one at a time, as a keyboard sends them, and OK is then pressed through
        // its control event. A return of true means only that the sheet was operated; whether the
        // password was right shows in the messages that follow.
        for (const QChar& digit : digits)
            sheet->inputView()->responsder()->insertText(QString(digit));
        testsupport::settle();
        sheet->inputView()->okBtn()->sendActionsForControlEvents(ControlEventFlag::TouchUpInside);
        testsupport::settle();
        return true;
    }

    // Goes back without animation and reports whether the given screen is on top within 5 seconds.
    // The screens above it leave the stack, so callers must not go on using pointers to them.
    bool popTo(ViewController* screen)
    {
        navigation->popToViewController(screen, false);
        return testsupport::waitUntil([&] { return navigation->topViewController() == screen; }, 5000);
    }
};

TEST_F(ChangeWallet, HomeBalanceGridAndPickers)
{
    auto* home = new TOWalletViewController;
    push(home);
    EXPECT_EQ(home->title(), QStringLiteral("我的钱包"));
    CollectionView* grid = home->collectionView()->collectionView();
    // The first section holds the two entries for transfers and red packets, the second the grid
    // of nine cells.
    ASSERT_EQ(grid->numberOfSections(), 2);
    EXPECT_EQ(grid->numberOfItemsInSection(0), 2);
    EXPECT_EQ(grid->numberOfItemsInSection(1), 9);
    // Below the 140-point header down to the screen's height, whatever the bars take.
    EXPECT_EQ(Geometry::frame(home->collectionView()), QRectF(0, 140, Screen::bounds().width(), Screen::bounds().height() - 140));
    EXPECT_NE(testsupport::findByText(QStringLiteral("发红包"), home->view()), nullptr);
    testsupport::screenshot(QStringLiteral("change_wallet_home"));

    // A blank cell and an unknown tag do nothing.
    grid->tapItem(IndexPath::forItem(4, 1));
    // Item 4 was tapped and button tag 1 is sent straight to the handler; after both, the home
    // screen must still be on top.
    home->customWalletViewButtonClicked(1);
    testsupport::settle();
    EXPECT_EQ(navigation->topViewController(), home);

    // Transfer: the picker opens in transfer mode after the service type is stored.
    grid->tapItem(IndexPath::forItem(0, 0));
    // Both the picker's mode and the stored service type are checked, since the same picker also
    // serves red packets with other values.
    auto* friends = waitForTop<TOChooseFriendsViewController>();
    ASSERT_TRUE(friends);
    EXPECT_EQ(friends->viewTag(), QStringLiteral("转账"));
    EXPECT_EQ(UserDefaults::standard().stringForKey("Wallet_ServiceType"), QStringLiteral("transfer"));
    ASSERT_TRUE(popTo(home));

    // Red packets: the chooser hands its kind to both pickers.
    UserDefaults::standard().removeObjectForKey("Wallet_ServiceType");
    grid->tapItem(IndexPath::forItem(1, 0));
    auto* chooser = waitForTop<TORedPacketTypeChooseViewController>();
    ASSERT_TRUE(chooser);
    // The key was removed before the tap, so an empty value here shows that opening the chooser
    // stores nothing. The type is written only once a kind is picked.
    EXPECT_TRUE(UserDefaults::standard().stringForKey("Wallet_ServiceType").isEmpty());
    testsupport::screenshot(QStringLiteral("change_red_packet_chooser"));
    testsupport::tap(chooser->singleButton());
    friends = waitForTop<TOChooseFriendsViewController>();
    ASSERT_TRUE(friends);
    EXPECT_EQ(friends->viewTag(), QStringLiteral("红包"));
    EXPECT_EQ(UserDefaults::standard().stringForKey("Wallet_ServiceType"), QStringLiteral("RedPacket"));
    testsupport::screenshot(QStringLiteral("change_friend_picker"));
    // Back to the same chooser and not to the home screen, so its second button is tried on the
    // screen that already served the first.
    ASSERT_TRUE(popTo(chooser));
    testsupport::tap(chooser->groupButton());
    auto* groups = waitForTop<TOChooseGroupsViewController>();
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->viewTag(), QStringLiteral("红包"));
    // The members of the groups come from the server: each row then counts them and draws their tiles.
    const auto countsShown = [&] {
        // Reads the rows afresh on every poll, because the counts fill in as replies arrive. A row
        // without a cell of this type is left out, and the list then can't equal the expected two
        // entries.
        QStringList counts;
        for (int row = 0; row < groups->tableView()->numberOfRowsInSection(0); ++row)
            if (auto* cell = dynamic_cast<TOGroupMemberCell*>(groups->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0))))
                counts << cell->countLabel()->text();
        return counts;
    };
    EXPECT_TRUE(testsupport::waitUntil([&] { return countsShown() == QStringList{QStringLiteral("(4 人)"), QStringLiteral("(3 人)")}; }, 10000))
        << countsShown().join(QLatin1Char(',')).toStdString();
    testsupport::screenshot(QStringLiteral("change_group_picker"));
    ASSERT_TRUE(popTo(home));

    // The change entry opens the balance, fetched from the server.
    testsupport::tap(home->headerView()->changeButton());
    auto* balance = waitForTop<TOBalanceViewController>();
    ASSERT_TRUE(balance);
    // The label is polled because the amount comes with a reply after the screen has opened.
    EXPECT_TRUE(testsupport::waitUntil([&] { return balance->moneyLabel()->text() == QStringLiteral("1000.00"); }, 10000));
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("change_balance"));
    ASSERT_TRUE(popTo(home));
    testsupport::tap(home->headerView()->bankCardButton());
    auto* cards = waitForTop<TOWalletCashCardListViewController>();
    ASSERT_TRUE(cards);
    EXPECT_EQ(cards->tableView()->numberOfSections(), 3);
    // The fixed rows read as the sample cards of the withdrawal, last four digits shown.
    for (int section = 0; section < 3; ++section) {
        // One row per section. Section 0 must end in 0001 and section 2 in 0003.
        auto* card = dynamic_cast<TOWalletCashCardListTableViewCell*>(cards->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, section)));
        ASSERT_TRUE(card) << section;
        EXPECT_TRUE(card->numberLabel()->isVisible());
        EXPECT_EQ(card->numberLabel()->text(), QStringLiteral("**** **** **** 000%1").arg(section + 1));
    }
    EXPECT_EQ(dynamic_cast<TOWalletCashCardListTableViewCell*>(cards->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)))
                  ->nameLabel()->text(),
              QStringLiteral("农业银行"));
    testsupport::screenshot(QStringLiteral("change_card_list"));
    testsupport::tap(cards->cashCardListFooterView()->addButton());
    auto* add = waitForTop<TOBalanceAddCashCardViewController>();
    ASSERT_TRUE(add);
    // All states run on the same form, one after another. The button must therefore turn off again
    // when the holder is cleared in the third row, and on again in the fourth.
    const struct {
        const char* holder;
        const char* number;
        bool on;
    } states[] = {{"陈安娜", "", false}, {"陈安娜", "6222", true}, {"", "6222", false}, {"陈安娜", "6222", true}};
    for (const auto& s : states) {
        type(add->cardHolderTF(), QString::fromUtf8(s.holder));
        type(add->cardNumberTF(), QString::fromUtf8(s.number));
        EXPECT_EQ(Geometry::isUserInteractionEnabled(add->nextStepBtn()), s.on) << s.holder << s.number;
    }
    testsupport::screenshot(QStringLiteral("change_add_card"));
    testsupport::tap(add->nextStepBtn());
    // Confirming the sheet closes it but leads nowhere: the form for the new card stays on top.
    ASSERT_TRUE(enterSheet(QStringLiteral("123456")));
    testsupport::pump(50);
    EXPECT_EQ(navigation->topViewController(), add);
    EXPECT_EQ(testsupport::findByType<ZPTradeView>(Window::keyWindow()), nullptr);
}

TEST_F(ChangeWallet, WithdrawalThroughTheSheetLowersTheBalanceOnce)
{
    ASSERT_NO_FATAL_FAILURE(givePayPassword());
    auto* balance = new TOBalanceViewController;
    push(balance);
    // The withdrawal screen is handed the text of this label, so tapping before the fetch has
    // finished would pass on the wrong balance.
    ASSERT_TRUE(testsupport::waitUntil([&] { return balance->moneyLabel()->text() == QStringLiteral("1000.00"); }, 10000));
    testsupport::tap(balance->withdrawBtn());
    auto* withdraw = waitForTop<TOBalanceWithdrawViewController>();
    ASSERT_TRUE(withdraw);
    EXPECT_EQ(withdraw->balanceStr(), QStringLiteral("1000.00"));
    EXPECT_TRUE(withdraw->smallChangeLabel()->text().contains(QStringLiteral("¥1000.00")));

    // "全部提现" turns black under the finger and fills the field when lifted.
    {
        RichLabel* line = withdraw->smallChangeLabel();
        ASSERT_EQ(line->links().size(), 1);
        // The link's first rectangle, in the label's coordinates. With no rectangle, value(0)
        // gives an empty one, which the next check catches.
        const QRectF run = line->rectsForLink(line->links().first()).value(0);
        ASSERT_FALSE(run.isEmpty());
        // Counts nearly black, opaque pixels inside the link. The run is in points and the image
        // in device pixels, hence the scale: at ratio 2 a run from x = 10 to 60 covers the columns
        // 20 to 119.
        const auto darkPixels = [&] {
            const QImage image = line->grab().toImage();
            const double scale = image.devicePixelRatio();
            int dark = 0;
            for (int y = int(run.top() * scale); y < int(run.bottom() * scale); ++y)
                for (int x = int(run.left() * scale); x < int(run.right() * scale); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    dark += c.alpha() > 200 && c.red() < 70 && c.green() < 70 && c.blue() < 70;
                }
            return dark;
        };
        EXPECT_EQ(darkPixels(), 0);
        // The touch helpers are given a point on the whole screen, so the middle of the link is
        // mapped from the label to the screen first.
        const QPointF onRun = QPointF(line->mapTo(&Screen::main(), QPoint(0, 0))) + run.center();
        testsupport::touchDown(onRun);
        EXPECT_TRUE(line->activeLink().has_value());
        EXPECT_GT(darkPixels(), 10);
        testsupport::touchUp(onRun);
        EXPECT_EQ(darkPixels(), 0);
        EXPECT_EQ(withdraw->moneyTF()->text(), QStringLiteral("1000.00"));
        // Empties the field again, so the amounts below don't start from the filled-in balance.
        withdraw->moneyTF()->setText(QString());
    }

    // Card through the picker.
    testsupport::tap(withdraw->bankCardNumBtn());
    // The picker exists only while it is open. After confirming, the pointer is expected to be
    // null again, as this screen removes the picker when it receives the choice.
    ASSERT_TRUE(withdraw->cashCardPickerView());
    testsupport::tap(withdraw->cashCardPickerView()->cashCardPickerView()->viewForRow(2, 0));
    testsupport::tap(withdraw->cashCardPickerView()->completeButton());
    testsupport::pump(30);
    EXPECT_EQ(withdraw->bankCardNumBtn()->title(), QStringLiteral("招商银行(0003)"));
    EXPECT_EQ(withdraw->cashCardPickerView(), nullptr);

    // Refused before the sheet: what reads as no number above 0.
    for (const char* bad : {"0", "0.00", "-5", "abc"}) {
        // Messages are cleared on every round, because all four amounts give the same text and an
        // old one would satisfy the wait. The handler is called directly, so the result doesn't
        // hang on whether the button accepts touches.
        clearMessages();
        type(withdraw->moneyTF(), QString::fromLatin1(bad));
        withdraw->withdrawButtonClicked(withdraw->withdrawBtn());
        EXPECT_TRUE(waitForMessage(QStringLiteral("请输入正确的金额"))) << bad;
        EXPECT_EQ(testsupport::findByType<ZPTradeView>(Window::keyWindow()), nullptr) << bad;
    }

    // Wrong password.
    clearMessages();
    type(withdraw->moneyTF(), QStringLiteral("12.5"));
    EXPECT_TRUE(Geometry::isUserInteractionEnabled(withdraw->withdrawBtn()));
    testsupport::tap(withdraw->withdrawBtn());
    ASSERT_TRUE(enterSheet(QStringLiteral("654321")));
    EXPECT_TRUE(waitForMessage(QStringLiteral("密码错误，支付失败")));
    // A wrong password must stop before the withdrawal, so the server's balance is untouched.
    EXPECT_EQ(serverBalance(), QStringLiteral("1000.00"));

    // Too large, or not an amount the server reads: sent as typed, the server refuses.
    for (const char* refused : {"5000", "12abc", " 1.234"}) {
        // These pass the check on the form, which only wants a leading number above 0, and get as
        // far as the server. 5000 exceeds the balance of 1000.00. The last check shows that the
        // text is sent unchanged, the blank in " 1.234" included.
        clearMessages();
        type(withdraw->moneyTF(), QString::fromLatin1(refused));
        testsupport::tap(withdraw->withdrawBtn());
        ASSERT_TRUE(enterSheet(QStringLiteral("123456"))) << refused;
        EXPECT_TRUE(waitForMessage(QStringLiteral("提现失败"))) << refused;
        EXPECT_EQ(lastFields(QStringLiteral("/user/walletupdate")).value("money").toString(), QString::fromLatin1(refused));
    }

    // The withdrawal; a second press while it runs is ignored.
    clearMessages();
    testsupport::screenshot(QStringLiteral("change_withdraw_form"));
    type(withdraw->moneyTF(), QStringLiteral("12.5"));
    // The withdrawal's reply waits, so that the press lands while it runs.
    holdReply(QStringLiteral("/user/walletupdate"));
    testsupport::tap(withdraw->withdrawBtn());
    ASSERT_TRUE(enterSheet(QStringLiteral("123456")));
    // One held reply proves that the request has reached the server, so the withdrawal is
    // certainly under way when the second press comes.
    ASSERT_TRUE(testsupport::waitUntil([&] { return heldReplies(QStringLiteral("/user/walletupdate")) == 1; }, 10000));
    EXPECT_TRUE(withdraw->isWithdrawing());
    // Calls the handler directly, so the press is refused by the screen's own state and not by a
    // button that may be off. No second sheet may open.
    withdraw->withdrawButtonClicked(withdraw->withdrawBtn());
    EXPECT_EQ(testsupport::findByType<ZPTradeView>(Window::keyWindow()), nullptr);
    releaseReply(QStringLiteral("/user/walletupdate"));
    EXPECT_TRUE(waitForMessage(QStringLiteral("提现成功")));
    testsupport::screenshot(QStringLiteral("change_withdraw_done"));
    // 1000.00 less 12.50 once; a second withdrawal would have left 975.00.
    EXPECT_EQ(serverBalance(), QStringLiteral("987.50"));
    // The balance screen below refreshes on the notice.
    EXPECT_TRUE(testsupport::waitUntil([&] { return balance->moneyLabel()->text() == QStringLiteral("987.50"); }, 10000));

    // The withdrawal carries what its call names, and nothing else.
    const QVariantMap sent = lastFields(QStringLiteral("/user/walletupdate"));
    // QVariantMap keeps its keys sorted, so the expected names are listed alphabetically. An extra
    // field would make the lists differ.
    EXPECT_EQ(QStringList(sent.keys()), (QStringList{"money", "type", "uid"}));
    EXPECT_EQ(sent.value("money").toString(), QStringLiteral("12.5"));
    EXPECT_EQ(sent.value("type").toString(), QStringLiteral("desc"));

    // The change details show it first.
    ASSERT_TRUE(popTo(balance));
    balance->tapRightNavigationBar(nullptr);
    auto* details = waitForTop<TOBalanceUseDetailsViewController>();
    ASSERT_TRUE(details);
    ASSERT_TRUE(testsupport::waitUntil([&] { return details->entries().size() == 7; }, 10000));
    EXPECT_EQ(details->dataArray().size(), 7) << "the entries live in the list screen's data";
    testsupport::settle();
    // Row 0 must be the withdrawal just made. It was typed as 12.5 and is shown with two decimals
    // and a minus sign.
    auto* top = dynamic_cast<TOBalanceUseDetailTableViewCell*>(
        details->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->titleLabel()->text(), QStringLiteral("提现"));
    EXPECT_EQ(top->moneyLabel()->text(), QStringLiteral("- 12.50"));
    // The withdrawal's toast is not part of this screen's picture.
    clearMessages();
    EXPECT_TRUE(testsupport::toastTexts().isEmpty());
    testsupport::screenshot(QStringLiteral("change_details"));
}

// Every element of the history is a row, in reverse order; one that is no object is an entry
// with every field missing: no title, money out, the first second of 1970.
TEST_F(ChangeWallet, DetailsBuildAnEntryForEveryElement)
{
    // Despite its name failNext can also replace the next reply with a successful one. It is set
    // before the screen is pushed, because the screen asks for the history as it opens. The body
    // holds one proper entry followed by a text, a number, a null and an array, five elements in
    // all.
    s_server->control("POST", "failNext",
                      QJsonObject{{"path", "/wallet/getWalletHistory"}, {"status", 200}, {"contentType", "application/json"},
                                  {"body", QStringLiteral(R"({"code":1,"data":[{"moneyType":1,"moneyDirect":"1","amount":"5.00"},)"
                                                          R"("junk",7,null,[1]]})")}});
    auto* details = new TOBalanceUseDetailsViewController;
    push(details);
    ASSERT_TRUE(testsupport::waitUntil([&] { return details->entries().size() == 5; }, 10000)) << details->entries().size();
    testsupport::settle();
    const QString epoch = QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The order is reversed, so the four odd elements fill rows 0 to 3 and the proper entry, first
    // in the reply, ends up in row 4.
    for (int row = 0; row < 4; ++row) {
        auto* cell = dynamic_cast<TOBalanceUseDetailTableViewCell*>(details->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->titleLabel()->text(), QString()) << row;
        // The sign and its blank are still written when the amount is missing.
        EXPECT_EQ(cell->moneyLabel()->text(), QStringLiteral("- ")) << row;
        EXPECT_EQ(cell->timeLabel()->text(), epoch) << row;
    }
    auto* last = dynamic_cast<TOBalanceUseDetailTableViewCell*>(details->tableView()->cellForRowAtIndexPath(IndexPath::forRow(4, 0)));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->titleLabel()->text(), QStringLiteral("充值"));
    EXPECT_EQ(last->moneyLabel()->text(), QStringLiteral("+ 5.00"));
    testsupport::screenshot(QStringLiteral("change_details_odd_elements"));
}

// The replies hold the screen: a user who leaves while the password check is on its way still
// withdraws once it is verified, and a withdrawal already posted finishes; each is told and
// refreshes the balance below.
TEST_F(ChangeWallet, LeavingBeforeTheRepliesStillWithdraws)
{
    ASSERT_NO_FATAL_FAILURE(givePayPassword());
    auto* balance = new TOBalanceViewController;
    push(balance);
    ASSERT_TRUE(testsupport::waitUntil([&] { return balance->moneyLabel()->text() == QStringLiteral("1000.00"); }, 10000));
    // Counts the withdrawal requests the server has seen. -1 stands for an answer without a count,
    // so it can't be taken for zero requests.
    const auto withdrawals = [] {
        return s_server->control("GET", "requests", QJsonObject{{"path", "/user/walletupdate"}}).toObject().value("count").toInt(-1);
    };
    // held is the path whose reply is kept back while the user leaves, posted the number of
    // withdrawals that must reach the server, and balanceAfter the balance once the reply is
    // released.
    struct Case {
        const char* held;
        int posted;
        const char* balanceAfter;
    };
    // Both cases use the same account, so the order matters: 1000.00 falls to 987.50 and then to
    // 975.00.
    for (const Case& c : {Case{"/pay/validatePayPwd", 1, "987.50"}, Case{"/user/walletupdate", 1, "975.00"}}) {
        SCOPED_TRACE(c.held);
        auto* withdraw = new TOBalanceWithdrawViewController;
        // Set by hand, because the form is pushed directly here and not opened from the balance
        // screen, which would pass its text on.
        withdraw->setBalanceStr(balance->moneyLabel()->text());
        push(withdraw);
        type(withdraw->moneyTF(), QStringLiteral("12.5"));
        const QString held = QString::fromLatin1(c.held);
        // Taken before the tap. In the second case the request is already at the server while its
        // reply is held, so a later count would miss it.
        const int before = withdrawals();
        holdReply(held);
        testsupport::tap(withdraw->withdrawBtn());
        ASSERT_TRUE(enterSheet(QStringLiteral("123456")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return heldReplies(held) == 1; }, 10000));
        // Lets the test see the screen's end without keeping it alive: the pointer turns null when
        // the screen is destroyed, which must happen after the held reply was released.
        QPointer<TOBalanceWithdrawViewController> left(withdraw);
        ASSERT_TRUE(popTo(balance));
        testsupport::pump(30);
        // Cleared before the release, so a success message found afterwards belongs to this round
        // and came after the user had left.
        clearMessages();
        releaseReply(held);

        // The screen goes once the answer was handled.
        ASSERT_TRUE(testsupport::waitUntil([&] { return left.isNull(); }, 10000));
        testsupport::settle();
        EXPECT_EQ(withdrawals() - before, c.posted);
        EXPECT_EQ(serverBalance(), QString::fromLatin1(c.balanceAfter));
        if (c.posted) {
            EXPECT_TRUE(waitForMessage(QStringLiteral("提现成功")));
            // The balance below heard the refresh notice.
            EXPECT_TRUE(testsupport::waitUntil(
                [&] { return balance->moneyLabel()->text() == QString::fromLatin1(c.balanceAfter); }, 10000));
        } else {
            EXPECT_FALSE(wallettest::messages().contains(QStringLiteral("提现成功")));
        }
    }
}

TEST_F(ChangeWallet, WithdrawalWithoutPayPasswordAndToANewCard)
{
    auto* withdraw = new TOBalanceWithdrawViewController;
    // A balance that is no number reads as 0, both in the label and when the whole balance is
    // taken over into the field.
    withdraw->setBalanceStr(QStringLiteral("not a number"));
    push(withdraw);
    EXPECT_TRUE(withdraw->smallChangeLabel()->text().contains(QStringLiteral("¥0.00")));
    withdraw->tapAllWithdraw();
    EXPECT_EQ(withdraw->moneyTF()->text(), QStringLiteral("0.00"));
    type(withdraw->moneyTF(), QStringLiteral("3"));
    withdraw->withdrawButtonClicked(withdraw->withdrawBtn());
    // The amount 3 is valid, so it is the missing pay password that stops the withdrawal, before
    // any sheet is shown.
    EXPECT_TRUE(waitForMessage(QStringLiteral("请先设置支付密码")));
    EXPECT_EQ(testsupport::findByType<ZPTradeView>(Window::keyWindow()), nullptr);

    ASSERT_NO_FATAL_FAILURE(givePayPassword());
    withdraw->chooseCashCardBtnClicked(nullptr);
    // Row 3 is the entry for a new card. The sheet still asks for the password, but afterwards the
    // screen leads to the card form and the balance stays as it was.
    withdraw->cashCardPickerView()->selectRow(3);
    withdraw->cashCardPickerView()->pickerViewCompleteClicked(nullptr);
    EXPECT_EQ(withdraw->bankCardNumBtn()->title(), QStringLiteral("使用新卡支付"));
    withdraw->withdrawButtonClicked(withdraw->withdrawBtn());
    ASSERT_TRUE(enterSheet(QStringLiteral("123456")));
    EXPECT_TRUE(waitForTop<TOBalanceAddCashCardViewController>());
    EXPECT_EQ(serverBalance(), QStringLiteral("1000.00"));
}

TEST_F(ChangeWallet, TopUpNeedsAPayPasswordAndShowsNoSuccessForAFailedPayment)
{
    auto* recharge = new TONewWalletRechargeOneViewController;
    push(recharge);
    EXPECT_EQ(recharge->moneyLabel()->text(), QStringLiteral("  金额  ¥"));
    // Off while the field is empty and on once an amount is typed.
    EXPECT_FALSE(recharge->nextButton()->isEnabled());
    type(recharge->rechargeMoneyTF(), QStringLiteral("12.3"));
    EXPECT_TRUE(recharge->nextButton()->isEnabled());
    testsupport::tap(recharge->nextButton());
    auto* panel = testsupport::findByType<TOShowBalanceNotEnoughView>(Window::keyWindow());
    ASSERT_TRUE(panel);
    // In the screen's window, over the bars too.
    EXPECT_EQ(panel->parentWidget(), recharge->window());
    EXPECT_EQ(Geometry::frame(panel), Geometry::bounds(recharge->window()));
    EXPECT_NE(testsupport::findByText(QStringLiteral("请先设置支付密码"), panel), nullptr);
    EXPECT_EQ(panel->cancleBtn()->title(), QStringLiteral("取消"));
    EXPECT_EQ(panel->sureBtn()->title(), QStringLiteral("确定"));
    testsupport::screenshot(QStringLiteral("change_topup_needs_password"));
    testsupport::tap(panel->sureBtn());
    EXPECT_TRUE(waitForTop<TONewWalletCheckIdentityViewController>());
    // Going off to set a password must not have placed an order.
    EXPECT_EQ(PaymentService::defaultService().orderCount(), 0);
    ASSERT_TRUE(popTo(recharge));

    ASSERT_NO_FATAL_FAILURE(givePayPassword());
    clearMessages();
    testsupport::tap(recharge->nextButton());
    EXPECT_TRUE(waitForMessage(QStringLiteral("支付失败，本设备没有可用的支付服务")));
    // The payment was handed to the service and failed there, so the refusal no longer comes from
    // the missing password. No success notice may be up and the balance must not have moved.
    EXPECT_EQ(PaymentService::defaultService().schemes(), QStringList{QStringLiteral("briselPay")});
    EXPECT_EQ(recharge->noticeView(), nullptr);
    testsupport::screenshot(QStringLiteral("change_topup_failed"));
    EXPECT_EQ(serverBalance(), QStringLiteral("1000.00"));

    // The success notice, as a completed payment would show it, once the failure's toast had its time.
    {
        // Moving the clock by two seconds ends the toast without waiting. The manual clock lives
        // only inside this block.
        ManualClock clock;
        clock.advance(2000);
    }
    EXPECT_TRUE(testsupport::toastTexts().isEmpty());
    // Called directly, because no payment can succeed in this test.
    recharge->addNoticeView();
    ASSERT_TRUE(recharge->noticeView());
    testsupport::settle();
    EXPECT_NE(testsupport::findByText(QStringLiteral("12.3"), recharge->noticeView()), nullptr);
    testsupport::screenshot(QStringLiteral("change_topup_notice"));
    // After a tap on the first row the notice must go within 3 seconds, while the screen and the
    // typed amount stay.
    recharge->tableView()->tapRow(IndexPath::forRow(0, 0));
    EXPECT_TRUE(testsupport::waitUntil([&] { return recharge->noticeView() == nullptr; }, 3000));
    EXPECT_EQ(navigation->topViewController(), recharge);
    EXPECT_EQ(recharge->rechargeMoneyTF()->text(), QStringLiteral("12.3"));
}

// The top-up order names the user by the stored profile's id, never by another record's.
TEST_F(ChangeWallet, TopUpOrderNamesTheProfilesUser)
{
    ASSERT_NO_FATAL_FAILURE(givePayPassword());
    QVariantMap profile = UserDefaults::standard().dictionaryForKey(QStringLiteral("myInfo"));
    // Makes sure the profile had an id to begin with; otherwise removing it would change nothing
    // and the test would prove nothing.
    ASSERT_EQ(Values::string(profile.value(QStringLiteral("id"))), QStringLiteral("10001"));
    profile.remove(QStringLiteral("id"));
    // dictionaryForKey gave a copy, so the shortened profile has to be stored again before the
    // screen is opened.
    UserDefaults::standard().setObject(profile, QStringLiteral("myInfo"));
    auto* recharge = new TONewWalletRechargeOneViewController;
    push(recharge);
    type(recharge->rechargeMoneyTF(), QStringLiteral("12.3"));
    testsupport::tap(recharge->nextButton());
    ASSERT_TRUE(testsupport::waitUntil([] { return !lastFields(QStringLiteral("/wallet/unionOrder")).isEmpty(); }));
    // With no id in the profile the field is sent empty, not filled from another source, and no
    // payment is started from that order.
    EXPECT_EQ(lastFields(QStringLiteral("/wallet/unionOrder")).value("userId").toString(), QString());
    EXPECT_EQ(PaymentService::defaultService().orderCount(), 0);
}

TEST_F(ChangeWallet, OverseasTopUpOpensTheCheckoutPage)
{
    // The partner's checkout is a server of its own, on port 8088 unless the settings say otherwise.
    EXPECT_EQ(Config::string(QStringLiteral("change/checkoutBase")), s_server->checkoutBaseUrl());
    EXPECT_NE(s_server->checkoutPort(), s_server->httpPort());
    {
        // Remembers the address the fixture configured, drops the overrides to see the default,
        // then applies the test server again. The assertion matters for the rest of the test,
        // which would otherwise open the default address.
        const QVariant configured = Config::value(QStringLiteral("change/checkoutBase"));
        Config::clearOverrides();
        EXPECT_EQ(Config::string(QStringLiteral("change/checkoutBase")), QStringLiteral("http://127.0.0.1:8088"));
        s_server->applyToConfig();
        ASSERT_EQ(Config::value(QStringLiteral("change/checkoutBase")), configured);
    }
    auto* region = new TOWalletBalanceRechargeByThirdViewController;
    push(region);
    EXPECT_EQ(region->rechargeBtn2()->title().trimmed(), QStringLiteral("海外充值"));
    EXPECT_EQ(region->rechargeBtn1()->title().trimmed(), QStringLiteral("大陆充值"));
    testsupport::tap(region->rechargeBtn2());
    // The region chosen here travels on: button 2 becomes recharge type "2" on the next screen,
    // and that type gives the dollar sign.
    EXPECT_EQ(region->btnInteger(), 2);
    testsupport::screenshot(QStringLiteral("change_topup_region"));
    testsupport::tap(region->rechargeBtn());
    auto* recharge = waitForTop<TONewWalletRechargeOneViewController>();
    ASSERT_TRUE(recharge);
    EXPECT_EQ(recharge->preaRechargeType(), QStringLiteral("2"));
    EXPECT_EQ(recharge->moneyLabel()->text(), QStringLiteral("  金额  $"));
    type(recharge->rechargeMoneyTF(), QStringLiteral("12.3"));
    testsupport::screenshot(QStringLiteral("change_topup_amount"));
    // Posting the notice that a pay password was set makes the screen go on to the checkout, so
    // the test needs neither a password nor the next button.
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SETPAYPWDSUCCESS"));
    auto* web = waitForTop<TOWebViewSecondViewController>();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->title(), QStringLiteral("PayPal"));
    // The typed 12.3 appears as 12.30 in both price and total, for a quantity of 1 and the
    // signed-in user's id.
    EXPECT_EQ(recharge->checkoutAddress().toStdString(),
              (s_server->checkoutBaseUrl() + QStringLiteral("/Checkout/api.php?uid=%1&name=VUV&price=12.30&num=1&total=12.30")
                                         .arg(StringExtension::acquireUserId()))
                  .toStdString());
    // The condition is never true, so this simply lets events run for 1.5 seconds and gives the
    // page time to start.
    testsupport::waitUntil([] { return false; }, 1500);
    // The page title can be checked only where a web engine is present; elsewhere the address
    // above is all that is verified.
    if (web->webView() && web->webView()->hasEngine()) {
        EXPECT_TRUE(testsupport::waitUntil([&] { return web->webView()->title() == QStringLiteral("Checkout"); }, 15000))
            << "the checkout page did not load: " << web->webView()->title().toStdString();
    }
    testsupport::screenshot(QStringLiteral("change_topup_checkout"));
    // Removes the settings put in place above, so they don't outlast this test.
    Config::clearOverrides();
}

TEST_F(ChangeWallet, RealNameSubmissionMarksTheUser)
{
    auto* check = new TORealNameAuthenticationViewController;
    push(check);
    // A number other than the stored login phone is refused with a message; the code is requested
    // only with the right one.
    type(check->phoneTF(), QStringLiteral("13800000002"));
    check->tapGetCodeBtn(check->getCodeBtn());
    EXPECT_TRUE(waitForMessage(QStringLiteral("请输入当前用户手机号")));
    type(check->phoneTF(), QStringLiteral("13800000001"));
    check->tapGetCodeBtn(check->getCodeBtn());
    QString code;
    // The lambda assigns and tests in one step, so code holds the text as soon as the server has
    // issued one. The server knows the number with its country prefix.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !(code = smsCode("+8613800000001")).isEmpty(); }, 10000));
    type(check->nameTF(), QStringLiteral("陈安娜"));
    type(check->codeTF(), code);
    // The form refuses the capital X here, although judgeIdentityStringValid takes both cases, and
    // accepts the same number with a small x below. The second number is two characters short.
    const struct {
        const char* id;
        const char* toast;
    } refused[] = {{"11010519491231002X", "请输入正确的身份证号"}, {"1101051949123100", "请输入正确的身份证号"}};
    for (const auto& r : refused) {
        clearMessages();
        type(check->idcardTF(), QString::fromLatin1(r.id));
        check->tapCompletBtn(nullptr);
        EXPECT_TRUE(waitForMessage(QString::fromUtf8(r.toast))) << r.id;
    }
    type(check->idcardTF(), QStringLiteral("11010519491231002x"));
    clearMessages();
    testsupport::screenshot(QStringLiteral("change_real_name"));
    testsupport::tap(check->completBtn());
    EXPECT_TRUE(waitForMessage(QStringLiteral("信息已提交，请等待审核")));
    // Success is checked in two places: the local account row, found by login phone and user id,
    // and further down the server's own record.
    const auto rows = TOSQDBAccountDataModel::sharedInstance().queryDataFromDataBaseWithAccountUid(
        Values::describe(UserDefaults::standard().objectForKey("Login_mobile")), StringExtension::acquireUserId());
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().isAuth, QStringLiteral("1"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return navigation->topViewController() == root; }, 5000));
    const QJsonArray users = s_server->control("GET", "state").toObject().value("users").toArray();
    // The record is found by the end of its phone number, so a country prefix in front of it
    // doesn't matter.
    for (const QJsonValue& user : users)
        if (user.toObject().value("mobile").toString().endsWith(QStringLiteral("13800000001"))) {
            EXPECT_EQ(user.toObject().value("isAuth").toString(), QStringLiteral("1"));
        }
}

TEST_F(ChangeWallet, ResetBySmsCodeSetsAPasswordTheServerAccepts)
{
    auto* reset = new TOLostPwdViewController;
    // The mode is set before the push, so the screen is built as the form for the pay password and
    // not for the login password.
    reset->setIsPayPwd(true);
    reset->setTitle(QStringLiteral("设置支付密码"));
    push(reset);
    EXPECT_EQ(reset->title(), QStringLiteral("设置支付密码"));
    // Two kinds of wrong number: ten digits give a message, while eleven digits that fit no
    // carrier empty the field.
    type(reset->phoneTF(), QStringLiteral("1380000000"));
    reset->tapGetCodeBtn(nullptr);
    EXPECT_TRUE(waitForMessage(QStringLiteral("请输入正确的手机号码")));
    type(reset->phoneTF(), QStringLiteral("12000000000"));
    reset->tapGetCodeBtn(nullptr);
    EXPECT_TRUE(reset->phoneTF()->text().isEmpty());
    type(reset->phoneTF(), QStringLiteral("13800000001"));
    reset->tapGetCodeBtn(nullptr);
    // The countdown starts with the press, before any reply, and the button ignores touches while
    // it runs.
    EXPECT_EQ(reset->getCodeBtn()->title(), QStringLiteral("59秒后重试"));
    EXPECT_FALSE(Geometry::isUserInteractionEnabled(reset->getCodeBtn()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !reset->vfcode().isEmpty(); }, 10000));

    // Each row gets past the checks of the rows before it, so the table also fixes their order:
    // code present, six digits, confirmation present, both equal. The code itself is compared
    // last, which is why only the final row, with matching passwords, reaches that message.
    const struct {
        const char* code;
        const char* pwd;
        const char* confirm;
        const char* toast;
    } refused[] = {
        {"", "654321", "654321", "请输入手机验证码"},
        {"1", "65432", "65432", "支付密码只能是6位数字哦"},
        {"1", "654321", "", "请输入确认支付密码"},
        {"1", "654321", "654322", "两次密码不符,请重新输入"},
        {"000000", "654321", "654321", "验证码有误,请重新输入!"},
    };
    for (const auto& r : refused) {
        clearMessages();
        type(reset->codeTF(), QString::fromLatin1(r.code));
        type(reset->pwdTF(), QString::fromLatin1(r.pwd));
        type(reset->confirmPwdTF(), QString::fromLatin1(r.confirm));
        reset->tapCompleteBtn(nullptr);
        EXPECT_TRUE(waitForMessage(QString::fromUtf8(r.toast))) << r.toast;
    }
    clearMessages();
    // The code the screen received replaces the wrong one of the last row, and the same fields now
    // pass.
    type(reset->codeTF(), reset->vfcode());
    type(reset->pwdTF(), QStringLiteral("654321"));
    type(reset->confirmPwdTF(), QStringLiteral("654321"));
    testsupport::screenshot(QStringLiteral("change_reset_form"));
    reset->tapCompleteBtn(reset->completBtn());
    EXPECT_TRUE(waitForMessage(QStringLiteral("您已成功设置支付密码")));
    EXPECT_TRUE(PayPasswordState::isSet());
    // The server compares MD5 forms: 1 for the new password and -1 for any other, so the reset is
    // proved there and not just by the message.
    EXPECT_EQ(validatePayPwd(StringMd5::md5("654321")), 1);
    EXPECT_EQ(validatePayPwd(StringMd5::md5("123456")), -1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return navigation->topViewController() == root; }, 5000));
}

TEST_F(ChangeWallet, ResetInLoginModeChecksItsFieldsAndAFailedCodeEndsTheCountdown)
{
    auto* reset = new TOLostPwdViewController;
    // Without setIsPayPwd the screen resets the login password, with its own hints and the
    // ordinary keyboard instead of digits only.
    push(reset);
    EXPECT_EQ(reset->pwdTF()->placeholder(), QStringLiteral("请输入密码(6到20位字符组成)"));
    EXPECT_EQ(reset->confirmPwdTF()->placeholder(), QStringLiteral("请输入确认密码"));
    EXPECT_EQ(reset->pwdTF()->keyboardType(), KeyInput::KeyboardType::Default);

    // A refused code request: the server's own words, and the countdown ends at its next tick.
    s_server->control("POST", "failNext",
                      QJsonObject{{"path", "/chat/getValidateNum"},
                                  {"body", QJsonObject{{"code", 0}, {"data", QStringLiteral("短信发送失败")}}}});
    type(reset->phoneTF(), QStringLiteral("13800000001"));
    reset->tapGetCodeBtn(reset->getCodeBtn());
    // The countdown has begun although the request is about to be refused. The refusal doesn't
    // stop it at once; its next tick does, hence the wait of up to 3 seconds below.
    EXPECT_EQ(reset->getCodeBtn()->title(), QStringLiteral("59秒后重试"));
    EXPECT_TRUE(waitForMessage(QStringLiteral("短信发送失败")));
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return reset->getCodeBtn()->title() == QStringLiteral("重新获取验证码"); }, 3000));
    EXPECT_TRUE(Geometry::isUserInteractionEnabled(reset->getCodeBtn()));
    EXPECT_TRUE(reset->getCodeBtn()->isEnabled());
    // A refused request leaves no code behind that a typed one could match.
    EXPECT_TRUE(reset->vfcode().isEmpty());
    testsupport::screenshot(QStringLiteral("change_reset_login_mode"));
    // Whatever the refusal hands back is shown whole: an object's members are not picked out.
    clearMessages();
    s_server->control("POST", "failNext",
                      QJsonObject{{"path", "/chat/getValidateNum"},
                                  {"body", QJsonObject{{"code", 0}, {"data", QJsonObject{{"error", QStringLiteral("次数过多")}}}}}});
    reset->tapGetCodeBtn(reset->getCodeBtn());
    // The quoted key must be in the message along with the text, which shows that the object was
    // written out as JSON.
    EXPECT_TRUE(testsupport::waitUntil([] {
        const QStringList shown = messages();
        return std::any_of(shown.begin(), shown.end(), [](const QString& t) {
            return t.contains(QStringLiteral("\"error\"")) && t.contains(QStringLiteral("次数过多"));
        });
    }, 10000)) << messages().join(QLatin1Char('|')).toStdString();
    // Waits until this countdown has ended too, so the button is at rest before the password
    // checks begin.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return reset->getCodeBtn()->title() == QStringLiteral("重新获取验证码"); }, 3000));

    // The login-password checks, in their order.
    type(reset->codeTF(), QStringLiteral("1"));
    // The rows follow the order of the checks: password present, at least 6 characters,
    // confirmation present, both equal. The code typed above is only a filler, as each row stops
    // before a code is compared.
    const struct {
        const char* pwd;
        const char* confirm;
        const char* toast;
    } refused[] = {
        {"", "", "请输入密码"},
        {"12345", "12345", "密码至少6位以上哦"},
        {"abcdef", "", "请输入确认密码"},
        {"abcdef", "abcdeg", "两次密码不符,请重新输入"},
    };
    for (const auto& r : refused) {
        clearMessages();
        type(reset->pwdTF(), QString::fromLatin1(r.pwd));
        type(reset->confirmPwdTF(), QString::fromLatin1(r.confirm));
        reset->tapCompleteBtn(reset->completBtn());
        EXPECT_TRUE(waitForMessage(QString::fromUtf8(r.toast))) << r.toast;
    }
}

// A refused reset says "不能设置原密码" when the typed password hashes to the user's record's
// payInfo, whatever the server's refusal says; otherwise "设置失败，请重试".
TEST_F(ChangeWallet, ResetRefusesTheCurrentPasswordAndOutlivesNoButton)
{
    ASSERT_NO_FATAL_FAILURE(givePayPassword(QStringLiteral("654321")));
    // A guarded pointer, because the test goes on after the screen has been destroyed and must
    // notice that it is gone.
    QPointer<TOLostPwdViewController> reset = new TOLostPwdViewController;
    reset->setIsPayPwd(true);
    push(reset);
    type(reset->phoneTF(), QStringLiteral("13800000001"));
    reset->tapGetCodeBtn(nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !reset->vfcode().isEmpty(); }, 10000));
    type(reset->codeTF(), reset->vfcode());
    type(reset->pwdTF(), QStringLiteral("654321"));
    type(reset->confirmPwdTF(), QStringLiteral("654321"));
    // The first record holds the hash of the typed password and gives the message about the old
    // password. The second holds something else and gives the general one.
    const struct {
        QString payInfo;
        const char* told;
    } records[] = {{StringMd5::md5(QStringLiteral("654321")), "不能设置原密码"}, {QStringLiteral("1"), "设置失败，请重试"}};
    for (const auto& r : records) {
        SCOPED_TRACE(r.told);
        // Only payInfo is replaced and the rest of the profile stays. The form remains filled in,
        // so the record is the only difference between the two attempts.
        QVariantMap me = UserDefaults::standard().dictionaryForKey(QStringLiteral("myInfo"));
        me.insert(QStringLiteral("payInfo"), r.payInfo);
        UserDefaults::standard().setObject(me, QStringLiteral("myInfo"));
        clearMessages();
        reset->tapCompleteBtn(nullptr);
        EXPECT_TRUE(waitForMessage(QString::fromUtf8(r.told)));
        // The first toast must be gone before the second attempt, so the two answers can't be
        // confused.
        EXPECT_TRUE(testsupport::waitForToastsGone());
    }
    // Leaving while the countdown runs: later ticks touch nothing.
    navigation->popViewController(false);
    testsupport::waitUntil([&] { return reset.isNull(); }, 5000);
    // Waits longer than one second without a condition, so at least one tick of the countdown
    // falls after the screen was destroyed.
    testsupport::waitUntil([] { return false; }, 1500);
    EXPECT_TRUE(reset.isNull());
}


TEST_F(ChangeWallet, CardTopUpLeadsOnlyToAddingACard)
{
    auto* recharge = new TOBalanceRechargeViewController;
    push(recharge);
    // An empty field and zero in either spelling keep the button off; 0.01 is enough to turn it
    // on.
    const struct {
        const char* amount;
        bool on;
    } amounts[] = {{"", false}, {"0", false}, {"0.0", false}, {"5", true}, {"0.01", true}, {"-5", true}};
    for (const auto& a : amounts) {
        type(recharge->rechargeTF(), QString::fromLatin1(a.amount));
        EXPECT_EQ(Geometry::isUserInteractionEnabled(recharge->nextStepBtn()), a.on) << a.amount;
    }
    type(recharge->rechargeTF(), QStringLiteral("50"));
    testsupport::screenshot(QStringLiteral("change_card_topup"));

    // No card, then a listed card: the sheet leads nowhere.
    for (int row : {-1, 1}) {
        // The round with -1 chooses no card at all. Round 1 picks the second row, and in both the
        // confirmed sheet leaves this screen on top.
        if (row >= 0) {
            testsupport::tap(recharge->chooseCardButton());
            ASSERT_TRUE(recharge->cashCardPickerView());
            EXPECT_EQ(recharge->cashCardPickerView()->rowTitles().first(), QStringLiteral("农业银行(0000)"));
            recharge->cashCardPickerView()->selectRow(row);
            testsupport::tap(recharge->cashCardPickerView()->completeButton());
            EXPECT_EQ(recharge->cashCardModel()->cashCardName, QStringLiteral("工商银行"));
        }
        testsupport::tap(recharge->nextStepBtn());
        ASSERT_TRUE(enterSheet(QStringLiteral("123456")));
        testsupport::pump(50);
        EXPECT_EQ(navigation->topViewController(), recharge);
    }
    testsupport::tap(recharge->chooseCardButton());
    // Row 3, the entry for a new card, is the one choice that opens the card form. The last check
    // shows that none of the three confirmed sheets changed the balance.
    recharge->cashCardPickerView()->selectRow(3);
    testsupport::tap(recharge->cashCardPickerView()->completeButton());
    testsupport::tap(recharge->nextStepBtn());
    ASSERT_TRUE(enterSheet(QStringLiteral("123456")));
    EXPECT_TRUE(waitForTop<TOBalanceAddCashCardViewController>());
    EXPECT_EQ(serverBalance(), QStringLiteral("1000.00"));
}

TEST_F(ChangeWallet, PartnerQrRoadRecordsTheOrderAndSavesTheImage)
{
    auto* recharge = new TONewWalletRechargeOneViewController;
    // Type "1" is the mainland road. It is set before the push because the sign-in that fetches
    // the token happens when the screen appears.
    recharge->setPreaRechargeType(QStringLiteral("1"));
    push(recharge);
    // A mainland screen signs in with the partner on every appearance.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !recharge->token().isEmpty(); }, 10000));
    type(recharge->rechargeMoneyTF(), QStringLiteral("12.3"));
    // Calls the payment step directly. It needs the token, which is why the test waited for it
    // above.
    recharge->WChatPay();
    auto* qr = waitForTop<TORechargeEWShowViewController>();
    ASSERT_TRUE(qr);
    // The image arrives after the page has opened, and saving it makes sense only once it is
    // there.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !qr->imgView()->image().isNull(); }, 10000));
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("change_partner_qr"));
    clearMessages();
    // Counted beforehand, because the folder may already hold pictures; exactly one more file must
    // be there after the tap.
    const int before = QDir(PhotoLibrary::folder()).entryList(QDir::Files).size();
    testsupport::tap(qr->button());
    EXPECT_TRUE(waitForMessage(QStringLiteral("保存成功！")));
    EXPECT_EQ(QDir(PhotoLibrary::folder()).entryList(QDir::Files).size(), before + 1);
    // Showing and saving the code pays nothing, so the balance stays.
    EXPECT_EQ(serverBalance(), QStringLiteral("1000.00"));
}

TEST_F(ChangeWallet, BalanceFetchFailureKeepsTheShownText)
{
    auto* balance = new TOBalanceViewController;
    push(balance);
    ASSERT_TRUE(testsupport::waitUntil([&] { return balance->moneyLabel()->text() == QStringLiteral("1000.00"); }, 10000));
    clearMessages();
    // Set up after the first fetch has succeeded, so the failure hits the refresh that the notice
    // below sets off.
    s_server->control("POST", "failNext", QJsonObject{{"path", "/wallet/getBalance"}, {"status", 500}});
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_WALLETBALANCE"));
    EXPECT_TRUE(waitForMessage(QStringLiteral("网络异常")));
    // The old amount must stay and not be blanked or set to zero by the failed reply.
    EXPECT_EQ(balance->moneyLabel()->text(), QStringLiteral("1000.00"));
}

TEST_F(ChangeWallet, WalletStatusCheckReadsTheCodeAsNumberOrText)
{
    // A code of 1 counts as success whether it comes as a number or as text, and data is passed on
    // as it is, text or object. Code 0 and a missing code both give -1 with an invalid value, even
    // though data was sent.
    const struct {
        const char* body;
        int result;
        QVariant value;
    } cases[] = {
        {R"({"code":1,"data":"X"})", 1, QStringLiteral("X")},
        {R"({"code":"1","data":{"a":2}})", 1, QVariantMap{{"a", 2}}},
        {R"({"code":0,"data":"X"})", -1, QVariant()},
        {R"({"data":"X"})", -1, QVariant()},
    };
    for (const auto& c : cases) {
        // The status check asks this path, so the prepared body becomes its answer. It serves one
        // request only and is set again for each case.
        s_server->control("POST", "failNext", QJsonObject{{"path", "/geo/findNearby"}, {"status", 200},
                                                          {"contentType", "application/json"},
                                                          {"body", QString::fromLatin1(c.body)}});
        std::optional<QPair<int, QVariant>> outcome;
        TOMyWalletManger::checkUserStatusKTMNACU_isLogoinCompleted(
            [&](int result, const QVariant& value) { outcome = qMakePair(result, value); });
        ASSERT_TRUE(testsupport::waitUntil([&] { return outcome.has_value(); }, 10000)) << c.body;
        EXPECT_EQ(outcome->first, c.result) << c.body;
        EXPECT_EQ(outcome->second, c.value) << c.body;
    }
}

// The code button counts down from 59 and offers a new code at the 60th second, on a clock
// the test moves.
TEST_F(ChangeWallet, TheCodeCountdownEndsAtTheSixtiethSecond)
{
    // Created before the screen, so the countdown runs on this clock from its first second.
    ManualClock clock;
    auto* reset = new TOLostPwdViewController;
    reset->setIsPayPwd(true);
    push(reset);
    type(reset->phoneTF(), QStringLiteral("13800000001"));
    reset->tapGetCodeBtn(reset->getCodeBtn());
    // The code comes over the network in real time while the manual clock stands still, so the
    // button still reads 59 at the first step.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !reset->vfcode().isEmpty(); }, 10000));
    // The advances add up: 0, 1000, 58000, 59000, 59999 and 60000 ms. At 58000 ms the title is 59
    // - 58 = 1, and the last two steps pin the end to the exact millisecond.
    const struct {
        int advanceMs;
        const char* title;
        bool touchable;
    } steps[] = {{0, "59秒后重试", false}, {1000, "58秒后重试", false}, {57000, "1秒后重试", false},
                 {1000, "0秒后重试", false}, {999, "0秒后重试", false}, {1, "重新获取验证码", true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.title);
        clock.advance(step.advanceMs);
        EXPECT_EQ(reset->getCodeBtn()->title(), QString::fromUtf8(step.title));
        EXPECT_EQ(Geometry::isUserInteractionEnabled(reset->getCodeBtn()), step.touchable);
        EXPECT_TRUE(reset->getCodeBtn()->isEnabled()) << "drawn enabled throughout";
    }
    // Five more seconds must change nothing, which shows that the countdown has stopped and
    // doesn't run below zero or start again.
    clock.advance(5000);
    EXPECT_EQ(reset->getCodeBtn()->title(), QStringLiteral("重新获取验证码"));
}

}  // namespace

/*
 * Runs tables of inputs with their expected results through the wallet's small rules: identity
 * numbers, amounts, order texts, grid lines, phone patterns and the wording of balance entries.
 * Most cases call static functions directly, while the detail rows go through a model into a real
 * cell and the card picker is driven by touches in a window. Expected texts depend on the stored
 * UI language, so the fixture sets it before each test, and a test that changes it sets it back.
 */
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/BaseViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "wallet/TOBalanceUseDetailTableViewCell.h"
#include "wallet/TOBalanceUserDetailModel.h"
#include "wallet/TOBalanceWithdrawViewController.h"
#include "wallet/TOCashCardPickerView.h"
#include "wallet/TOCustomWalletCollectionViewCell.h"
#include "wallet/TOLostPwdViewController.h"
#include "wallet/TONewWalletRechargeOneViewController.h"
#include "wallet/TORealNameAuthenticationViewController.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

class ChangeRules : public testing::Test {
protected:
    void SetUp() override
    {
        // The expected titles below are Chinese, and models look their words up in the language
        // stored here.
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
    }
};

// The last character must match the 17 digits before it. In the first row their weighted sum is
// 167, which leaves 2 when divided by 11, and remainder 2 stands for X. The rows with month 13,
// day 32 or a leading 0 fail, as do a wrong length and a trailing line break.
TEST_F(ChangeRules, FullIdentityNumberCheck)
{
    const struct {
        const char* number;
        bool valid;
    } cases[] = {
        {"11010519491231002X", true},   // remainder 2: X
        {"11010519491231002x", true},   // either case
        {"110105194912310021", false},  // remainder 2 needs X
        {"440524188001010014", true},
        {"440524188001010015", false},  // wrong check digit
        {"440524188013010014", false},  // month 13
        {"440524188001320014", false},  // day 32
        {"440524188001010024", false},  // one of the first 17 changed
        {"040524188001010014", false},  // first digit 0
        {"44052418800101001", false},   // 17 characters
        {"4405241880010100144", false}, // 19 characters
        {"11010519491231002X\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TORealNameAuthenticationViewController::judgeIdentityStringValid(QString::fromLatin1(c.number)), c.valid)
            << c.number;
}

// An amount counts by the number its text begins with, and that number must be above 0: "12abc"
// reads as 12 and passes, while "abc" and "-0.5x" do not. The two screens differ on "1.2.3", which
// only the withdrawal accepts.
TEST_F(ChangeRules, AmountTexts)
{
    const struct {
        const char* text;
        bool withdraw;
        bool recharge;
    } cases[] = {
        {"", false, false},      {"0", false, false},      {"0.00", false, false}, {"-5", false, false},
        {"abc", false, false},   {"12abc", true, true},    {"1.", true, true},     {"1.5", true, true},
        {"1.2.3", true, false},  {"12.345", true, true},   {"0.01", true, true},   {"5000", true, true},
        {" 5", true, true},      {"1e3", true, true},      {"5\n", true, true},   {"5 ", true, true},
        {"-0.5x", false, false},
        // Only decimal numbers count: hexadecimal, infinities and NaN read as 0.
        {"0x10", false, false},  {"inf", false, false},   {"nan", false, false},  {" INF", false, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(TOBalanceWithdrawViewController::isWithdrawAmount(text), c.withdraw) << c.text;
        EXPECT_EQ(TONewWalletRechargeOneViewController::isRechargeAmount(text), c.recharge) << c.text;
    }
    // The order text has two decimals and the fee is in hundredths. The fee isn't taken from the
    // rounded order text: "12.345" gives "12.35" but "1234", not "1235". "1.005" gives "1.00",
    // since the nearest double lies slightly below it.
    const struct {
        const char* typed;
        const char* order;
        const char* fee;
    } money[] = {{"12.3", "12.30", "1230"}, {"12.345", "12.35", "1234"}, {"1.005", "1.00", "100"}, {"100", "100.00", "10000"}};
    for (const auto& m : money) {
        EXPECT_EQ(TONewWalletRechargeOneViewController::orderAmount(QString::fromLatin1(m.typed)), QLatin1String(m.order));
        EXPECT_EQ(TONewWalletRechargeOneViewController::totalFee(QString::fromLatin1(m.typed)), QLatin1String(m.fee));
    }
    // The number differs between calls, so only its shape can be checked: exactly 15 digits or
    // capital letters.
    const QString tradeNo = TONewWalletRechargeOneViewController::generateTradeNO();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Z]{15}$")).match(tradeNo).hasMatch()) << tradeNo.toStdString();
}

TEST_F(ChangeRules, GridLines)
{
    using Lines = std::tuple<bool, bool, bool>;
    // The lines depend on the number of cells as well as on the position: index 1 has two lines
    // among 2 cells and three among 9. With a count of 4, index 3 has none.
    const struct {
        int index;
        int count;
        Lines lines;
    } cases[] = {
        {0, 2, {false, false, false}}, {1, 2, {true, true, false}}, {0, 9, {false, false, true}},
        {1, 9, {true, true, true}},    {4, 9, {true, true, true}},  {7, 9, {true, true, true}},
        {8, 9, {false, false, true}},  {3, 4, {false, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOCustomWalletCollectionViewCell::borderLines(c.index, c.count), c.lines) << c.index << "/" << c.count;
}

TEST_F(ChangeRules, DetailRows)
{
    // The extra 999 ms must not show: the text is cut to the second and stays 21:05:09 instead of
    // moving on to 21:05:10. The time is built and shown in local time, so the test holds in any
    // zone.
    const qint64 ms = QDateTime(QDate(2026, 3, 4), QTime(21, 5, 9)).toMSecsSinceEpoch() + 999;
    // Type and direction come as numbers in some rows and as text in others, and both must read
    // alike. Direction 1 gives a plus sign in green, 0 or a missing direction a minus sign in
    // black. The unknown types 9 and 0 have no title but keep their amount.
    const struct {
        QVariant type;
        QVariant direct;
        QString title;
        QString money;
        QColor colour;
    } cases[] = {
        {1, 1, QStringLiteral("充值"), QStringLiteral("+ 5.00"), QColor(24, 173, 24)},
        {2, 0, QStringLiteral("提现"), QStringLiteral("- 5.00"), Qt::black},
        {3, "0", QStringLiteral("发红包"), QStringLiteral("- 5.00"), Qt::black},
        {4, "1", QStringLiteral("来自张三红包"), QStringLiteral("+ 5.00"), QColor(24, 173, 24)},
        {5, 0, QStringLiteral("转账给张三"), QStringLiteral("- 5.00"), Qt::black},
        {6, 1, QStringLiteral("张三转账给你"), QStringLiteral("+ 5.00"), QColor(24, 173, 24)},
        {7, 1, QStringLiteral("红包退回"), QStringLiteral("+ 5.00"), QColor(24, 173, 24)},
        {"8", 1, QStringLiteral("转账退回"), QStringLiteral("+ 5.00"), QColor(24, 173, 24)},
        {9, QVariant(), QString(), QStringLiteral("- 5.00"), Qt::black},
        {0, 1, QString(), QStringLiteral("+ 5.00"), QColor(24, 173, 24)},
    };
    // One cell shows every row in turn, as a reused cell does.
    TOBalanceUseDetailTableViewCell cell;
    for (const auto& c : cases) {
        QVariantMap dic{{"amount", "5.00"}, {"occurTime", ms}, {"moneyType", c.type}, {"content", "张三"}};
        // For an invalid direct the key is left out altogether, which is how row 9 tests a reply
        // without a direction.
        if (c.direct.isValid())
            dic.insert("moneyDirect", c.direct);
        const auto model = TOBalanceUserDetailModel::initWithDic(dic);
        EXPECT_EQ(model.occurTime, QStringLiteral("2026-03-04 21:05:09"));
        cell.creatCellWithModel(model);
        EXPECT_EQ(cell.titleLabel()->text(), c.title) << c.type.toString().toStdString();
        EXPECT_EQ(cell.moneyLabel()->text(), c.money);
        EXPECT_EQ(cell.moneyLabel()->textColor(), c.colour);
    }
    // An empty reply counts as time 0. The expected text is computed, because the local hour of
    // that moment depends on the time zone.
    EXPECT_EQ(TOBalanceUserDetailModel::initWithDic({}).occurTime,
              QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

    // A title with the other party joins words each looked up in the UI language, a blank between
    // English words, the name put in between as it comes (a "%@" in it included).
    UserDefaults::standard().setObject(QStringLiteral("en"), QStringLiteral("appLanguage"));
    const struct {
        int type;
        const char* content;
        const char* title;
    } english[] = {{4, "Alice", "From Alice Red packet"}, {5, "Alice", "Transfer to Alice"},
                   {6, "Alice", "Alice Transfer to you"}, {4, "Alice %@", "From Alice %@Red packet"},
                   {6, "Alice %@", "Alice %@Transfer to you"}};
    // Each model is built after the language was switched, so its title must come from the English
    // words although the earlier rows of this test were Chinese.
    for (const auto& c : english) {
        const auto model =
            TOBalanceUserDetailModel::initWithDic({{"moneyType", c.type}, {"content", QString::fromUtf8(c.content)}});
        EXPECT_EQ(model.title(), QString::fromUtf8(c.title)) << c.content;
    }
    UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
}

TEST_F(ChangeRules, CarrierPatterns)
{
    const struct {
        const char* number;
        bool passes;
    } cases[] = {{"13800000001", true}, {"13000000000", true},  {"13300000000", true}, {"17050000000", true},
                 {"17090000000", true}, {"17000000000", false}, {"12000000000", false}, {"1380000000", false},
                 {"138000000012", false}, {"19900000000", false}};
    // valiMobile answers with a null string for a number it refuses. Eleven digits are not enough:
    // 17050000000 passes and 17000000000 does not, as the leading digits must fit a carrier too.
    for (const auto& c : cases)
        EXPECT_EQ(!TOLostPwdViewController::valiMobile(QString::fromLatin1(c.number)).isNull(), c.passes) << c.number;
}

TEST_F(ChangeRules, CardPickerRowsAndChoice)
{
    // Notes the card name of every report in order. The size of the list shows whether a step
    // reported anything, and its last entry shows what.
    struct Recorder : TOCashCardPickerViewDelegate {
        QStringList picked;
        void cashCardPickerViewPickData(const std::shared_ptr<TOCashCardModel>& model) override
        {
            picked << model->cashCardName;
        }
    } recorder;
    auto* screen = new BaseViewController;
    Window* window = testsupport::showInWindow(screen);
    auto* picker = new TOCashCardPickerView(window);
    picker->setDelegate(&recorder);
    auto cards = TOBalanceWithdrawViewController::testData();
    picker->cashCardPickerViewCreat(cards);
    // Renamed after the picker was filled. Neither the row titles nor the card reported on
    // confirming may pick up the new name, so the picker must not share this model with the
    // caller.
    cards.first()->cashCardName = QStringLiteral("changed after");
    // Cards show their name and last digits; the entry for a new card, at row 3, shows its text
    // alone.
    EXPECT_EQ(picker->rowTitles(), (QStringList{"农业银行(0001)", "工商银行(0002)", "招商银行(0003)", "使用新卡支付"}));
    picker->show();
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("change_card_picker"));
    // Confirming without turning reports the first entry; the picker stays for its delegate.
    testsupport::tap(picker->completeButton());
    EXPECT_EQ(recorder.picked, QStringList{"农业银行"});
    // Turning the wheel chooses nothing by itself; "完成" reports the row it rests on.
    testsupport::turnWheel(picker->cashCardPickerView(), 0, 3);
    EXPECT_EQ(picker->selectedRow(), 3);
    // Still the one report from the first confirmation, although the selected row has moved to 3.
    EXPECT_EQ(recorder.picked.size(), 1);
    testsupport::screenshot(QStringLiteral("change_card_picker_turned"));
    testsupport::tap(picker->completeButton());
    EXPECT_EQ(recorder.picked.last(), QStringLiteral("使用新卡支付"));
    // A tap on a row turns it to the centre line.
    testsupport::tap(picker->cashCardPickerView()->viewForRow(1, 0));
    EXPECT_EQ(picker->selectedRow(), 1);
    // The tap moved the selection from row 3 to row 1 without a report; the next press of the
    // button makes the third.
    EXPECT_EQ(recorder.picked.size(), 2);
    testsupport::tap(picker->completeButton());
    EXPECT_EQ(recorder.picked.last(), QStringLiteral("工商银行"));
    // The pointer turns null when the picker is destroyed, so the check after cancelling proves
    // that the view is deleted and not just hidden. Cancelling reports nothing, and the count
    // stays at 3.
    QPointer<TOCashCardPickerView> weak(picker);
    testsupport::tap(picker->cancelButton());
    testsupport::pump(30);
    EXPECT_TRUE(weak.isNull());
    EXPECT_EQ(recorder.picked.size(), 3);
}

}  // namespace

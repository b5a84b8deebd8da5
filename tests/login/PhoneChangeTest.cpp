/*
 * Exercises changing the phone number of a signed-in account, once over two pushed screens and
 * once on a single page. Much of it proves that something does not happen: the confirm buttons
 * send no request, show no message and leave the old number in place. For that the tests compare
 * the server's request counts and user record, the stored "myInfo" and the visible messages. The
 * fixture signs in and stores "myInfo" before any screen opens. Where a countdown or a notice
 * matters, a manual clock keeps real time out of the result.
 */
#include "AccountFlowFixture.h"

#include "login/ChangeTeleNumVc.h"
#include "login/ChangeTeleNumWithCodeVc.h"
#include "login/ChooseCountryVc.h"
#include "login/SmsCountdownLabel.h"
#include "login/TOChangePhoneViewController.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/kernel/Geometry.h"

using accountflow::AccountFlowTest;

namespace {

const QColor kBlue(0, 175, 240);
// The code button's colour before anything is typed. Light grey stands for a number of the wrong
// length, and the full blue for an enabled button.
const QColor kPaleBlue(148, 217, 242);
const QColor kLightGrey(170, 170, 170);

class PhoneChange : public AccountFlowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountFlowTest::SetUp());
        const auto login = signIn(QStringLiteral("13800000003"));
        ASSERT_TRUE(login);
        ASSERT_EQ(login->result, 1);
        // Stores the account record locally, so that a test can tell whether confirming alters
        // this copy.
        UserDefaults::standard().setObject(login->data.toMap().value("myInfo"), QStringLiteral("myInfo"));
    }

    // Pushes the screen with the current number and goes on by tapping its change button, as a
    // user would. The result is null if some other controller ends up on top, so callers must
    // assert it before use. Passing first also hands back the screen underneath and takes its
    // screenshot.
    ChangeTeleNumWithCodeVc* openCodeScreen(ChangeTeleNumVc** first = nullptr)
    {
        auto* current = new ChangeTeleNumVc;
        current->setTeleNum(QStringLiteral("13800000003"));
        current->setDistric(QStringLiteral("中国"));
        push(current);
        if (first) {
            *first = current;
            testsupport::screenshot(QStringLiteral("login_phone_current"));
        }
        testsupport::tap(testsupport::findByText(QStringLiteral("更换手机号")));
        testsupport::settle();
        return dynamic_cast<ChangeTeleNumWithCodeVc*>(navigation->topViewController());
    }
};

}  // namespace

// "确定" has no action, whatever code was typed: no request, no message, the same screen and
// the old number everywhere.
TEST_F(PhoneChange, ConfirmChangesNothing)
{
    ChangeTeleNumVc* current = nullptr;
    ChangeTeleNumWithCodeVc* screen = openCodeScreen(&current);
    ASSERT_TRUE(screen);
    testsupport::screenshot(QStringLiteral("login_phone_change_first_look"));
    EXPECT_EQ(screen->teleNum(), QStringLiteral("13800000003"));
    EXPECT_EQ(screen->chooseDistricL()->text(), QStringLiteral("中国"));
    EXPECT_EQ(screen->teleArrowL()->text(), QStringLiteral("+86"));

    type(screen->teleTextF(), QStringLiteral("13900000033"));
    ASSERT_TRUE(screen->getVerificationCodeBt()->isEnabled());
    screen->getVerificationCodeBt()->tap();
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->countDownLable()->isCounting(); }, 10000));
    // The countdown stands still, so its label reads the same before and after each tap.
    ManualClock clock;
    const QString rightCode = smsCode(QStringLiteral("13900000033"));
    ASSERT_FALSE(rightCode.isEmpty());
    // Runs once with the code the server issued and once with another, to show that the result
    // does not depend on the code.
    for (const QString& code : {rightCode, QStringLiteral("000000")}) {
        SCOPED_TRACE(code.toStdString());
        type(screen->validateTextF(), code);
        ASSERT_TRUE(screen->nextBtn()->isEnabled());
        if (code == rightCode)
            testsupport::screenshot(QStringLiteral("login_phone_change_filled"));
        // Messages from the code request may still be up, so the list is compared with itself
        // before the tap and not with an empty one.
        const QStringList shown = messages();
        screen->nextBtn()->tap();
        // Leaves time for a request, a message or a change of screen to show up, since the checks
        // below expect none.
        testsupport::pump(300);
        ASSERT_EQ(navigation->topViewController(), screen);
        EXPECT_EQ(messages(), shown) << "no message comes up";
        // A reply without a count gives -1, which fails the check instead of passing as zero
        // requests.
        EXPECT_EQ(s_server->control("GET", "requests", {{"path", "/chat/setMobile"}}).toObject().value("count").toInt(-1), 0);
        EXPECT_EQ(serverUser(10003).value("mobile").toString(), QStringLiteral("13800000003"));
        EXPECT_EQ(UserDefaults::standard().dictionaryForKey(QStringLiteral("myInfo")).value("mobile").toString(),
                  QStringLiteral("13800000003"));
    }
    // The screen underneath must not have been told of a new number either.
    EXPECT_EQ(current->teleNum(), QStringLiteral("13800000003"));
}

TEST_F(PhoneChange, CodeButtonFollowsTheNumberLength)
{
    ChangeTeleNumWithCodeVc* screen = openCodeScreen();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->getVerificationCodeBt()->isEnabled());
    EXPECT_EQ(Geometry::backgroundColor(screen->getVerificationCodeBt()), kPaleBlue);
    struct Case {
        const char* number;
        bool enabled;
        QColor colour;
    };
    // Only 11 digits enable the button: 10 and 12 are both refused and turn it grey. The rows run
    // in order on one screen, and the check after the loop relies on that.
    const Case cases[] = {{"1390000003", false, kLightGrey}, {"13900000033", true, kBlue},
                          {"139000000333", false, kLightGrey}, {"", false, kPaleBlue}};
    for (const Case& c : cases) {
        type(screen->teleTextF(), QString::fromLatin1(c.number));
        EXPECT_EQ(screen->getVerificationCodeBt()->isEnabled(), c.enabled) << c.number;
        EXPECT_EQ(Geometry::backgroundColor(screen->getVerificationCodeBt()), c.colour) << c.number;
    }
    // The field has moved on to 12 digits and then been cleared, yet the stored number is still
    // the last one of valid length.
    EXPECT_EQ(screen->PhoneNumber(), QStringLiteral("13900000033"));
    EXPECT_FALSE(screen->nextBtn()->isEnabled());
    // The next button asks only for some text in both fields. One character each is enough,
    // although "1" is far too short for the code button.
    type(screen->teleTextF(), QStringLiteral("1"));
    type(screen->validateTextF(), QStringLiteral("2"));
    EXPECT_TRUE(screen->nextBtn()->isEnabled());
    EXPECT_EQ(Geometry::backgroundColor(screen->nextBtn()), kBlue);
}

// The chosen country's code is only shown: the code request carries the number as typed.
TEST_F(PhoneChange, CountryChoiceChangesTheShownCodeOnly)
{
    ChangeTeleNumWithCodeVc* screen = openCodeScreen();
    ASSERT_TRUE(screen);
    // Posts the notice directly, so the country list need not be opened.
    NotificationCenter::defaultCenter().post(ChooseCountryVc::kChangeCountryAndCodeNoti,
                                             QVariantMap{{"country", QStringLiteral("香港")}, {"code", QStringLiteral("852")}});
    EXPECT_EQ(screen->teleArrowL()->text(), QStringLiteral("+852"));
    EXPECT_EQ(screen->chooseDistricL()->text(), QStringLiteral("香港"));
    // A malformed notice changes nothing.
    NotificationCenter::defaultCenter().post(ChooseCountryVc::kChangeCountryAndCodeNoti, QStringLiteral("junk"));
    EXPECT_EQ(screen->teleArrowL()->text(), QStringLiteral("+852"));

    // Has 11 digits, because the length rule stays the same whichever country is shown.
    type(screen->teleTextF(), QStringLiteral("51234567890"));
    screen->getVerificationCodeBt()->tap();
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->countDownLable()->isCounting(); }, 10000));
    // The server puts +86 before the typed digits although the screen shows +852, so the chosen
    // country did not travel with the request.
    EXPECT_TRUE(s_server->log().contains(QStringLiteral("SMS code for +8651234567890"))) << s_server->log().toStdString();
    EXPECT_FALSE(s_server->log().contains(QStringLiteral("SMS code for +852")));
}

// The one-page screen's buttons only check what was typed: a valid number asks for no code, and
// with a code "确定" changes nothing.
TEST_F(PhoneChange, OnePageScreenOnlyChecks)
{
    auto* screen = new TOChangePhoneViewController;
    screen->setPhoneStr(QStringLiteral("13800000003"));
    // Stays empty as long as the screen does not report a changed number through its block.
    QString told;
    screen->setPhoneBlock([&](const QString& phone) { told = phone; });
    push(screen);
    EXPECT_EQ(screen->title(), QStringLiteral("修改手机号"));
    EXPECT_EQ(screen->phoneTextField()->text(), QStringLiteral("13800000003"));
    testsupport::screenshot(QStringLiteral("login_phone_one_page"));

    struct Case {
        const char* phone;
        const char* code;
        bool sure;
        const char* notice;
    };
    // The phone is checked before the code: 12900000033 with code "1" still gets the phone notice.
    // That number has 11 digits, so its length is not what is refused. The sure flag picks which
    // of the two buttons is pressed.
    const Case cases[] = {
        {"", "", false, "请输入手机号码"},          {"12900000033", "", false, "请输入正确的手机号"},
        {"", "1", true, "请输入手机号码"},          {"12900000033", "1", true, "请输入正确的手机号"},
        {"13900000033", "", true, "请输入验证码"},
    };
    // The notices and the resend countdown run on a clock the test holds: a busy machine
    // neither takes a notice down before it is read nor moves the countdown on.
    ManualClock clock;
    const int noticeMs = int(TOChangePhoneViewController::kNoticeSeconds * 1000);
    for (const Case& c : cases) {
        type(screen->phoneTextField(), QString::fromLatin1(c.phone));
        type(screen->codeTextField(), QString::fromLatin1(c.code));
        if (c.sure)
            screen->sureButtonOnClick();
        else
            screen->codeButtonOnClick();
        EXPECT_TRUE(waitForMessage(QString::fromUtf8(c.notice))) << c.phone << "/" << c.code;
        // Lets the notice run out before the next row. Several rows expect the same text, and a
        // notice left standing would satisfy the next wait.
        testsupport::elapse(noticeMs);
        EXPECT_EQ(testsupport::findByName(QStringLiteral("TOShowMessage")), nullptr) << c.phone << "/" << c.code;
    }

    const auto requests = [](const char* path) {
        return s_server->control("GET", "requests", {{"path", path}}).toObject().value("count").toInt(-1);
    };
    type(screen->phoneTextField(), QStringLiteral("13900000033"));
    type(screen->codeTextField(), QString());
    const QStringList shown = messages();
    // Called with a valid number and no code, the case in which a request might be expected. The
    // code is typed only afterwards, for the confirm button.
    screen->codeButtonOnClick();
    type(screen->codeTextField(), QStringLiteral("123456"));
    screen->sureButtonOnClick();
    testsupport::pump(300);
    EXPECT_EQ(messages(), shown) << "no message comes up";
    // An idle timer and an enabled button show that the code button did not start the resend
    // countdown.
    EXPECT_FALSE(screen->timerIsRun());
    EXPECT_TRUE(screen->codeButton()->isEnabled());
    EXPECT_EQ(requests("/chat/getValidateNum"), 0);
    EXPECT_EQ(requests("/chat/setMobile"), 0);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(serverUser(10003).value("mobile").toString(), QStringLiteral("13800000003"));

    // The resend countdown, which no button starts.
    screen->startTime();
    EXPECT_FALSE(screen->codeButton()->isEnabled());
    EXPECT_EQ(screen->codeButton()->currentTitle(), QStringLiteral("60秒后重新发送"));
    // One second on the held clock is exactly one step, from 60 to 59.
    testsupport::elapse(1000);
    EXPECT_EQ(screen->codeButton()->currentTitle(), QStringLiteral("59秒后重新发送"));
}

/*
 * Follows a forgotten password through its screens: the account check, the SMS code, the new
 * password, the success page and back to login. One test walks the whole chain and proves the
 * result by signing in with the new and the old password. The others open a single step, often
 * with the values the previous step would have passed on, and make the server refuse, drop or miss
 * a request to see that the step stays in place. A separate screen with its own password rules is
 * tested as well, and it must not contact the server to save.
 */
#include "AccountFlowFixture.h"
#include "NavigationStack.h"

#include "login/ChangeCodeStepOneVC.h"
#include "login/ChangeCodeStepTwoVC.h"
#include "login/ChangeCodeSucVC.h"
#include "login/ConfirmTeleVC.h"
#include "login/RCDLoginViewController.h"
#include "login/SmsCountdownLabel.h"
#include "login/TOSetNewPasswordViewController.h"
#include "app/AppLocalizedString.h"
#include "platform/foundation/Config.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"

using accountflow::AccountFlowTest;
using accountflow::ScreensIntegration;

namespace {

// Background of a step's button when the entries allow going on; the lighter one below is for
// entries that do not. The colour does not always match the enabled state: a fresh new-password
// screen has an enabled button in light blue.
const QColor kBlue(0, 175, 240);
const QColor kLightBlue(155, 223, 248);

class PasswordReset : public AccountFlowTest {
protected:
    ChangeCodeStepOneVC* openAccountStep(const QString& title)
    {
        auto* step = new ChangeCodeStepOneVC;
        // The title is set before the push, so the screen already has it when it appears. Tests
        // pass an empty string where the title does not matter.
        step->setNaviTitle(title);
        push(step);
        return step;
    }

    // Waits until the top controller is a T. The lambda reads the navigation member when it is
    // called, not once beforehand. Callers check the result for null before using it.
    template <class T>
    T* waitForTop()
    {
        return testsupport::waitForTopOf<T>([this] { return navigation; });
    }
};

}  // namespace

TEST_F(PasswordReset, ResetsThePasswordAndTheNewOneSignsIn)
{
    ChangeCodeStepOneVC* step = openAccountStep(QStringLiteral("忘记密码"));
    EXPECT_EQ(step->title(), QStringLiteral("忘记密码"));
    // The account field is empty, so going on is blocked until a name has been typed.
    EXPECT_FALSE(step->nextBtn()->isEnabled());
    EXPECT_EQ(Geometry::backgroundColor(step->nextBtn()), kLightBlue);
    testsupport::screenshot(QStringLiteral("login_reset_account_step"));

    type(step->userNameTextField(), QStringLiteral("demo02"));
    EXPECT_TRUE(step->nextBtn()->isEnabled());
    EXPECT_EQ(Geometry::backgroundColor(step->nextBtn()), kBlue);
    step->nextBtn()->tap();
    ConfirmTeleVC* sms = waitForTop<ConfirmTeleVC>();
    ASSERT_TRUE(sms);
    // The SMS step now covers this page. isVisibleTo() asks whether the tick would show if its own
    // page did, so the covering screen does not matter.
    EXPECT_TRUE(step->okImageV()->isVisibleTo(step->view()));
    EXPECT_EQ(sms->title(), QStringLiteral("找回密码"));
    // The user typed only the account name; the number comes from the answer to the account check
    // and is handed on to this step.
    EXPECT_EQ(sms->phone(), QStringLiteral("13800000002"));
    EXPECT_EQ(sms->userName(), QStringLiteral("demo02"));
    ASSERT_TRUE(testsupport::findByText(QStringLiteral("138****0002")));
    EXPECT_FALSE(sms->nextBtn()->isEnabled());
    testsupport::screenshot(QStringLiteral("login_reset_sms_step"));

    sms->getValidataNumBtn()->tap();
    ASSERT_TRUE(testsupport::waitUntil([&] { return sms->countDownLable()->isCounting(); }, 10000));
    // The countdown label takes the place of the button, so no second code can be requested while
    // it runs.
    EXPECT_FALSE(testsupport::isShown(sms->getValidataNumBtn()));
    EXPECT_TRUE(testsupport::isShown(sms->countDownLable()));
    EXPECT_EQ(sms->countDownLable()->text(), QStringLiteral("60秒后发送"));
    testsupport::screenshot(QStringLiteral("login_reset_sms_counting"));
    const QString code = smsCode(QStringLiteral("13800000002"));
    ASSERT_EQ(code.size(), 6);

    type(sms->validateNumTextField(), code);
    ASSERT_TRUE(sms->nextBtn()->isEnabled());
    sms->nextBtn()->tap();
    ChangeCodeStepTwoVC* two = waitForTop<ChangeCodeStepTwoVC>();
    ASSERT_TRUE(two);
    // The code and the number travel on to this screen, because the reset request is sent only
    // from here.
    EXPECT_EQ(two->validataNum(), code);
    EXPECT_EQ(two->teleNum(), QStringLiteral("13800000002"));
    type(two->codeTextF(), QStringLiteral("fresh2024"));
    type(two->confirmNewCodeTextF(), QStringLiteral("fresh2024"));
    ASSERT_TRUE(two->confirmChangeBtn()->isEnabled());
    testsupport::screenshot(QStringLiteral("login_reset_new_password"));
    two->confirmChangeBtn()->tap();

    // The success page is presented in a navigation controller of its own, not pushed, so
    // waitForTop() would not find it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<NavigationController*>(two->presentedViewController()); },
                                       10000));
    auto* presented = static_cast<NavigationController*>(two->presentedViewController());
    ASSERT_TRUE(dynamic_cast<ChangeCodeSucVC*>(presented->topViewController()));
    testsupport::settle();
    auto* success = static_cast<ChangeCodeSucVC*>(presented->topViewController());
    EXPECT_EQ(success->title(), QStringLiteral("修改完成"));
    // No left button means no way back into the finished reset; the right one is the exit.
    EXPECT_EQ(success->navigationItem()->leftBarButtonItem(), nullptr);
    ASSERT_TRUE(success->navigationItem()->rightBarButtonItem());
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("您已完成修改密码")));
    testsupport::screenshot(QStringLiteral("login_reset_success"));

    // Placed just before leaving to show that the exit keeps the account name for the login page,
    // while no stored password may remain.
    UserDefaults::standard().setObject(QStringLiteral("demo02"), QStringLiteral("USERLogin_phoneNumber"));
    success->navigationItem()->rightBarButtonItem()->trigger();
    ASSERT_TRUE(testsupport::waitUntil([] { return shownRoot<RCDLoginViewController>() != nullptr; }, 10000));
    EXPECT_EQ(ScreensIntegration::loginPages, 1);
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("USERLogin_phoneNumber")), QStringLiteral("demo02"));
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("USERLogin_phonePwd")));
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("login_reset_back_to_login"));

    const auto fresh = signIn(QStringLiteral("demo02"), QStringLiteral("fresh2024"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->result, 1);
    // Signing in with the old password as well proves that it was replaced. Result 1 is a
    // successful sign-in, 3 is the refusal expected here.
    const auto old = signIn(QStringLiteral("demo02"), QStringLiteral("demo1234"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->result, 3);
}

TEST_F(PasswordReset, AccountStepRefusalsOpenNothing)
{
    struct Case {
        const char* account;
        const char* message;
    };
    // demo05 has no phone number: the SMS step could not send a code anywhere.
    const Case cases[] = {{"nobody99", "用户不存在"}, {"demo05", "该账号未绑定手机号"}};
    ChangeCodeStepOneVC* step = openAccountStep(QString());
    EXPECT_EQ(step->title(), QString());
    for (const Case& c : cases) {
        // Drops the messages of the round before, so each wait is answered by the current
        // account's refusal.
        clearMessages();
        type(step->userNameTextField(), QString::fromUtf8(c.account));
        step->nextBtn()->tap();
        EXPECT_TRUE(waitForMessage(QString::fromUtf8(c.message))) << c.account << messages().join('|').toStdString();
        EXPECT_EQ(navigation->topViewController(), step) << c.account;
        EXPECT_FALSE(step->okImageV()->isVisibleTo(step->view())) << c.account;
    }
}

TEST_F(PasswordReset, AnUnansweredCheckOrARefusedCodeKeepsItsStep)
{
    ChangeCodeStepOneVC* step = openAccountStep(QString());
    // Nobody answers on the API's address, or the server closes the connection without an answer.
    for (const bool dropped : {false, true}) {
        clearMessages();
        // The dropped round arms the server to cut off the account check; the other points the API
        // base to where nobody listens. Both must end in the same message. If arming failed, the
        // account would be accepted and the round would test nothing.
        if (dropped)
            ASSERT_FALSE(s_server->control("POST", "failNext", QJsonObject{{"path", "/chat/checkAccount"}, {"drop", true}}).isUndefined());
        else
            Config::setOverride(QStringLiteral("server/apiBase"), QStringLiteral("http://127.0.0.1:9"));
        type(step->userNameTextField(), QStringLiteral("demo02"));
        step->nextBtn()->tap();
        EXPECT_TRUE(waitForMessage(QStringLiteral("网络连接错误"))) << dropped;
        EXPECT_EQ(navigation->topViewController(), step) << dropped;
        // Points the configuration back to the test server, so the override does not reach the
        // next round or the SMS part below.
        s_server->applyToConfig();
    }

    // Built directly with the values the account step would have passed on, so this part does not
    // depend on a successful account check.
    auto* sms = new ConfirmTeleVC;
    sms->setPhone(QStringLiteral("13800000002"));
    sms->setUserName(QStringLiteral("demo02"));
    push(sms);
    struct Case {
        const char* name;
        QJsonObject reply;    // empty: nobody answers
        const char* message;  // empty: the transport's own description
    };
    // A refusal shows the server's own text from "data". For the two transport failures the
    // wording is not fixed, so an empty message here means that some message has to appear.
    const Case cases[] = {
        {"refused", {{"body", QJsonObject{{"code", 0}, {"data", "验证码发送过于频繁"}}}}, "验证码发送过于频繁"},
        {"unanswered", {}, ""},
        {"dropped", {{"drop", true}}, ""},
    };
    for (const Case& c : cases) {
        clearMessages();
        if (c.reply.isEmpty()) {
            Config::setOverride(QStringLiteral("server/apiBase"), QStringLiteral("http://127.0.0.1:9"));
        } else {
            // The row is const and holds only the reply, so the path is added to a copy before
            // arming.
            QJsonObject armed = c.reply;
            armed.insert("path", "/chat/getValidateNum");
            ASSERT_FALSE(s_server->control("POST", "failNext", armed).isUndefined()) << c.name;
        }
        sms->getValidataNumBtn()->tap();
        if (*c.message) {
            EXPECT_TRUE(waitForMessage(QString::fromUtf8(c.message))) << c.name << messages().join('|').toStdString();
        } else {
            EXPECT_TRUE(testsupport::waitUntil([] { return !messages().isEmpty(); }, 10000)) << c.name;
        }
        // After a failure the button has to stay and the countdown must not start, or the user
        // could not ask again straight away.
        EXPECT_TRUE(testsupport::isShown(sms->getValidataNumBtn())) << c.name;
        EXPECT_FALSE(sms->countDownLable()->isCounting()) << c.name;
        EXPECT_EQ(navigation->topViewController(), sms) << c.name;
        s_server->applyToConfig();
    }
}

TEST_F(PasswordReset, AccountNameIsSentAsTypedAndEditsHideTheTick)
{
    ChangeCodeStepOneVC* step = openAccountStep(QStringLiteral("修改密码"));
    // The leading blank is deliberate: the name must not be trimmed, so the server looks up "
    // demo02" and finds nobody.
    type(step->userNameTextField(), QStringLiteral(" demo02"));
    step->nextBtn()->tap();
    // With the blank the server knows no such account.
    EXPECT_TRUE(waitForMessage(QStringLiteral("用户不存在")));
    EXPECT_EQ(navigation->topViewController(), step);
    type(step->userNameTextField(), QString());
    EXPECT_FALSE(step->nextBtn()->isEnabled());
    EXPECT_EQ(Geometry::backgroundColor(step->nextBtn()), kLightBlue);

    // The bound number is kept and sent on as the server wrote it.
    ASSERT_FALSE(s_server->control("POST", "failNext",
                                   QJsonObject{{"path", "/chat/checkAccount"},
                                               {"body", QJsonObject{{"code", 1}, {"data", " 13800000002 "}}}})
                     .isUndefined());
    type(step->userNameTextField(), QStringLiteral("demo02"));
    step->nextBtn()->tap();
    ConfirmTeleVC* sms = waitForTop<ConfirmTeleVC>();
    ASSERT_TRUE(sms);
    // Both screens must hold the number with its blanks, which shows that neither the account step
    // nor the hand-over trims it.
    EXPECT_EQ(step->phone(), QStringLiteral(" 13800000002 "));
    EXPECT_EQ(sms->phone(), QStringLiteral(" 13800000002 "));
}

TEST(PasswordResetMasking, MaskedNumbers)
{
    struct Case {
        const char* phone;
        const char* masked;
    };
    // The first three characters stay, the next four become stars and the rest stays. Eleven
    // digits give 3 + 4 + 4, ten give 3 + 4 + 3, and with seven nothing is left after the stars.
    const Case cases[] = {{"13800000002", "138****0002"}, {"2025550106", "202****106"}, {"1234567", "123****"}};
    for (const Case& c : cases)
        EXPECT_EQ(ConfirmTeleVC::maskedPhone(QString::fromLatin1(c.phone)), QString::fromLatin1(c.masked)) << c.phone;
    // Values that cannot serve as a number: missing, empty, a map or a list, and six characters,
    // which are too few for three kept and four masked ones.
    for (const QVariant& unusable : {QVariant(), QVariant(QStringLiteral("")), QVariant(QStringLiteral("123456")),
                                     QVariant(QVariantMap{{"a", 1}}), QVariant(QVariantList{1, 2})})
        EXPECT_FALSE(ChangeCodeStepOneVC::isUsablePhone(unusable)) << unusable.toString().toStdString();
    EXPECT_TRUE(ChangeCodeStepOneVC::isUsablePhone(QStringLiteral("13800000002")));
}

TEST_F(PasswordReset, NewPasswordButtonWaitsForTwoEqualEntries)
{
    auto* two = new ChangeCodeStepTwoVC;
    two->setUserName(QStringLiteral("demo02"));
    two->setTeleNum(QStringLiteral("13800000002"));
    two->setValidataNum(QStringLiteral("123456"));
    push(two);
    // A fresh screen's button is enabled and light blue: a tap passes the equality test with two
    // empty fields and sends the reset with an empty password; the server judges it.
    EXPECT_TRUE(two->confirmChangeBtn()->isEnabled());
    EXPECT_EQ(Geometry::backgroundColor(two->confirmChangeBtn()), kLightBlue);
    // The count before the tap; the wait below looks for exactly one more reset request.
    const int resets = s_server->control("GET", "requests", QJsonObject{{"path", "/chat/findPwd"}}).toObject().value("count").toInt();
    clearMessages();
    testsupport::tap(two->confirmChangeBtn());
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return s_server->control("GET", "requests", QJsonObject{{"path", "/chat/findPwd"}}).toObject().value("count").toInt() == resets + 1;
    }, 10000));
    const QJsonObject sent = s_server->control("GET", "requests", QJsonObject{{"path", "/chat/findPwd"}}).toObject().value("fields").toObject();
    // toString() on a missing key gives an empty string too, so the key's presence is checked
    // separately. Together the two lines show that an empty password was really sent.
    EXPECT_TRUE(sent.contains("pwd"));
    EXPECT_EQ(sent.value("pwd").toString(), QString());
    // The screen must not stop the empty entry with a message of its own; the message awaited next
    // follows the request.
    EXPECT_FALSE(messages().contains(QStringLiteral("请输入新密码")));
    EXPECT_TRUE(testsupport::waitUntil([] { return !messages().isEmpty(); }, 10000));
    testsupport::settle();

    struct Case {
        const char* first;
        const char* second;
        bool enabled;
    };
    // Equality is the only condition once something is typed. Blanks count, so " a b " matches
    // itself untrimmed, and a single "x" is enough because this button knows no minimum length.
    // One empty field beside a filled one counts as different.
    const Case cases[] = {{"abcdef", "", false}, {"abcdef", "abcdeg", false}, {"abcdef", "abcdef", true},
                          {"", "abcdef", false}, {" a b ", " a b ", true},     {"x", "x", true}};
    for (const Case& c : cases) {
        type(two->codeTextF(), QString::fromLatin1(c.first));
        type(two->confirmNewCodeTextF(), QString::fromLatin1(c.second));
        EXPECT_EQ(two->confirmChangeBtn()->isEnabled(), c.enabled) << c.first << "/" << c.second;
        EXPECT_EQ(Geometry::backgroundColor(two->confirmChangeBtn()), c.enabled ? kBlue : kLightBlue);
    }
}

TEST_F(PasswordReset, RefusedResetShowsOnlyTheFailureAndKeepsTheFields)
{
    auto* two = new ChangeCodeStepTwoVC;
    two->setUserName(QStringLiteral("demo02"));
    two->setTeleNum(QStringLiteral("13800000002"));
    // No code was requested in this test, so the server has to refuse this one.
    two->setValidataNum(QStringLiteral("000000"));
    push(two);
    type(two->codeTextF(), QStringLiteral("fresh2024"));
    type(two->confirmNewCodeTextF(), QStringLiteral("fresh2024"));
    two->confirmChangeBtn()->tap();
    EXPECT_TRUE(waitForMessage(QStringLiteral("修改失败")));
    // The screen shows its general failure text and keeps the server's more specific reason to
    // itself.
    EXPECT_FALSE(messages().contains(QStringLiteral("验证码错误或已过期")));
    EXPECT_EQ(two->presentedViewController(), nullptr);
    EXPECT_EQ(two->codeTextF()->text(), QStringLiteral("fresh2024"));
    // Called without a password, so the fixture's default is used; it still works, which shows
    // that the refused reset changed nothing.
    EXPECT_EQ(signIn(QStringLiteral("demo02"))->result, 1);
}

TEST(SetNewPasswordRules, FirstFailingRule)
{
    struct Case {
        const char* password;
        const char* again;
        const char* failure;
    };
    // The rules run in order: password empty, shorter than 6, repeat empty, entries different. So
    // "abcde" fails on length although both entries are equal, and an empty repeat is reported as
    // missing, not as different. In the last row each four-byte UTF-8 sequence becomes two UTF-16
    // units in a QString, so three of them count as 6 and pass.
    const Case cases[] = {
        {"", "abcdef", "请输入新密码"},        {"abcde", "abcde", "请输入6位以上密码"},
        {"abcdef", "", "请再次输入密码"},      {"abcdef", "abcdeg", "两次输入的密碼不一致"},
        {"abcdef", "abcdef", ""},             {"密码密码密码", "密码密码密码", ""},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOSetNewPasswordViewController::firstFailingRule(QString::fromUtf8(c.password), QString::fromUtf8(c.again)),
                  QString::fromUtf8(c.failure))
            << c.password << "/" << c.again;
}

TEST_F(PasswordReset, SetNewPasswordScreenChecksTheEntriesAndSavesNothing)
{
    auto* screen = new TOSetNewPasswordViewController;
    screen->setName(QStringLiteral("demo03"));
    push(screen);
    EXPECT_EQ(screen->accountValueLabel()->text(), QStringLiteral("demo03"));
    // The three rows must have equal layouts, so that their labels and fields line up.
    EXPECT_EQ(screen->accountLayout(), screen->againPasswordLayout());
    EXPECT_EQ(screen->passwordLayout(), screen->againPasswordLayout());
    testsupport::screenshot(QStringLiteral("login_set_new_password"));

    type(screen->passwordTextField(), QStringLiteral("abc"));
    screen->saveButtonOnClick();
    EXPECT_TRUE(waitForMessage(QStringLiteral("请输入6位以上密码")));
    // Lets the first message disappear. Otherwise the later check that no message view exists
    // could find this one.
    testsupport::waitUntil([] { return !messages().contains(QStringLiteral("请输入6位以上密码")); }, 3000);

    // Every rule passes, with no number and code to save with: the keyboard goes, nothing else.
    type(screen->passwordTextField(), QStringLiteral("saved777"));
    type(screen->surePasswordTextField(), QStringLiteral("saved777"));
    // Focus is given on purpose, so that losing it can be seen as an effect of the save.
    screen->surePasswordTextField()->becomeFirstResponder();
    ASSERT_TRUE(screen->surePasswordTextField()->isFirstResponder());
    screen->saveButtonOnClick();
    // Leaves time for an unwanted message to turn up before its absence is checked.
    testsupport::pump(300);
    EXPECT_FALSE(screen->surePasswordTextField()->isFirstResponder());
    EXPECT_EQ(testsupport::findByName(QStringLiteral("TOShowMessage")), nullptr);
    EXPECT_FALSE(messages().contains(AppLocalizedString(QStringLiteral("修改失败"))));
    EXPECT_EQ(navigation->topViewController(), screen);

    // No server call: the old password still signs in.
    EXPECT_EQ(s_server->control("GET", "requests", QJsonObject{{"path", "/chat/findPwd"}}).toObject().value("count").toInt(-1), 0);
    // The entry was accepted on screen but never saved, so signing in with it must not succeed.
    EXPECT_NE(signIn(QStringLiteral("demo03"), QStringLiteral("saved777"))->result, 1);
}

/*
 * Drives the phone registration screen against a test server, from its first look to a stored
 * login that signs in. The fixture stacks the screen on a login page, and the helpers edit fields,
 * read toasts and query the server's log and codes. The tests follow the order of use: field
 * rules, code request and countdown, registration and its refusals, then the way back and the
 * keyboard. Server replies come asynchronously, so a test waits for a toast, a countdown or a log
 * entry before it checks the outcome.
 */
#include "ScreenMessages.h"
#include "ServerSuite.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOShowLoding.h"
#include "login/RCDLoginViewController.h"
#include "login/RCDRegisterViewController.h"
#include "net/TOAboutLoginManager.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/kernel/Responder.h"

#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Button backgrounds: blue when usable after an edit, light grey otherwise, and dark grey on the
// code button once the phone field has been emptied.
const QColor kBlue(0, 175, 240);
const QColor kLightGrey(170, 170, 170);
const QColor kDarkGrey(133, 133, 133);

// Fixture with a login page at the bottom of the navigation stack and the registration screen on
// top, so that going back can be checked against root.
class RegisterScreen : public testsupport::ServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        // The tests compare Chinese texts, so the language is fixed before any screen is built.
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        // Registration starts from the login page and returns to it.
        root = new RCDLoginViewController;
        navigation = new RCDNavigationViewController(root);
        testsupport::showInWindow(navigation);
        screen = new RCDRegisterViewController;
        navigation->pushViewController(screen, true);
        testsupport::settle();
        // Stops here if the push did not bring the screen to the top, since all the tests act on
        // it.
        ASSERT_EQ(navigation->topViewController(), screen.data());
    }

    // Replaces the whole text as one edit, from 0 to the current length. The tests count on the
    // button states following this edit. A null field fails the test but only leaves this helper,
    // not the calling test.
    void type(TextField* field, const QString& text)
    {
        ASSERT_TRUE(field);
        field->replaceRange(0, int(field->text().size()), text);
    }

    // Fills the form by meaning, not by accessor name: the account name goes into
    // rePasswordTextField and the phone into userNameTextField. Keep this mapping in mind wherever
    // the tests use the fields directly.
    void fill(const QString& name, const QString& phone, const QString& code, const QString& password, bool tick)
    {
        type(screen->rePasswordTextField(), name);
        type(screen->userNameTextField(), phone);
        type(screen->verificationCodeField(), code);
        type(screen->passwordTextField(), password);
        // A tap toggles the box, so it is tapped only when its state differs from the wanted one.
        if (tick != screen->confirmProtocolBtn()->isSelected())
            screen->confirmProtocolBtn()->tap();
    }

    // The texts of the toasts now up, after posted work ran.
    static QStringList toasts() { return testsupport::toastTexts(); }
    // Polls until the exact text is among the toasts. A toast left from an earlier step would also
    // satisfy it, so tests that repeat a step call clearToasts first.
    static bool waitForToast(const QString& text, int ms = 10000)
    {
        return testsupport::waitUntil([&] { return toasts().contains(text); }, ms);
    }
    static void clearToasts()
    {
        // Hiding is followed by a short run of the event loop, so that the old toast is gone
        // before the next step.
        TOShowLoding::sharedInstance().hiddenLoading();
        testsupport::pump(20);
    }

    // Counts over the whole server log, so a test that needs the effect of one step takes the
    // count before it and compares the difference.
    static int countInLog(const QString& needle) { return int(s_server->log().count(needle)); }

    // The SMS code the server issued for the phone.
    static QString smsCode(const QString& phone)
    {
        // Gives an empty text when the reply has no code, as the JSON accessors fall back to empty
        // values.
        return s_server->control("GET", "smscode", QJsonObject{{"phone", phone}}).toObject().value("code").toString();
    }

    BaseViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
    // A successful registration leaves this screen and may destroy it; the pointer then turns
    // null, which the waits can test for.
    QPointer<RCDRegisterViewController> screen;
};

}  // namespace

// The state before any edit. The register button is enabled although it is painted light grey;
// colour and state agree only after the first edit.
TEST_F(RegisterScreen, FirstLook)
{
    EXPECT_EQ(screen->title(), QStringLiteral("注册"));
    // The tags identify the fields: 1000 phone, 1001 password, 1002 user name, 1004 code.
    for (int tag : {1000, 1001, 1002, 1004})
        EXPECT_TRUE(qobject_cast<TextField*>(Geometry::viewWithTag(screen->view(), tag))) << tag;
    EXPECT_FALSE(screen->getVerificationCodeBt()->isEnabled());
    EXPECT_TRUE(screen->loginButton()->isEnabled());
    EXPECT_EQ(Geometry::backgroundColor(screen->loginButton()), kLightGrey);
    EXPECT_FALSE(testsupport::isShown(screen->countDownLable()));
    // The label covers exactly the button's place, because the two take turns while the count
    // runs.
    EXPECT_EQ(Geometry::frame(screen->countDownLable()), Geometry::frame(screen->getVerificationCodeBt()));
    EXPECT_TRUE(screen->passwordTextField()->isSecureTextEntry());
    // The password placeholder says 6-20, although the checks take 6 to 16.
    const std::pair<int, QString> placeholders[] = {{1002, QStringLiteral("用户名 (5-20位字母+数字)")},
                                                    {1000, QStringLiteral("手机号")},
                                                    {1004, QStringLiteral("验证码")},
                                                    {1001, QStringLiteral("密码(6-20位)")}};
    for (const auto& [tag, placeholder] : placeholders) {
        auto* field = qobject_cast<TextField*>(Geometry::viewWithTag(screen->view(), tag));
        ASSERT_TRUE(field) << tag;
        EXPECT_EQ(field->placeholder(), placeholder) << tag;
    }
    testsupport::screenshot(QStringLiteral("login_register_first_look"));
}

// Only a length of 11 enables the code button: 10 and 12 characters do not.
TEST_F(RegisterScreen, GetCodeButtonFollowsThePhoneLength)
{
    struct Case {
        const char* phone;
        bool enabled;
        QColor colour;
    };
    // The rows build on each other, as the field is never reset between them. The last row leaves
    // "1" as the remembered number, which is checked after the loop.
    const Case cases[] = {
        {"1390000001", false, kLightGrey}, {"13900000011", true, kBlue}, {"139000000111", false, kLightGrey},
        {"", false, kDarkGrey},            {"13900000012", true, kBlue}, {"1", false, kLightGrey},
    };
    for (const Case& c : cases) {
        type(screen->userNameTextField(), QString::fromLatin1(c.phone));
        EXPECT_EQ(screen->getVerificationCodeBt()->isEnabled(), c.enabled) << c.phone;
        EXPECT_EQ(Geometry::backgroundColor(screen->getVerificationCodeBt()), c.colour) << c.phone;
    }
    // Emptying the field keeps the last number for the code request.
    EXPECT_EQ(screen->PhoneNumber(), QStringLiteral("1"));
    // The same rule with a full number: it is typed, the field is emptied, and the number is still
    // held.
    type(screen->userNameTextField(), QStringLiteral("13900000013"));
    type(screen->userNameTextField(), QString());
    EXPECT_EQ(screen->PhoneNumber(), QStringLiteral("13900000013"));
}

// The button asks only that the four fields are not empty and the box is ticked. The last row,
// with one character in each field, enables it; the lengths are left to the checks made on
// tapping.
TEST_F(RegisterScreen, RegisterButtonNeedsEveryFieldAndTheTick)
{
    struct Case {
        const char* name;
        const char* phone;
        const char* code;
        const char* password;
        bool tick;
        bool enabled;
    };
    const Case cases[] = {
        {"newbie1", "13900000011", "123456", "secret12", true, true},
        {"newbie1", "13900000011", "123456", "secret12", false, false},
        {"", "13900000011", "123456", "secret12", true, false},
        {"newbie1", "", "123456", "secret12", true, false},
        {"newbie1", "13900000011", "", "secret12", true, false},
        {"newbie1", "13900000011", "123456", "", true, false},
        {"n", "1", "x", "p", true, true},
    };
    // Each row sets all the fields and the tick, so its outcome does not depend on the row before.
    for (const Case& c : cases) {
        fill(QString::fromLatin1(c.name), QString::fromLatin1(c.phone), QString::fromLatin1(c.code),
             QString::fromLatin1(c.password), c.tick);
        EXPECT_EQ(screen->loginButton()->isEnabled(), c.enabled) << c.name << "/" << c.phone << "/" << c.tick;
        EXPECT_EQ(Geometry::backgroundColor(screen->loginButton()), c.enabled ? kBlue : kLightGrey);
    }
}

// The checks run in a fixed order, phone, password, then user name, and stop at the first failure.
TEST_F(RegisterScreen, ChecksBeforeSendingShowTheFirstFailure)
{
    // Before any edit the button is enabled and runs the checks.
    screen->loginButton()->tap();
    EXPECT_TRUE(waitForToast(QStringLiteral("手机号不能为空!")));

    struct Case {
        const char* name;
        const char* phone;
        const char* password;
        const char* toast;
    };
    // Each row passes the checks before the one it aims at. The second has a 17-character
    // password; the name rows use passwords of 16 and 6 characters, the two allowed ends. The long
    // name has 21 letters, and "ab cd" has five characters, so it passes the length check and
    // fails for its space. A phone of "139" is enough here, since only an empty one is refused.
    const Case cases[] = {
        {"newbie1", "", "secret12", "手机号不能为空!"},
        {"newbie1", "139", "12345678901234567", "密码不能大于16位!"},
        {"newbie1", "139", "", "密码不能为空!"},
        {"newbie1", "139", "12345", "密码不能小于6位!"},
        {"", "139", "1234567890123456", "用户名不能为空!"},
        {"abcdefghijklmnopqrstu", "139", "123456", "用户名不能大于20位!"},
        {"abcd", "139", "123456", "用户名不能小于5位!"},
        {"ab cd", "139", "123456", "用户名中不能有空格!"},
    };
    for (const Case& c : cases) {
        // Two rows could otherwise be confused, with the toast of one still up while the next is
        // checked.
        clearToasts();
        type(screen->rePasswordTextField(), QString::fromLatin1(c.name));
        type(screen->userNameTextField(), QString::fromLatin1(c.phone));
        type(screen->passwordTextField(), QString::fromLatin1(c.password));
        EXPECT_FALSE(screen->checkContent()) << c.toast;
        EXPECT_TRUE(waitForToast(QString::fromUtf8(c.toast), 2000)) << c.toast;
    }
    // A user name that starts with a digit and any code text pass these checks.
    clearToasts();
    // The phone is still "139" from the last row, so the call below passes with a short number, a
    // 16-character password and a one-character code.
    type(screen->rePasswordTextField(), QStringLiteral("1abcde"));
    type(screen->passwordTextField(), QStringLiteral("1234567890123456"));
    type(screen->verificationCodeField(), QStringLiteral("x"));
    EXPECT_TRUE(screen->checkContent());
    // Running the checks must not send anything, so the server has registered nobody.
    EXPECT_EQ(countInLog("registered"), 0);
}

// The name field refuses to give up the keyboard while its text is malformed, and a toast gives
// the reason.
TEST_F(RegisterScreen, LeavingTheUserNameChecksItsForm)
{
    struct Case {
        const char* name;
        bool leaves;
        const char* toast;
    };
    // Length is judged before form: 4 and 21 characters get the length toast, while "1abcd", with
    // its five characters, gets the one about the first letter. The last row is the longest
    // accepted name, one letter and 19 digits.
    const Case cases[] = {
        {"abcd", false, "用户名长度为5-20位"},
        {"abcdefghijklmnopqrstu", false, "用户名长度为5-20位"},
        {"1abcd", false, "第一个字符为字母，其他的可以是字母或者数字"},
        {"ab cd", false, "第一个字符为字母，其他的可以是字母或者数字"},
        {"ab_cd", false, "第一个字符为字母，其他的可以是字母或者数字"},
        {"abcde", true, nullptr},
        {"Z1234567890123456789", true, nullptr},
    };
    for (const Case& c : cases) {
        clearToasts();
        type(screen->rePasswordTextField(), QString::fromLatin1(c.name));
        // Asks the delegate method directly, so no keyboard is needed for these rows.
        EXPECT_EQ(screen->textFieldShouldEndEditing(*screen->rePasswordTextField()), c.leaves) << c.name;
        // An accepted name has no toast to wait for.
        if (c.toast) {
            EXPECT_TRUE(waitForToast(QString::fromUtf8(c.toast), 2000)) << c.name;
        }
    }
    // Other fields always let go.
    EXPECT_TRUE(screen->textFieldShouldEndEditing(*screen->passwordTextField()));

    // With the keyboard up on a bad name, a tap on the phone field keeps it; the background ends it.
    type(screen->rePasswordTextField(), QStringLiteral("1abcd"));
    ASSERT_TRUE(screen->rePasswordTextField()->becomeFirstResponder());
    testsupport::settle();
    // Taking the focus needs the name field's consent, which "1abcd" does not get, so the phone
    // field's request fails.
    EXPECT_FALSE(screen->userNameTextField()->becomeFirstResponder());
    EXPECT_TRUE(screen->rePasswordTextField()->isFirstResponder());
    testsupport::screenshot(QStringLiteral("login_register_keyboard"));
    // The name is still malformed, yet the keyboard goes: a touch on the background does not
    // depend on the answer that stopped the phone field.
    screen->touchesBegan({});
    testsupport::settle();
    EXPECT_FALSE(screen->rePasswordTextField()->isFirstResponder());
}

// The helper must match the text from end to end and answer false for a pattern that cannot be
// compiled.
TEST_F(RegisterScreen, RegexHelperMatchesWholeTexts)
{
    EXPECT_TRUE(RCDRegisterViewController::baseCheckForRegEx("[a-zA-Z][a-zA-Z0-9]+", "ab1"));
    // The pattern wants one letter and at least one more character, so a single letter is too
    // short.
    EXPECT_FALSE(RCDRegisterViewController::baseCheckForRegEx("[a-zA-Z][a-zA-Z0-9]+", "a"));
    EXPECT_FALSE(RCDRegisterViewController::baseCheckForRegEx("[a-zA-Z][a-zA-Z0-9]+", "ab1!"));
    // Both lines would match by themselves, but the newline is in neither character class, so the
    // whole text does not.
    EXPECT_FALSE(RCDRegisterViewController::baseCheckForRegEx("[a-zA-Z][a-zA-Z0-9]+", "xab1\nab1"));
    // An unclosed bracket is not a valid pattern; even the identical text does not count as a
    // match.
    EXPECT_FALSE(RCDRegisterViewController::baseCheckForRegEx("[", "["));
}

// Fires the timer by hand, so the whole count is checked without waiting for real seconds.
TEST_F(RegisterScreen, CountdownLabelCountsFrom59To1ThenGivesTheButtonBack)
{
    type(screen->userNameTextField(), QStringLiteral("13900000011"));
    // The second start runs on the same screen after the first count has ended, which shows that
    // nothing is left over from it.
    for (const int start : {60, 3}) {
        SCOPED_TRACE(start);
        // CountDown is called directly here, so the test itself puts button and label in the state
        // of a running count.
        screen->getVerificationCodeBt()->hide();
        screen->countDownLable()->show();
        screen->CountDown(start);
        ASSERT_TRUE(screen->CountDownTimer());
        EXPECT_EQ(screen->CountDownTimer()->interval(), 1000);
        // The label opens with 60 whatever the start. With a start of 3 it reads 60, then 2, then
        // 1.
        EXPECT_EQ(screen->countDownLable()->text(), QStringLiteral("60秒后发送"));
        // Each firing lowers the count by one. A start of 3 takes two firings to reach 1, and the
        // third, below, ends the count.
        for (int shown = start - 1; shown >= 1; --shown) {
            screen->CountDownTimer()->fire();
            EXPECT_EQ(screen->countDownLable()->text(), QStringLiteral("%1秒后发送").arg(shown));
            EXPECT_TRUE(testsupport::isShown(screen->countDownLable()));
        }
        // The firing that reaches 0 never shows it: the label hides, its text returns to 60 for
        // the next use, and the button comes back.
        screen->CountDownTimer()->fire();
        EXPECT_FALSE(screen->isCountingDown());
        EXPECT_FALSE(testsupport::isShown(screen->countDownLable()));
        EXPECT_TRUE(testsupport::isShown(screen->getVerificationCodeBt()));
        EXPECT_EQ(screen->countDownLable()->text(), QStringLiteral("60秒后发送"));
        EXPECT_EQ(screen->Seconds(), 0);
    }
    // A start below 1 gives the button back at once instead of counting forever.
    for (const int start : {0, -5}) {
        screen->getVerificationCodeBt()->hide();
        screen->countDownLable()->show();
        screen->CountDown(start);
        EXPECT_FALSE(screen->isCountingDown());
        EXPECT_TRUE(testsupport::isShown(screen->getVerificationCodeBt()));
    }
}

// A number of 10 digits is stopped on the device, before a request is made.
TEST_F(RegisterScreen, WrongPhoneAsksForNothing)
{
    type(screen->userNameTextField(), QStringLiteral("1390000001"));
    // Called directly, because the button is disabled at this length and a tap would not reach the
    // method.
    screen->getVerficationCode();
    EXPECT_TRUE(waitForToast(QStringLiteral("手机号输入有误")));
    // Leaves time for a request sent by mistake to show up in the server's log, so the zero below
    // means something.
    testsupport::pump(300);
    EXPECT_EQ(countInLog("SMS code for"), 0);
    EXPECT_FALSE(screen->isCountingDown());
}

// The button stays as it is while a request runs: each tap asks for a code.
TEST_F(RegisterScreen, EachTapWhileTheRequestRunsAsksForACode)
{
    type(screen->userNameTextField(), QStringLiteral("13900000011"));
    // Only requests from the taps below should count, so the log is read first.
    const int before = countInLog("SMS code for");
    // Three taps before any answer can come (no event is handled between them).
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(testsupport::isShown(screen->getVerificationCodeBt())) << "tap " << i;
        EXPECT_TRUE(screen->getVerificationCodeBt()->isEnabled()) << "tap " << i;
        screen->getVerificationCodeBt()->tap();
    }
    // Waits for exactly three more entries; fewer would mean that a tap was swallowed while a
    // request ran.
    EXPECT_TRUE(testsupport::waitUntil([&] { return countInLog("SMS code for") - before == 3; }, 10000))
        << countInLog("SMS code for") - before;
    // The first accepted answer already swaps the button for the label.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->isCountingDown(); }, 10000));
    EXPECT_FALSE(testsupport::isShown(screen->getVerificationCodeBt()));
    EXPECT_TRUE(testsupport::isShown(screen->countDownLable()));
}

// A code that comes while counting starts the count at 60 anew, with one timer: the count never
// drops two a second.
TEST_F(RegisterScreen, ACodeThatComesWhileCountingCountsAnewWithOneTimer)
{
    type(screen->userNameTextField(), QStringLiteral("13900000011"));
    // Time for the countdown moves only through advance, so two seconds bring it from 60 to 58 at
    // once. The clock is in place before the count starts.
    ManualClock clock;
    screen->getVerficationCode();
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->isCountingDown(); }, 10000));
    // Keeps hold of the first timer without owning it, as the new count may delete it.
    QPointer<Timer> first = screen->CountDownTimer();
    clock.advance(2000);
    EXPECT_EQ(screen->countDownLable()->text(), QStringLiteral("58秒后发送"));
    screen->getVerficationCode();
    // The first timer may be cleared before the second is made, so the wait asks for a timer that
    // exists and differs from the first.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->CountDownTimer() && screen->CountDownTimer() != first.data(); }, 10000));
    // Either outcome is fine, a deleted timer or one that is no longer valid; what matters is that
    // it cannot fire again.
    EXPECT_TRUE(!first || !first->isValid()) << "the first timer still runs";
    EXPECT_EQ(screen->Seconds(), 60);
    // One second must take off one. If both timers ran, the label would read 58 here, not 59.
    clock.advance(1000);
    EXPECT_EQ(screen->countDownLable()->text(), QStringLiteral("59秒后发送"));
    EXPECT_EQ(screen->Seconds(), 59);
    testsupport::screenshot(QStringLiteral("login_register_counting"));
}

// Neither a refusal by the server nor a failed connection may start the count, so the user can ask
// again at once.
TEST_F(RegisterScreen, RefusedCodeRequestKeepsTheButton)
{
    // The server refuses a number it cannot read; a dead server fails in transport.
    type(screen->userNameTextField(), QStringLiteral("1abcdefghij"));
    screen->getVerficationCode();
    EXPECT_TRUE(waitForToast(QStringLiteral("手机号输入有误")));
    EXPECT_FALSE(screen->isCountingDown());
    EXPECT_TRUE(testsupport::isShown(screen->getVerificationCodeBt()));

    clearToasts();
    // Points the requests at a local port where the test expects no answer, to make the transport
    // fail.
    Config::setOverride(QStringLiteral("server/apiBase"), QStringLiteral("http://127.0.0.1:9"));
    type(screen->userNameTextField(), QStringLiteral("13900000011"));
    screen->getVerficationCode();
    // The error text is not fixed here, so a toast of whatever wording will do.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !toasts().isEmpty(); }, 10000));
    EXPECT_FALSE(screen->isCountingDown());
    EXPECT_TRUE(testsupport::isShown(screen->getVerificationCodeBt()));
}

// A refusal shows the reply's "data" as it came: an empty text is an empty toast, never a text
// of the app's own; a number shows its digits.
TEST_F(RegisterScreen, RefusalsShowTheirDataUnchanged)
{
    struct Case {
        const char* path;
        QJsonValue data;
        const char* shown;
    };
    const Case cases[] = {
        {"/chat/getValidateNum", QJsonValue(QString()), ""},
        {"/chat/getValidateNum", QJsonValue(QStringLiteral("今日次数已用完")), "今日次数已用完"},
        {"/chat/getValidateNum", QJsonValue(17), "17"},
        {"/chat/register", QJsonValue(QString()), ""},
    };
    // A form that is complete and passes the checks, so both buttons are enabled and each tap
    // reaches the server.
    fill(QStringLiteral("newbie04"), QStringLiteral("13900000014"), QStringLiteral("123456"), QStringLiteral("secret12"), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.shown);
        clearToasts();
        // The next request to the row's path gets this body in place of a real answer; code 0
        // marks the refusal.
        s_server->control("POST", "failNext",
                          QJsonObject{{"path", c.path}, {"body", QJsonObject{{"code", 0}, {"data", c.data}}}});
        // The path decides which button sends the request.
        const bool code = QLatin1String(c.path) == QLatin1String("/chat/getValidateNum");
        if (code)
            testsupport::tap(screen->getVerificationCodeBt());
        else
            testsupport::tap(screen->loginButton());
        // Waits for a toast label to exist, not for a text, because two of the rows expect a label
        // that is empty.
        ASSERT_TRUE(testsupport::waitUntil([] { return !testsupport::toastLabelTexts().isEmpty(); }, 10000));
        // Comparing the whole list also shows that exactly one toast is up.
        EXPECT_EQ(testsupport::toastLabelTexts(), QStringList{QString::fromUtf8(c.shown)});
        EXPECT_FALSE(screen->isCountingDown());
        EXPECT_EQ(navigation->topViewController(), screen.data());
    }
    testsupport::screenshot(QStringLiteral("login_register_refused_empty"));
}

// The full way through: code, registration, return to the login page, stored login and a sign-in
// with it.
TEST_F(RegisterScreen, RegistersWithTheSmsCodeAndTheStoredLoginSignsIn)
{
    // Counts the success notices. Two requests are sent below, yet one notice is expected, as just
    // one of them succeeds.
    int notices = 0;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_REFRESH_REGISTERSUCCESS"),
                                                    [&](const Notification&) { ++notices; });
    type(screen->rePasswordTextField(), QStringLiteral("newbie01"));
    type(screen->userNameTextField(), QStringLiteral("13900000011"));
    testsupport::tap(screen->getVerificationCodeBt());
    // The count starts once the code request has been accepted, so the server has a code to read
    // from here on.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->isCountingDown(); }, 10000));
    const QString code = smsCode(QStringLiteral("13900000011"));
    ASSERT_EQ(code.size(), 6);
    type(screen->verificationCodeField(), code);
    type(screen->passwordTextField(), QStringLiteral("secret12"));
    testsupport::tap(screen->confirmProtocolBtn());
    EXPECT_TRUE(screen->loginButton()->isEnabled());
    testsupport::screenshot(QStringLiteral("login_register_filled"));

    // The button stays usable while the request runs: a double tap sends twice, and the server
    // makes one account and refuses the second.
    const auto registrations = [] {
        // Falls back to -1, so that a reply without a count is not mistaken for zero requests.
        return s_server->control("GET", "requests", QJsonObject{{"path", "/chat/register"}}).toObject().value("count").toInt(-1);
    };
    const int sentBefore = registrations();
    // No events are handled between the two taps, so the second one falls while the first request
    // is still running.
    screen->loginButton()->tap();
    EXPECT_TRUE(screen->isRegistering());
    EXPECT_TRUE(screen->loginButton()->isEnabled());
    screen->loginButton()->tap();
    ASSERT_TRUE(waitForToast(QStringLiteral("注册成功")));
    // Success pops the screen, which may delete it, so a null pointer also counts as finished.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen || !screen->isRegistering(); }, 10000));
    // Both taps were sent; the log check below shows that one account came of them.
    EXPECT_EQ(registrations() - sentBefore, 2);
    testsupport::settle();
    // Back on the login page, under the success toast.
    EXPECT_TRUE(testsupport::isShown(testsupport::findByName(QStringLiteral("loginButton"))));
    testsupport::screenshot(QStringLiteral("login_register_done"));
    EXPECT_EQ(countInLog("registered"), 1);
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_EQ(notices, 1);

    UserDefaults& defaults = UserDefaults::standard();
    // The login remembered is the account name, which the login page fills in.
    EXPECT_EQ(defaults.stringForKey("USERLogin_phoneNumber"), QStringLiteral("newbie01"));
    // The password, country code and account data are stored along with the name, though nobody is
    // signed in yet.
    EXPECT_EQ(defaults.stringForKey("USERLogin_phonePwd"), QStringLiteral("secret12"));
    EXPECT_EQ(defaults.stringForKey("USERLogin_phoneCode"), QStringLiteral("86"));
    const QVariantMap myInfo = defaults.objectForKey("myInfo").toMap();
    EXPECT_EQ(Values::string(myInfo.value("account")), QStringLiteral("newbie01"));
    EXPECT_FALSE(Values::string(myInfo.value("id")).isEmpty());
    // Not signed in by the registration.
    EXPECT_TRUE(defaults.objectForKey("userInfo").isNull() || !defaults.objectForKey("userInfo").isValid());

    // The remembered login signs in, as the login screen and the launch screen do.
    std::optional<int> result;
    TOAboutLoginManager::loginWithMobile(defaults.stringForKey("USERLogin_phoneNumber"),
                                         defaults.stringForKey("USERLogin_phonePwd"),
                                         [&](int r, const QVariant&) { result = r; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }, 15000));
    EXPECT_EQ(*result, 1);
}

// Three failures in turn, a wrong code, a taken number and a dead connection; after each the user
// must be able to go on from the same form.
TEST_F(RegisterScreen, RefusedRegistrationKeepsEverythingAndStoresNothing)
{
    // No code was requested for this number in this test, so the server has no reason to accept
    // 000000.
    fill(QStringLiteral("newbie02"), QStringLiteral("13900000012"), QStringLiteral("000000"), QStringLiteral("secret12"), true);
    screen->loginButton()->tap();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isRegistering(); }, 10000));
    // Taken once, so both checks look at the same toasts.
    const QStringList shown = toasts();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains(QStringLiteral("注册成功")));
    EXPECT_EQ(navigation->topViewController(), screen.data());
    EXPECT_EQ(screen->rePasswordTextField()->text(), QStringLiteral("newbie02"));
    EXPECT_EQ(screen->passwordTextField()->text(), QStringLiteral("secret12"));
    // An invalid value means that the key holds nothing: the login is written only after success.
    EXPECT_FALSE(UserDefaults::standard().objectForKey("USERLogin_phoneNumber").isValid());
    EXPECT_FALSE(UserDefaults::standard().objectForKey("myInfo").isValid());
    testsupport::screenshot(QStringLiteral("login_register_refused"));

    // A phone number that is taken: the server's text, never success.
    clearToasts();
    s_server->control("GET", "smscode", QJsonObject{{"phone", "13800000001"}});
    fill(QStringLiteral("newbie03"), QStringLiteral("13800000001"), QStringLiteral("123456"), QStringLiteral("secret12"), true);
    screen->loginButton()->tap();
    EXPECT_TRUE(waitForToast(QStringLiteral("该手机号已注册")));

    // Transport failure: the error text.
    clearToasts();
    Config::setOverride(QStringLiteral("server/apiBase"), QStringLiteral("http://127.0.0.1:9"));
    // The form still holds the values of the previous attempt, so it passes the checks and goes as
    // far as the transport.
    screen->loginButton()->tap();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isRegistering(); }, 10000));
    // The toast may follow the end of the request by a moment, hence the short extra wait.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !toasts().isEmpty(); }, 2000));
    EXPECT_FALSE(toasts().contains(QStringLiteral("注册成功")));
    EXPECT_FALSE(UserDefaults::standard().objectForKey("USERLogin_phoneNumber").isValid());
}

// The link returns to the login page already on the stack, not to a new one.
TEST_F(RegisterScreen, ToLoginLinkGoesBack)
{
    testsupport::tap(testsupport::findByText(QStringLiteral("立即登录")));
    testsupport::settle();
    EXPECT_EQ(navigation->topViewController(), root);
}

// The form moves up by 114 while the keyboard is shown and must return to exactly where it was.
TEST_F(RegisterScreen, KeyboardLiftsTheFormAndPutsItBack)
{
    // Taken before the keyboard shows, as the reference for both the lift and the return.
    const QRectF rest = Geometry::frame(screen->view());
    ASSERT_TRUE(screen->passwordTextField()->becomeFirstResponder());
    testsupport::settle();
    EXPECT_DOUBLE_EQ(Geometry::frame(screen->view()).y(), rest.y() - 114);
    Responder::endEditing(screen->view(), true);
    testsupport::settle();
    // Compares the whole frame, so a change in size or x would fail as well as a wrong y.
    EXPECT_EQ(Geometry::frame(screen->view()), rest);
}

// The screen follows every keyboard notice, also while another screen covers it.
TEST_F(RegisterScreen, KeyboardMovesTheFormAlsoWhileCovered)
{
    const QRectF rest = Geometry::frame(screen->view());
    auto* cover = new BaseViewController;
    navigation->pushViewController(cover, false);
    testsupport::settle();
    // The field belongs to the covering screen, so the keyboard is raised by something the
    // registration screen has no part in.
    auto* field = new TextField(cover->view());
    Geometry::setFrame(field, QRectF(20, 100, 200, 40));
    field->show();
    ASSERT_TRUE(field->becomeFirstResponder());
    testsupport::settle();
    // The covered form is lifted by the same 114 as when its own field has the focus, and the
    // return below is the same too.
    EXPECT_DOUBLE_EQ(Geometry::frame(screen->view()).y(), rest.y() - 114);
    Responder::endEditing(cover->view(), true);
    testsupport::settle();
    EXPECT_EQ(Geometry::frame(screen->view()), rest);
}

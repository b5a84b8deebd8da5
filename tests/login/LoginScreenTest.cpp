/*
 * Runs the whole login screen in the app's navigation controller against a local server, from the
 * prefilled fields and local checks to the server's refusals and the screen a successful sign-in
 * opens. Stored values and language must be set before showLoginScreen or signIn reads them, and
 * showLoginScreen must come before signIn, as it sets the login pointer used there. The answer and
 * the switch of the window's root arrive later, so tests poll windowRoot, which lets posted
 * switches run before it looks.
 */
#include "LoginScreenFixture.h"
#include "PixelCheck.h"

#include "app/AppLocalizedString.h"
#include "app/TOTabBarController.h"
#include "login/BRBindingPhoneNumberViewController.h"
#include "login/RCDRegisterViewController.h"
#include "login/RCUnderlineTextField.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SecretStore.h"
#include "platform/sdk/PushService.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Screen.h"

#include <QFile>

using namespace loginscreen;

namespace {

// The colour is the visible sign of whether both fields have text. It says nothing about whether
// the button can be tapped.
QColor buttonColor(const RCDLoginViewController* screen)
{
    return Geometry::backgroundColor(screen->loginButton());
}

// Searches the raw file instead of asking UserDefaults, because a value kept in the secret store
// is still returned under its key there. A file that cannot be opened counts as not holding the
// text.
bool preferencesHold(const QString& text)
{
    QFile f(UserDefaults::standard().filePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    QByteArray utf16;
    // Qt can write strings as UTF-16 with the high byte first, where "d" becomes 00 64 and a UTF-8
    // search would miss it. Both forms are therefore looked for.
    for (const QChar c : text)
        utf16.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    return bytes.contains(text.toUtf8()) || bytes.contains(utf16);
}

}  // namespace

class LoginScreen : public LoginScreenTestBase {
protected:
    // Types into both fields and taps the login button.
    void signIn(const QString& user, const QString& password)
    {
        // type replaces the whole text, so signIn can be called repeatedly on one screen without
        // leftovers.
        type(login->userNameTextField(), user);
        type(login->passwordTextField(), password);
        login->loginButton()->tap();
    }

    // Whether the sign-in's "正在登录..." indicator is up.
    bool loginHudShown() const
    {
        // Other HUDs can share the window, and one in the list need not be showing, so both the
        // name and the state are checked.
        for (ProgressHUD* hud : ProgressHUD::allIn(window))
            if (hud->objectName() == QStringLiteral("loginHud") && hud->isShown())
                return true;
        return false;
    }
};

TEST_F(LoginScreen, FirstStartShowsEmptyFieldsAndTheButtonFollowsBothTexts)
{
    showLoginScreen();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->title(), QStringLiteral("登录"));
    EXPECT_TRUE(login->userNameTextField()->text().isEmpty());
    EXPECT_TRUE(login->passwordTextField()->text().isEmpty());
    EXPECT_TRUE(login->passwordTextField()->isSecureTextEntry());
    EXPECT_EQ(Geometry::tag(login->userNameTextField()), 1000);
    EXPECT_EQ(Geometry::tag(login->passwordTextField()), 1001);
    EXPECT_EQ(buttonColor(login), RCDLoginViewController::idleButtonColor());
    ASSERT_TRUE(testsupport::findByText(QStringLiteral("选择服务器")));
    ASSERT_TRUE(testsupport::findByText(QStringLiteral("注册")));
    ASSERT_TRUE(testsupport::findByText(QStringLiteral("忘记密码")));
    // The two foot lines: one account for all products, and the products, as on registration.
    EXPECT_TRUE(testsupport::findByText(AppLocalizedString(QStringLiteral("一个账号，可登录Norvane旗下所有产品"))));
    EXPECT_TRUE(testsupport::findByText(AppLocalizedString(QStringLiteral("Brisel · Norvane钱包 · Norvane翻译"))));
    testsupport::screenshot(QStringLiteral("login_screen"));

    type(login->userNameTextField(), QStringLiteral("13800000001"));
    // One filled field is not enough: the button keeps its idle colour until the password has text
    // too, and falls back once either is emptied.
    EXPECT_EQ(buttonColor(login), RCDLoginViewController::idleButtonColor());
    type(login->passwordTextField(), QStringLiteral("demo1234"));
    EXPECT_EQ(buttonColor(login), RCDLoginViewController::readyButtonColor());
    testsupport::screenshot(QStringLiteral("login_screen_filled"));
    type(login->userNameTextField(), QString());
    EXPECT_EQ(buttonColor(login), RCDLoginViewController::idleButtonColor());
    // Idle is a matter of colour only. The button still takes taps, which is how the local checks
    // get to show their message for an empty field.
    EXPECT_TRUE(login->loginButton()->isEnabled());
}

TEST_F(LoginScreen, DarkStatusBarAndALongNameShrinksToFitTheField)
{
    // Set to the opposite style first, so the default style afterwards can only be the screen's
    // doing.
    Screen::main().setStatusBarStyle(Screen::StatusBarStyle::LightContent);
    showLoginScreen();
    EXPECT_EQ(Screen::main().statusBarStyle(), Screen::StatusBarStyle::Default);
    TextField* name = login->userNameTextField();
    ASSERT_TRUE(name->adjustsFontSizeToFitWidth());
    // Measured while the field is empty, as the size to compare with after shrinking and after
    // shortening.
    const int full = name->font().pixelSize();
    type(name, QString(40, QLatin1Char('8')));
    EXPECT_LT(name->font().pixelSize(), full);
    // Shrinking has a floor of 8 pixels, even for 40 digits.
    EXPECT_GE(name->font().pixelSize(), 8);
    // The shrunk name stops short of the field's rounded right end: no ink in its last points.
    const QRectF field = testsupport::screenArea(name);
    // A strip 15 points wide and 14 high, centred on the text line, running from 18 to 3 points
    // before the right edge. It leaves out the outermost 3 points, where the field's own border
    // could count as ink.
    const QRectF end(field.right() - 18, field.center().y() - 7, 15, 14);
    EXPECT_EQ(testsupport::checkPixels(end, 24).differing, 0) << "the name runs into the rounded end";
    EXPECT_TRUE(testsupport::standsOut(name));
    testsupport::screenshot(QStringLiteral("login_long_user_name"));
    type(name, QStringLiteral("138"));
    // The size is worked out anew from the current text, so a short name returns to full size and
    // the shrinking leaves no trace.
    EXPECT_EQ(name->font().pixelSize(), full);
    // The password field keeps its size.
    type(login->passwordTextField(), QString(40, QLatin1Char('x')));
    EXPECT_EQ(login->passwordTextField()->font().pixelSize(), full);
}

TEST_F(LoginScreen, TheRememberedUserNameIsFilledButNeverThePassword)
{
    UserDefaults::standard().setObject(QStringLiteral("13800000002"), QStringLiteral("USERLogin_phoneNumber"));
    // The password is stored as well, so an empty field below means that the screen leaves it out,
    // not that there was nothing to fill in.
    UserDefaults::standard().setObject(QStringLiteral("demo1234"), QStringLiteral("USERLogin_phonePwd"));
    showLoginScreen();
    EXPECT_EQ(login->userNameTextField()->text(), QStringLiteral("13800000002"));
    EXPECT_TRUE(login->passwordTextField()->text().isEmpty());
    EXPECT_EQ(login->userNameTextField()->font(), Fonts::font(QStringLiteral("Heiti SC"), 17));
    // Prefilled, but grey until the first edit.
    EXPECT_EQ(buttonColor(login), RCDLoginViewController::idleButtonColor());
}

TEST_F(LoginScreen, AStoredNameWithAnAtSignEmptiesBothFields)
{
    // A name with "@" is dropped as a whole, not cut at the sign, although it is stored under the
    // same key as a phone number.
    UserDefaults::standard().setObject(QStringLiteral("someone@example.com"), QStringLiteral("USERLogin_phoneNumber"));
    showLoginScreen();
    EXPECT_TRUE(login->userNameTextField()->text().isEmpty());
    EXPECT_TRUE(login->passwordTextField()->text().isEmpty());
    // The font is the same as for a remembered name, so it does not depend on the field being
    // filled.
    EXPECT_EQ(login->userNameTextField()->font(), Fonts::font(QStringLiteral("Heiti SC"), 17));
}

TEST_F(LoginScreen, LocalChecksStopTheRequest)
{
    // spaceAlert marks the rows where the password validator raises its own alert on top of the
    // general message.
    struct Case {
        const char* user;
        const char* password;
        bool spaceAlert;
    };
    // Each row breaks a single rule. "demo 1234" has 9 characters, so its length is fine and the
    // space alone is at fault.
    const Case cases[] = {
        {"", "demo1234", false},
        {"13800000001", "", false},
        {"13800000001", "12345", false},              // 5 characters
        {"13800000001", "12345678901234567", false},  // 17 characters
        {"13800000001", "demo 1234", true},
    };
    showLoginScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        // The rows all wait for the same text. A message left from the previous row would satisfy
        // the wait before this attempt had shown anything.
        TOShowLoding::sharedInstance().hiddenLoading();
        signIn(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        EXPECT_TRUE(waitForMessage(QStringLiteral("请输入正确的手机号和密码")));
        // The indicator comes up with a request, so its absence shows that the attempt ended
        // before one was made.
        EXPECT_FALSE(loginHudShown());
        // The message itself may be a HUD in this window, so the list need not be empty; the
        // newest one must just not be a visible sign-in indicator.
        EXPECT_TRUE(ProgressHUD::allIn(window).isEmpty() || !ProgressHUD::allIn(window).last()->isShown()
                    || ProgressHUD::allIn(window).last()->objectName() != QStringLiteral("loginHud"));
        QWidget* alert = testsupport::findByText(QStringLiteral("密码中不能有空格!"));
        // Compared in both directions: the alert has to appear for the space and stay away for the
        // other rows.
        EXPECT_EQ(alert != nullptr, c.spaceAlert);
        // An open alert would be found again in the next row, so it is closed here if there is
        // one.
        if (QWidget* ok = testsupport::findByText(QStringLiteral("确定"))) {
            testsupport::tap(ok);
            testsupport::settle();
        }
    }
    // No session token was stored, so none of the attempts got as far as a login.
    EXPECT_TRUE(UserDefaults::standard().stringForKey(QStringLiteral("token")).isEmpty());

    // 6 and 16 characters without a space pass.
    EXPECT_TRUE(login->validateUserName(QStringLiteral("u"), QStringLiteral("123456")));
    // With the failing rows of 5 and 17 characters, this fixes the accepted length at 6 to 16,
    // both included. The one-letter name shows that user names are not held to the format of a
    // mobile number.
    EXPECT_TRUE(login->validateUserName(QStringLiteral("u"), QStringLiteral("1234567890123456")));
}

TEST_F(LoginScreen, AWrongPasswordShowsTheRefusalAndStoresNothing)
{
    showLoginScreen();
    signIn(QStringLiteral("13800000001"), QStringLiteral("wrongpass"));
    // Checked right after the tap with no wait between, so the indicator has to come up before the
    // request is answered.
    EXPECT_TRUE(loginHudShown());
    ASSERT_TRUE(waitForMessage(QStringLiteral("用户不存在或者密码错误"), 15000));
    testsupport::screenshot(QStringLiteral("login_wrong_password"));
    // Waited for, as the indicator may go slightly later than the message appears.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !loginHudShown(); }));
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("USERLogin_phonePwd")));
    // Not even the user name is remembered after a refusal.
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("USERLogin_phoneNumber")));
    // What was typed stays, so the user can correct it instead of starting over.
    EXPECT_EQ(login->passwordTextField()->text(), QStringLiteral("wrongpass"));
    // windowRoot lets posted switches run first, so a switch on its way to another root would show
    // up here.
    EXPECT_EQ(windowRoot(), navigation.data());
}

TEST_F(LoginScreen, RefusalsAndFailuresShowTheirTexts)
{
    // Code 7 from the server, and a request that gets no answer at all.
    ASSERT_FALSE(s_server->control("POST", "state",
                                   QJsonObject{{"users", QJsonObject{{"10003", QJsonObject{{"forceLoginCode", 7}}}}}})
                     .isUndefined());
    // The user 13800000003 is the one given the forced code 7 above; the other users keep their
    // normal answers.
    showLoginScreen();
    signIn(QStringLiteral("13800000003"), QStringLiteral("demo1234"));
    ASSERT_TRUE(waitForMessage(QStringLiteral("不是VIP用户"), 15000));
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("USERLogin_phonePwd")));

    TOShowLoding::sharedInstance().hiddenLoading();
    // The armed answer goes to the next matching request only, so the server's own state need not
    // be put back afterwards.
    ASSERT_FALSE(s_server->control("POST", "failNext", QJsonObject{{"path", "/chat/doLogin"}, {"status", 500}, {"body", "busy"}})
                     .isUndefined());
    signIn(QStringLiteral("13800000001"), QStringLiteral("demo1234"));
    ASSERT_TRUE(waitForMessage(QStringLiteral("网络繁忙，请稍后重试~"), 15000));
    // Nothing is saved when the server fails, just as when it refuses.
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("USERLogin_phonePwd")));
    EXPECT_EQ(windowRoot(), navigation.data());

    // Login accepted but the ready step refused: a failure, not a success.
    TOShowLoding::sharedInstance().hiddenLoading();
    // Signing in takes two requests, doLogin and then ready, and here the second is refused. The
    // text awaited is the same as in the case before, which is why the old toast had to be hidden
    // first.
    ASSERT_FALSE(s_server->control("POST", "failNext",
                                   QJsonObject{{"path", "/chat/ready"}, {"body", QJsonObject{{"code", 0}, {"data", "x"}}}})
                     .isUndefined());
    signIn(QStringLiteral("13800000001"), QStringLiteral("demo1234"));
    ASSERT_TRUE(waitForMessage(QStringLiteral("网络繁忙，请稍后重试~"), 15000));
    // Success must not be announced after doLogin alone, as the sign-in is complete only once the
    // ready step has passed.
    EXPECT_FALSE(messages().contains(QStringLiteral("登录成功!")));
    EXPECT_EQ(windowRoot(), navigation.data());
}

TEST_F(LoginScreen, TheIndicatorTakesTapsWhileSigningInAndOneScreenIsPushed)
{
    // The first answer comes late; the dimmed indicator takes every touch meanwhile, so taps on
    // the login button send nothing more.
    ASSERT_FALSE(s_server->control("POST", "failNext",
                                   QJsonObject{{"path", "/chat/doLogin"}, {"count", 2}, {"delayMs", 400},
                                               {"body", QJsonObject{{"code", 3}, {"data", "用户不存在或者密码错误"}}}})
                     .isUndefined());
    showLoginScreen();
    signIn(QStringLiteral("13800000001"), QStringLiteral("demo1234"));
    // The taps below prove something only while the indicator is up, hence the fatal check.
    ASSERT_TRUE(loginHudShown());
    // A touch on the screen, not the button's own tap() as in signIn: it has to get past the
    // indicator lying over the button.
    testsupport::tap(login->loginButton());
    testsupport::tap(login->loginButton());
    ASSERT_TRUE(waitForMessage(QStringLiteral("用户不存在或者密码错误"), 15000));
    // The refusal was armed for 2 requests. The first sign-in uses one and leaves a count of 1;
    // had a tap sent another request, that one would be used up too.
    const QJsonArray armed = s_server->control("GET", "failNext").toObject().value("armed").toArray();
    ASSERT_EQ(armed.size(), 1);
    EXPECT_EQ(armed.at(0).toObject().value("count").toInt(), 1);

    auto* link = qobject_cast<Button*>(testsupport::findByName(QStringLiteral("loginRegisterLink")));
    ASSERT_TRUE(link);
    // A second tap while the pushed screen slides in reaches nothing.
    Animation::setEnabled(true);
    testsupport::tap(link);
    // Confirms that the second tap falls within the slide. Without animations the push would be
    // over at once and the tap would hit the new screen.
    ASSERT_TRUE(navigation->isTransitioning());
    testsupport::tap(link);
    testsupport::settle();
    // The login screen and one pushed screen; a tap that came through would have made it 3.
    ASSERT_EQ(navigation->viewControllers().size(), 2);
    EXPECT_TRUE(dynamic_cast<RCDRegisterViewController*>(navigation->topViewController()));
}

TEST_F(LoginScreen, SignInWithADemoUserOpensTheTabShell)
{
    // Overrides the zh-Hans set by the fixture. The language decides which shell opens: Japanese
    // leads to the tabs like Chinese, English to the side drawer.
    UserDefaults::standard().setObject(QStringLiteral("ja"), QStringLiteral("appLanguage"));
    showLoginScreen();
    signIn(QStringLiteral("13800000001"), QStringLiteral("demo1234"));
    // The dynamic_cast gives null for the login's navigation controller, so the wait goes on until
    // the root has really been replaced.
    ASSERT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<TOTabBarController*>(windowRoot()); }, 15000));
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("login_success_tab_shell"));

    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("USERLogin_phoneNumber")), QStringLiteral("13800000001"));
    // The password can be read under its key like the other values, although the checks further
    // down find it in the secret store and not in the file.
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("USERLogin_phonePwd")), QStringLiteral("demo1234"));
    const QVariantMap myInfo = defaults.dictionaryForKey(QStringLiteral("myInfo"));
    EXPECT_EQ(myInfo.value(QStringLiteral("id")).toString(), QStringLiteral("10001"));
    EXPECT_TRUE(myInfo.contains(QStringLiteral("payInfo")));
    // The remembered password is kept as a secret, not in the preferences file.
    EXPECT_FALSE(preferencesHold(QStringLiteral("demo1234")));
    EXPECT_EQ(SecretStore::standard().secret(QStringLiteral("USERLogin_phonePwd")), QStringLiteral("demo1234"));
    // The socket connects with the new login state.
    EXPECT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 15000));
}

TEST_F(LoginScreen, ALoginScreenGoneBeforeTheReplyStillSignsInAndOpensTheShell)
{
    showLoginScreen();
    signIn(QStringLiteral("13800000001"), QStringLiteral("demo1234"));
    // The screen goes before the server can answer.
    window->setRootViewController(new ViewController);
    // Replacing the root does not have to delete the old screen at once. login is a QPointer, so
    // this waits until the screen is gone and not merely out of sight.
    ASSERT_TRUE(testsupport::waitUntil([&] { return login.isNull(); }, 5000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<TOTabBarController*>(windowRoot()); }, 15000));

    UserDefaults& defaults = UserDefaults::standard();
    // The user name and password are still saved, so they cannot be read from the fields of the
    // deleted screen when the answer comes.
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("USERLogin_phoneNumber")), QStringLiteral("13800000001"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("USERLogin_phonePwd")), QStringLiteral("demo1234"));
    EXPECT_EQ(defaults.dictionaryForKey(QStringLiteral("myInfo")).value(QStringLiteral("id")).toString(),
              QStringLiteral("10001"));
    EXPECT_TRUE(testsupport::waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 15000));
    // Looks for the widget by name instead of using loginHudShown, as a hidden indicator left in
    // the window would also be wrong. Its screen no longer exists to remove it, so the sign-in has
    // to.
    EXPECT_TRUE(testsupport::waitUntil([] { return !testsupport::findByName(QStringLiteral("loginHud")); }, 5000))
        << "the HUD goes with the login";
}

TEST_F(LoginScreen, SignInInALanguageWithoutTabsOpensTheSideDrawer)
{
    UserDefaults::standard().setObject(QStringLiteral("en"), QStringLiteral("appLanguage"));
    showLoginScreen();
    // A name with letters signs in as well; the local check asks for no phone number.
    signIn(QStringLiteral("demo02"), QStringLiteral("demo1234"));
    const bool drawer =
        testsupport::waitUntil([&] { return dynamic_cast<BRSideViewController*>(windowRoot()); }, 15000);
    // The streamed text is built only when the check fails. It then tells a refused sign-in, seen
    // in the messages, from one that was saved but opened the wrong root or another window.
    ASSERT_TRUE(drawer) << messages().join(QLatin1Char('|')).toStdString() << " root "
                        << (windowRoot() ? windowRoot()->metaObject()->className() : "none") << " saved "
                        << UserDefaults::standard().stringForKey(QStringLiteral("USERLogin_phoneNumber")).toStdString()
                        << " windows " << Window::windows().size();
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("login_success_side_drawer"));
    // The name is stored as typed under the phone number key, even when it is not a number.
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("USERLogin_phoneNumber")), QStringLiteral("demo02"));
}

TEST_F(LoginScreen, AnAccountWithoutAPhoneGoesToPhoneBinding)
{
    showLoginScreen();
    signIn(QStringLiteral("demo05"), QStringLiteral("demo1234"));
    // navigation is a QPointer and turns null if the root is replaced and the controller deleted,
    // so it is tested before use on every poll.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return navigation && dynamic_cast<BRBindingPhoneNumberViewController*>(navigation->topViewController()); },
        15000));
    // The binding screen is pushed onto the login's own navigation and the shell is not opened
    // yet.
    EXPECT_EQ(windowRoot(), navigation.data());
    // The account's data is already stored at this point, before a phone has been bound.
    EXPECT_EQ(UserDefaults::standard().dictionaryForKey(QStringLiteral("myInfo")).value(QStringLiteral("id")).toString(),
              QStringLiteral("10005"));
}

TEST_F(LoginScreen, ClearingTheUserNameAlsoClearsThePassword)
{
    showLoginScreen();
    type(login->userNameTextField(), QStringLiteral("13800000001"));
    type(login->passwordTextField(), QStringLiteral("demo1234"));
    // Called directly, as the field would do before clearing itself. True only permits the
    // clearing and empties nothing here, so the checks see just what the handler itself changes.
    EXPECT_TRUE(login->textFieldShouldClear(*login->passwordTextField()));
    EXPECT_EQ(login->userNameTextField()->text(), QStringLiteral("13800000001"));
    // Clearing works in one direction: the user name takes the password with it, while clearing
    // the password leaves the name alone.
    EXPECT_TRUE(login->textFieldShouldClear(*login->userNameTextField()));
    EXPECT_TRUE(login->passwordTextField()->text().isEmpty());
}

TEST_F(LoginScreen, TheKeyboardMovesTheViewAndHidesTheLogo)
{
    showLoginScreen();
    QWidget* root = login->view();
    login->userNameTextField()->becomeFirstResponder();
    testsupport::settle();
    // The view rests at 64, below the bars, and moves up by 114 points to -50 while the keyboard
    // is open.
    EXPECT_EQ(Geometry::frame(root).y(), -50);
    EXPECT_FALSE(testsupport::isShown(login->logoView()));
    testsupport::screenshot(QStringLiteral("login_keyboard"));
    login->userNameTextField()->resignFirstResponder();
    testsupport::settle();
    // Both changes are undone when the field gives up the focus, so the position and the logo have
    // to be restored together.
    EXPECT_EQ(Geometry::frame(root).y(), 64);
    EXPECT_TRUE(testsupport::isShown(login->logoView()));
}

TEST_F(LoginScreen, TheServerChooserRecordsTheChoiceOnly)
{
    showLoginScreen();
    const auto entries = RCDLoginViewController::serverEntries();
    ASSERT_EQ(entries.size(), 7);
    // Entries are picked by position, here and below, so a change in the order of the list changes
    // which server this test chooses.
    EXPECT_EQ(entries.at(2).title, QStringLiteral("正式服务器"));

    QWidget* item = testsupport::findByText(QStringLiteral("选择服务器"));
    ASSERT_TRUE(item);
    testsupport::tap(item);
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("login_server_chooser"));
    // Found by the entry's own title, which ties the visible row to the values expected in the
    // defaults later on.
    QWidget* second = testsupport::findByText(entries.at(1).title);
    ASSERT_TRUE(second);
    // The bottom message fades out: let it take its time to be seen.
    Animation::setEnabled(true);
    testsupport::tap(second);
    // The message names the chosen server, so it also shows that the tap hit the intended row.
    EXPECT_TRUE(waitForMessage(QStringLiteral("服务器已设置为公司测试服务器")));
    Animation::setEnabled(false);
    // Ends the fade that is still running, so the message is out of the way before the sign-in
    // below.
    Animation::finishAll();
    testsupport::settle();
    // The address for requests and the bare host are stored under two keys, and both have to come
    // from the same entry.
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("requrtUrl")), entries.at(1).requestUrl);
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("UrlIP")), entries.at(1).host);
    EXPECT_TRUE(entries.at(1).requestUrl.endsWith(QStringLiteral(":8080/tvdMobile")));

    // Requests still go to the configured server.
    UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
    // Signing in still succeeds with the local server's demo user although another address is now
    // recorded, so the recorded choice does not redirect requests.
    signIn(QStringLiteral("13800000001"), QStringLiteral("demo1234"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<TOTabBarController*>(windowRoot()); }, 15000));
}

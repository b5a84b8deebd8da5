/*
 * Drives the older password reset and registration screens the way a user would, typing into
 * fields and tapping buttons, and compares labels, messages, colours and positions with fixed
 * expectations. Two fixtures push a fresh controller onto the navigation stack before each test.
 * Some tests look only at input rules or layout; others go through the test server, asking for an
 * SMS code, reading it back, submitting the form and signing in with the new password. Server
 * answers arrive later, so those tests wait for a message, a countdown or a stack change before
 * they go on.
 */
#include "AccountFlowFixture.h"

#include "login/RCDFindPswViewController.h"
#include "login/RCDLoginViewController.h"
#include "platform/ui/kernel/Animation.h"
#include "login/TOCountryGroupModel.h"
#include "login/TOGetCodeButton.h"
#include "login/TORegisterViewController.h"
#include "login/TOShowReferralInfoView.h"
#include "app/AppLocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"

using accountflow::AccountFlowTest;

namespace {

// Starts each test on a newly pushed reset screen. The QPointer turns null if the controller is
// destroyed, so it cannot dangle when a test makes the screen leave the stack.
class OlderResetScreen : public AccountFlowTest {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp() returns only from that function. The wrapper makes
        // this one return as well, so no screen is pushed onto a stack that was not set up.
        ASSERT_NO_FATAL_FAILURE(AccountFlowTest::SetUp());
        screen = new RCDFindPswViewController;
        push(screen);
    }
    // Gives null when no view has the tag or when the view found is not a TextField.
    TextField* field(int tag) { return dynamic_cast<TextField*>(Geometry::viewWithTag(screen->view(), tag)); }
    // Replaces the content of all four inputs, phone first. An empty argument empties its field,
    // which the rule table below relies on.
    void fill(const QString& phone, const QString& code, const QString& password, const QString& name)
    {
        type(field(RCDFindPswViewController::kPhoneTag), phone);
        type(field(RCDFindPswViewController::kCodeTag), code);
        type(field(RCDFindPswViewController::kPasswordTag), password);
        type(field(RCDFindPswViewController::kUserNameTag), name);
    }
    QPointer<RCDFindPswViewController> screen;
};

// The same start for the register screen. Its fields come from the controller's own accessors, so
// no lookup by tag is needed.
class OlderRegisterScreen : public AccountFlowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AccountFlowTest::SetUp());
        screen = new TORegisterViewController;
        push(screen);
    }
    QPointer<TORegisterViewController> screen;
};

}  // namespace

TEST_F(OlderResetScreen, ContentCheckRules)
{
    EXPECT_EQ(screen->title(), QStringLiteral("找回密码"));
    testsupport::screenshot(QStringLiteral("login_older_reset"));
    struct Case {
        const char* phone;
        const char* password;
        const char* name;
        const char* message;
    };
    // The rows also fix the order of the name rules: "ab de" has 5 characters and a blank, and the
    // length message wins; "demo 02" has 7 characters, so only the blank is left to complain
    // about. The overlong password and name have 17 characters each, one above the limit. The last
    // row passes with the phone "1", because this check only wants the phone to be non-empty.
    const Case cases[] = {
        {"", "secret1", "demo02x", "手机号不能为空!"},
        {"13800000002", "12345678901234567", "demo02x", "密码不能大于16位!"},
        {"13800000002", "", "demo02x", "密码不能为空!"},
        {"13800000002", "12345", "demo02x", "密码不能小于6位!"},
        {"13800000002", "secret1", "", "用户名不能为空!"},
        {"13800000002", "secret1", "abcdefghijklmnopq", "用户名不能大于16位!"},
        {"13800000002", "secret1", "ab de", "用户名不能小于6位!"},
        {"13800000002", "secret1", "demo 02", "用户名中不能有空格!"},
        {"1", "secret1", "demo02x", ""},
    };
    for (const Case& c : cases) {
        // Clears the label left by the row before. The accepted row expects an empty label, so a
        // leftover message would make it fail.
        screen->errorMsgLb()->setText(QString());
        fill(QString::fromLatin1(c.phone), QStringLiteral("1"), QString::fromLatin1(c.password),
             QString::fromLatin1(c.name));
        // An empty expected message stands for acceptance: checkContent() must return true there
        // and false in the other rows.
        EXPECT_EQ(screen->checkContent(), QString::fromUtf8(c.message).isEmpty()) << c.message;
        EXPECT_EQ(screen->errorMsgLb()->text(), QString::fromUtf8(c.message));
    }
}

TEST_F(OlderResetScreen, FreshConfirmStopsAtTheEmptyPhone)
{
    // The confirm button starts enabled although nothing has been typed, so it is the content
    // check, not the button's state, that stops this tap.
    EXPECT_TRUE(screen->loginButton()->isEnabled());
    screen->loginButton()->tap();
    EXPECT_EQ(screen->errorMsgLb()->text(), QStringLiteral("手机号不能为空!"));
    // Asking for a code is stricter than checkContent(): numbers of 10 and 12 digits are both
    // refused here, while the rule table above lets "1" through.
    for (const char* phone : {"1380000000", "138000000022"}) {
        type(field(RCDFindPswViewController::kPhoneTag), QString::fromLatin1(phone));
        screen->getVerificationCodeBt()->tap();
        EXPECT_EQ(screen->errorMsgLb()->text(), QStringLiteral("手机号输入有误")) << phone;
    }
    type(field(RCDFindPswViewController::kPhoneTag), QString());
    EXPECT_FALSE(screen->getVerificationCodeBt()->isEnabled());
}

TEST_F(OlderResetScreen, EmptyingThePhoneGreysBothButtons)
{
    // With all four fields filled both buttons must be active, each in its own colour. This is the
    // state that the emptied phone field then has to undo.
    fill(QStringLiteral("13800000002"), QStringLiteral("123456"), QStringLiteral("older123"), QStringLiteral("demo02"));
    EXPECT_TRUE(screen->getVerificationCodeBt()->isEnabled());
    EXPECT_EQ(Geometry::backgroundColor(screen->getVerificationCodeBt()), QColor(23, 136, 213));
    EXPECT_TRUE(screen->loginButton()->isEnabled());
    EXPECT_EQ(Geometry::backgroundColor(screen->loginButton()), QColor(0, 175, 240));

    // Only the phone is emptied; code, password and name keep their text. An empty phone alone
    // must therefore disable both buttons, unlike on a fresh screen, where confirm is enabled.
    type(field(RCDFindPswViewController::kPhoneTag), QString());
    EXPECT_FALSE(screen->getVerificationCodeBt()->isEnabled());
    EXPECT_EQ(Geometry::backgroundColor(screen->getVerificationCodeBt()), QColor(133, 133, 133));
    EXPECT_FALSE(screen->loginButton()->isEnabled());
    EXPECT_NE(Geometry::backgroundColor(screen->loginButton()), QColor(0, 175, 240));
    // The last phone number typed is still the one a code request would use.
    EXPECT_EQ(screen->PhoneNumber(), QStringLiteral("13800000002"));
    // The code field's own label is there and stays hidden.
    const auto* codeHint = screen->view()->findChild<Label*>(QStringLiteral("codeHint"));
    ASSERT_TRUE(codeHint);
    EXPECT_FALSE(testsupport::isShown(codeHint));
}

TEST_F(OlderResetScreen, BottomBarReachesBelowTheEdgeWithItsLinksInSight)
{
    QWidget* page = screen->view();
    // The search is limited to direct children because the frame is compared in the page's own
    // coordinates, which holds only if the page is the bar's parent.
    QWidget* bar = page->findChild<QWidget*>(QStringLiteral("bottomBar"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(bar);
    const QRectF bounds = Geometry::bounds(page);
    // The bar is 50 high and ends 20 below the page. For a page 600 high, y is 600 + 20 - 50 = 570
    // and the bottom edge lies at 620.
    EXPECT_EQ(Geometry::frame(bar), QRectF(10, bounds.height() + 20 - 50, bounds.width() - 20, 50));
    Window* window = Window::keyWindow();
    for (const char* name : {"bottomNewUser", "bottomLogin"}) {
        QWidget* link = bar->findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(link) << name;
        // Looks up what a click on the link's centre would really hit. childAt() returns the
        // deepest widget, which may be a child of the link, so the link itself or a descendant
        // counts; a widget lying on top would fail the test.
        const QWidget* hit = window->childAt(window->mapFromGlobal(link->mapToGlobal(link->rect().center())));
        EXPECT_TRUE(hit && (hit == link || link->isAncestorOf(hit))) << name;
    }
}

TEST_F(OlderResetScreen, TheKeyboardBringsTheTopBarAndHidesTheLogo)
{
    QWidget* page = screen->view();
    // Taken before the keyboard comes up, so the later positions are compared with the real
    // resting place instead of an assumed zero.
    const double restY = Geometry::frame(page).y();
    ASSERT_TRUE(field(RCDFindPswViewController::kPhoneTag)->becomeFirstResponder());
    testsupport::settle();
    // Focus moves the whole page up by 100, while the top bar goes from its resting y of -100 to
    // 120 within its parent. Giving up focus must restore both values.
    EXPECT_EQ(Geometry::frame(page).y(), restY - 100);
    EXPECT_EQ(Geometry::frame(screen->headBackground()).y(), 120);
    EXPECT_FALSE(testsupport::isShown(screen->rongLogo()));
    EXPECT_FALSE(testsupport::isShown(screen->licenseLb()));
    // The top bar's two links can be seen and reached.
    for (const char* name : {"headNewUser", "headLogin"}) {
        QWidget* link = screen->headBackground()->findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(link) << name;
        EXPECT_TRUE(testsupport::isShown(link)) << name;
        Window* window = Window::keyWindow();
        const QWidget* hit = window->childAt(window->mapFromGlobal(link->mapToGlobal(link->rect().center())));
        EXPECT_TRUE(hit && (hit == link || link->isAncestorOf(hit))) << name;
    }
    testsupport::screenshot(QStringLiteral("login_older_reset_keyboard"));

    field(RCDFindPswViewController::kPhoneTag)->resignFirstResponder();
    testsupport::settle();
    EXPECT_EQ(Geometry::frame(page).y(), restY);
    EXPECT_EQ(Geometry::frame(screen->headBackground()).y(), -100);
    EXPECT_TRUE(testsupport::isShown(screen->rongLogo()));
}

TEST_F(OlderResetScreen, ResetsThroughTheServerAndReturnsToTheRoot)
{
    type(field(RCDFindPswViewController::kPhoneTag), QStringLiteral("13800000002"));
    screen->getVerificationCodeBt()->tap();
    // The countdown starts once the code request has gone through, so the code is read back only
    // after this wait.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->countDownLable()->isCounting(); }, 10000));
    EXPECT_EQ(screen->errorMsgLb()->text(), QString());
    fill(QStringLiteral("13800000002"), smsCode(QStringLiteral("13800000002")), QStringLiteral("older123"),
         QStringLiteral("demo02"));
    testsupport::screenshot(QStringLiteral("login_older_reset_filled"));
    screen->loginButton()->tap();
    // Success is checked in three places: the message, the return to the root controller, and a
    // sign-in that the server accepts with the new password.
    EXPECT_TRUE(waitForMessage(QStringLiteral("修改成功")));
    EXPECT_TRUE(testsupport::waitUntil([&] { return navigation->topViewController() == root; }));
    EXPECT_EQ(signIn(QStringLiteral("demo02"), QStringLiteral("older123"))->result, 1);
}

TEST_F(OlderRegisterScreen, ChecksInOrder)
{
    EXPECT_EQ(screen->title(), QStringLiteral("注册"));
    testsupport::screenshot(QStringLiteral("login_older_register"));
    // All fields are still empty and the agreement is not ticked. That the agreement message comes
    // first shows it is checked before the nickname.
    screen->tapRegisterBtn();
    EXPECT_TRUE(waitForMessage(QStringLiteral("同意用户注册协议方可进行注册")));
    clearMessages();
    screen->selectBtn()->tap();
    EXPECT_TRUE(screen->selectBtn()->isSelected());
    screen->tapRegisterBtn();
    EXPECT_TRUE(waitForMessage(QStringLiteral("请填写昵称")));
    clearMessages();
    // The number has 11 digits like the accepted 13900000077 used further down and is still
    // refused for its "12" start, so length alone is not enough. The refusal leaves the code
    // button enabled for another try.
    type(screen->phoneTF(), QStringLiteral("12900000077"));
    screen->tapGetCodeBtn();
    EXPECT_TRUE(waitForMessage(QStringLiteral("手机号码格式有误")));
    EXPECT_TRUE(screen->getCodeBtn()->isEnabled());
}

TEST_F(OlderRegisterScreen, ContentTakesTheScreensSizeEachTimeTheScreenAppears)
{
    ScrollView* scroll = screen->registScrollView();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(Geometry::frame(screen->view()).width(), Screen::bounds().width());
    EXPECT_EQ(Geometry::frame(scroll).width(), Screen::bounds().width());
    EXPECT_EQ(scroll->contentSize(), Screen::bounds().size());
    // The lowest element of the form can be scrolled into sight.
    scroll->setContentOffset(scroll->maximumContentOffset(), false);
    testsupport::settle();
    EXPECT_TRUE(scroll->visibleRect().contains(Geometry::frame(screen->registerBtn())))
        << "visible to " << scroll->visibleRect().bottom() << ", button down to "
        << Geometry::frame(screen->registerBtn()).bottom();
    testsupport::screenshot(QStringLiteral("login_older_register_scrolled"));

    // Back from the country list, a content size changed meanwhile is the screen's again.
    scroll->setContentSize(QSizeF(Screen::bounds().width(), 300));
    screen->countryAreaBtn()->tap();
    testsupport::settle();
    // Confirms that the country list is now on top. Otherwise the pop below would remove the
    // register screen itself.
    ASSERT_NE(navigation->topViewController(), screen);
    navigation->popViewController(false);
    testsupport::settle();
    ASSERT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(scroll->contentSize(), Screen::bounds().size());
}

TEST_F(OlderRegisterScreen, PhoneCodeFieldKeepsItsPlusAndLength)
{
    // Emptying the field puts the plus back. The limit is four characters including the plus, so
    // "+8612345" is cut to "+861", leaving at most three digits.
    type(screen->phoneCodeTF(), QString());
    EXPECT_EQ(screen->phoneCodeTF()->text(), QStringLiteral("+"));
    type(screen->phoneCodeTF(), QStringLiteral("+8612345"));
    EXPECT_EQ(screen->phoneCodeTF()->text(), QStringLiteral("+861"));
}

// A typed code names its country on the button, but only a pick from the list is stored.
TEST_F(OlderRegisterScreen, ATypedCodeNamesTheCountryButIsNotStoredAsAPick)
{
    // Stores an earlier pick first. saveUserDefault() must then remove both keys, not merely leave
    // them unwritten, because no country has been picked on this screen.
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject(QStringLiteral("Deutschland"), QStringLiteral("USERLogin_countryName"));
    defaults.setObject(QStringLiteral("49"), QStringLiteral("USERLogin_phoneCode"));
    const QString found = TOCountryGroupModel::searchDataFromDataSourceWithPhoneCode(QStringLiteral("86"));
    // An empty name would make the comparison of the button title below say nothing about the
    // lookup.
    ASSERT_FALSE(found.isEmpty());

    // The field starts with "+86": type the code anew.
    type(screen->phoneCodeTF(), QStringLiteral("+"));
    type(screen->phoneCodeTF(), QStringLiteral("+86"));
    EXPECT_EQ(screen->countryAreaBtn()->title(),
              QStringLiteral("  %1   %2").arg(AppLocalizedString(QStringLiteral("国家/地区")), found));
    EXPECT_TRUE(screen->countryNameStr().isEmpty());
    EXPECT_TRUE(screen->phoneCodeStr().isEmpty());

    type(screen->phoneTF(), QStringLiteral("13900000079"));
    type(screen->pwdTF(), QStringLiteral("secret79"));
    // Declared before the observer and so destroyed after it; the callback writes to it by
    // reference.
    int posted = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("NOTIFICATION_REFRESH_REGISTERSUCCESS"),
                                                    [&posted](const Notification&) { ++posted; });
    screen->saveUserDefault();
    EXPECT_FALSE(defaults.contains(QStringLiteral("USERLogin_countryName")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("USERLogin_phoneCode")));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("USERLogin_phoneNumber")), QStringLiteral("13900000079"));
    // Read without waiting, so the notification has to be delivered once and before
    // saveUserDefault() returns.
    EXPECT_EQ(posted, 1);
}

TEST_F(OlderRegisterScreen, RegistersWithAReferrerAndStoresTheLoginFields)
{
    type(screen->nameTF(), QStringLiteral("newbie77"));
    type(screen->phoneTF(), QStringLiteral("13900000077"));
    screen->tapGetCodeBtn();
    // The button is disabled at once, before the server has answered.
    EXPECT_FALSE(screen->getCodeBtn()->isEnabled());
    ASSERT_TRUE(testsupport::waitUntil([] { return smsCode(QStringLiteral("13900000077")).size() == 6; }, 10000));
    type(screen->codeTF(), smsCode(QStringLiteral("13900000077")));
    type(screen->pwdTF(), QStringLiteral("secret77"));
    type(screen->referralTF(), QStringLiteral("10002"));
    screen->selectBtn()->tap();
    screen->tapRegisterBtn();
    // With a referrer filled in, the first tap on register only brings up the referrer's details.
    // The registration goes through after the confirmation in that view.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->showReferralInfoView() != nullptr; }, 10000));
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("login_older_register_referrer"));
    screen->showReferralInfoView()->tapSureBtn();
    EXPECT_TRUE(waitForMessage(QStringLiteral("注册成功")));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("USERLogin_phoneNumber")), QStringLiteral("13900000077"));
    // No country was picked and the code field was not touched, yet 86 and 中国 are stored. In the
    // test above, typing the same code by hand leaves both keys out.
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("USERLogin_phoneCode")), QStringLiteral("86"));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("USERLogin_countryName")), QStringLiteral("中国"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return navigation->topViewController() == root; }, 5000));
    const auto login = signIn(QStringLiteral("newbie77"), QStringLiteral("secret77"));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->result, 1);
}

TEST_F(OlderRegisterScreen, UnknownReferrerRegistersNothing)
{
    type(screen->nameTF(), QStringLiteral("newbie78"));
    type(screen->phoneTF(), QStringLiteral("13900000078"));
    type(screen->codeTF(), QStringLiteral("123456"));
    type(screen->pwdTF(), QStringLiteral("secret78"));
    type(screen->referralTF(), QStringLiteral("99999"));
    screen->selectBtn()->tap();
    // Counted just before the tap, so the later comparison covers this attempt alone. The unknown
    // referrer must end the attempt before a register request is sent.
    const auto registrations = s_server->log().count(QStringLiteral("/chat/register"));
    screen->tapRegisterBtn();
    EXPECT_TRUE(waitForMessage(QStringLiteral("未查到推荐人id")));
    EXPECT_EQ(s_server->log().count(QStringLiteral("/chat/register")), registrations);
}

// "登录" brings the login page in from the left, not with the standard slide from the right.
TEST_F(OlderResetScreen, LoginComesInFromTheLeft)
{
    // The transition has to run for its snapshots to exist. The switch is static and shared with
    // other tests, so it is set back at the end.
    Animation::setEnabled(true);
    screen->loginPageEvent();
    EXPECT_NE(dynamic_cast<RCDLoginViewController*>(navigation->topViewController()), nullptr);
    const QList<QWidget*> snapshots = navigation->view()->findChildren<QWidget*>(QStringLiteral("pushTransitionSnapshot"));
    ASSERT_EQ(snapshots.size(), 2);
    // The incoming picture starts a whole width to the left of the screen; the outgoing one
    // is on its way out to the right.
    const double width = Geometry::bounds(navigation->view()).width();
    int startsLeft = 0;
    int leavesRight = 0;
    for (QWidget* snapshot : snapshots) {
        // The start is read from the widget's own x, the destination from Geometry::frame(). For a
        // width of 375 one snapshot must sit at -375 and the other must have a frame x of 375.
        startsLeft += snapshot->x() == -int(width) ? 1 : 0;
        leavesRight += Geometry::frame(snapshot).x() == width ? 1 : 0;
    }
    EXPECT_EQ(startsLeft, 1);
    EXPECT_EQ(leavesRight, 1);
    // Waits for the snapshots to be removed, so that the transition is over before animations are
    // switched off.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return navigation->view()->findChildren<QWidget*>(QStringLiteral("pushTransitionSnapshot")).isEmpty(); }, 2000));
    Animation::setEnabled(false);
}

/*
 * Drives the phone binding screen as a user would, with typed text, taps and an edge swipe,
 * against a running test server. The outcome is read from the screen, the server's log and user
 * records, the stored defaults and the window's root controller. The fixture signs in and pushes
 * the screen above root, so a test starts with two controllers on the navigation stack. A binding
 * needs its steps in order: request a code, wait for the countdown, type the code the server
 * issued, then tap next. Other tests call the countdown, the card or the main interface entry
 * directly and skip those steps.
 */
#include "AccountFlowFixture.h"

#include "app/TOTabBarController.h"
#include "login/BRBindingPhoneNumberViewController.h"
#include "login/BRBindingSuccessViewController.h"
#include "login/RCDLoginViewController.h"
#include "PixelCheck.h"

#include "login/BRPresentingAnimator.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/gestures/ScreenEdgePanGesture.h"

using accountflow::AccountFlowTest;
using accountflow::ScreensIntegration;

namespace {

const QColor kBlue(0, 175, 240);
const QColor kLightBlue(155, 223, 248);

// A signed-in account without a phone number on the binding screen, above a login screen.
class PhoneBinding : public AccountFlowTest {
protected:
    // Leaves the binding screen on top with the user signed in. The asserts stop a test early when
    // the login itself fails, so that a broken login is not mistaken for a fault of the screen.
    void SetUp() override
    {
        // A fatal assertion only returns from the function it stands in. The wrapper makes a
        // failure in the base set-up end this one too.
        ASSERT_NO_FATAL_FAILURE(AccountFlowTest::SetUp());
        const auto login = signIn(QStringLiteral("demo05"));
        ASSERT_TRUE(login);
        ASSERT_EQ(login->result, 1);
        // The account must start without a number, or the later check of the server's record would
        // prove nothing. A null and an empty QString compare equal, so a missing "mobile" passes
        // as well.
        ASSERT_EQ(login->data.toMap().value("myInfo").toMap().value("mobile").toString(), QString());
        screen = new BRBindingPhoneNumberViewController;
        push(screen);
        ASSERT_EQ(navigation->topViewController(), screen.data());
    }

    bool signedIn() const { return UserDefaults::standard().contains(QStringLiteral("userInfo")); }

    // Returns once the countdown runs. That is the sign of an accepted request, since a refused
    // one leaves the label idle. Only after this is there a code for smsCode to hand out.
    void requestCode(const QString& phone)
    {
        type(screen->teleNumTextField(), phone);
        screen->getValidataNumBtn()->tap();
        ASSERT_TRUE(testsupport::waitUntil([&] { return screen->countDownLable()->isCounting(); }, 10000));
    }

    // Becomes null by itself when the screen is destroyed, so a wait that outlives the screen can
    // test it before use.
    QPointer<BRBindingPhoneNumberViewController> screen;
};

}  // namespace

TEST_F(PhoneBinding, BindsThePhoneAndEntersTheMainInterface)
{
    EXPECT_EQ(screen->title(), QStringLiteral("绑定联系人"));
    EXPECT_FALSE(screen->nextBtn()->isEnabled());
    EXPECT_EQ(Geometry::backgroundColor(screen->nextBtn()), kLightBlue);
    // The countdown label covers exactly the button's place, because the two take turns there.
    EXPECT_EQ(Geometry::frame(screen->countDownLable()), Geometry::frame(screen->getValidataNumBtn()));
    testsupport::screenshot(QStringLiteral("login_binding_first_look"));

    requestCode(QStringLiteral("13900000005"));
    EXPECT_EQ(screen->countDownLable()->text(), QStringLiteral("60秒后发送"));
    type(screen->validateNumTextField(), smsCode(QStringLiteral("13900000005")));
    EXPECT_TRUE(screen->nextBtn()->isEnabled());
    EXPECT_EQ(Geometry::backgroundColor(screen->nextBtn()), kBlue);
    testsupport::screenshot(QStringLiteral("login_binding_filled"));
    screen->nextBtn()->tap();

    // The pointer is tested first because the condition runs repeatedly while events are handled,
    // and the screen could go away in between.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen && screen->successCard(); }, 10000));
    testsupport::settle();
    // Asks the server's own record, so the check does not rest on what the screen claims.
    EXPECT_EQ(serverUser(10005).value("mobile").toString(), QStringLiteral("13900000005"));
    QWidget* card = screen->successCard()->view();
    EXPECT_EQ(Geometry::bounds(card).size(), QSizeF(285, 199));
    EXPECT_EQ(Geometry::center(card), Geometry::center(window));
    ASSERT_TRUE(testsupport::findByText(QStringLiteral("进入Brisel")));
    testsupport::screenshot(QStringLiteral("login_binding_card"));

    // "ja" is one of the languages that lead to the tab shell, so it has to be stored before the
    // tap that chooses the shell.
    UserDefaults::standard().setObject(QStringLiteral("ja"), QStringLiteral("appLanguage"));
    // Set to true beforehand so that the false read after entering shows that the entry reset it.
    NavigationBar::appearance().translucent = true;
    testsupport::tap(testsupport::findByText(QStringLiteral("进入Brisel")));
    // The tab shell itself, not wrapped in a navigation controller, is the window's root.
    ASSERT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<TOTabBarController*>(window->rootViewController()); },
                                       10000));
    EXPECT_FALSE(NavigationBar::appearance().translucent);
    EXPECT_EQ(ScreensIntegration::loginPages, 0);
    EXPECT_TRUE(signedIn());
}

TEST_F(PhoneBinding, CardDimsTheScreenBehindUntilItGoes)
{
    QWidget* behind = navigation->view();
    QWidget* back = testsupport::findByName(QStringLiteral("barButtonItem"), navigation->navigationBar());
    ASSERT_TRUE(back);
    // The arrow's colour without the card is the baseline for both later comparisons, so it must
    // be read before the card is presented.
    const QColor normal = testsupport::inkColor(back);
    ASSERT_TRUE(normal.isValid());

    // Presents the card directly, so no code request or binding is needed here.
    screen->presentSuccessCard();
    testsupport::settle();
    EXPECT_EQ(Geometry::effectiveTintAdjustmentMode(back), Geometry::TintAdjustmentMode::Dimmed);
    EXPECT_FALSE(Geometry::isUserInteractionEnabled(behind));
    QWidget* dimming = testsupport::findByName(QStringLiteral("dimmingView"));
    ASSERT_TRUE(dimming);
    EXPECT_NEAR(Geometry::alpha(dimming), BRPresentingAnimator::kDimmedOpacity, 0.01);
    // The back arrow shows grey under the dimming, no longer in the bar's black.
    const QColor dimmed = testsupport::inkColor(back);
    // Lightness runs from 0 to 255. With a pure black arrow at 0, the dimmed one has to read 41 or
    // more.
    EXPECT_GT(dimmed.lightness(), normal.lightness() + 40) << dimmed.name().toStdString();

    screen->dismissSuccessCard({});
    testsupport::settle();
    EXPECT_EQ(Geometry::effectiveTintAdjustmentMode(back), Geometry::TintAdjustmentMode::Normal);
    EXPECT_TRUE(Geometry::isUserInteractionEnabled(behind));
    EXPECT_LT(std::abs(testsupport::inkColor(back).lightness() - normal.lightness()), 10);
}

TEST_F(PhoneBinding, LanguageChoosesTheShell)
{
    struct Case {
        const char* language;
        bool tabs;
    };
    // The bare "zh" is refused while "zh-Hans" and "zh-Hant-HK" are accepted, so a match on the
    // language prefix alone would break this table.
    const Case cases[] = {{"zh-Hans", true}, {"ko", true}, {"zh-Hant-HK", true}, {"ja", true},
                          {"en", false},     {"", false},  {"zh", false}};
    for (const Case& c : cases)
        EXPECT_EQ(BRBindingSuccessViewController::isTabShellLanguage(QString::fromLatin1(c.language)), c.tabs)
            << c.language;

    // The same choice through the stored setting: "en" is not a tab language, so the side view
    // controller becomes the root.
    UserDefaults::standard().setObject(QStringLiteral("en"), QStringLiteral("appLanguage"));
    BRBindingSuccessViewController::enterMainInterface();
    EXPECT_TRUE(testsupport::waitUntil([] { return shownRoot<BRSideViewController>() != nullptr; }));
}

TEST_F(PhoneBinding, BackButtonSignsOut)
{
    ASSERT_TRUE(signedIn());
    // This number has to survive the sign-out, while "userInfo" must go. Clearing all the defaults
    // would fail the check below.
    UserDefaults::standard().setObject(QStringLiteral("13800000099"), QStringLiteral("USERLogin_phoneNumber"));
    BarButtonItem* back = screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    back->trigger();
    ASSERT_TRUE(testsupport::waitUntil([] { return ScreensIntegration::loginPages == 1; }));
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("USERLogin_phoneNumber")), QStringLiteral("13800000099"));
    EXPECT_TRUE(testsupport::waitUntil([] { return shownRoot<RCDLoginViewController>() != nullptr; }));
}

TEST_F(PhoneBinding, SwipingBackReturnsToTheLoginScreenWithoutSigningOut)
{
    testsupport::settle();
    ASSERT_TRUE(navigation->interactivePopGestureRecognizer()->isEnabled());
    // Starts 5 from the left edge and ends at 300, with only 5 of vertical drift, so that the
    // screen edge gesture takes it as a pop.
    testsupport::swipe(QPointF(5, 300), QPointF(300, 305), 200, 10);
    testsupport::settle();
    // The screen below (the login screen in the app) is back.
    ASSERT_EQ(navigation->viewControllers().size(), 1);
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_TRUE(testsupport::isShown(root->view()));
    // Gives a late sign-out time to show itself before the checks that none happened.
    testsupport::pump(100);
    EXPECT_EQ(ScreensIntegration::loginPages, 0);
    EXPECT_TRUE(signedIn());
    testsupport::screenshot(QStringLiteral("login_binding_swiped_back"));
}

TEST_F(PhoneBinding, CodeRequestAndBindingFailures)
{
    // Taken as a baseline, so that only requests made after this point matter.
    const auto requests = s_server->log().count(QStringLiteral("/chat/getValidateNum"));
    screen->getValidataNumBtn()->tap();
    EXPECT_TRUE(waitForMessage(QStringLiteral("请输入手机号码")));
    // A request sent by the tap would need a moment to reach the log. Without the pause the count
    // could match too early.
    testsupport::pump(100);
    EXPECT_EQ(s_server->log().count(QStringLiteral("/chat/getValidateNum")), requests);
    clearMessages();

    // The server refuses a malformed number: its message, no countdown.
    type(screen->teleNumTextField(), QStringLiteral("12"));
    screen->getValidataNumBtn()->tap();
    EXPECT_TRUE(waitForMessage(QStringLiteral("手机号输入有误")));
    EXPECT_FALSE(screen->countDownLable()->isCounting());
    clearMessages();

    // A number another account holds: the binding fails and the fields stay.
    requestCode(QStringLiteral("13800000001"));
    type(screen->validateNumTextField(), smsCode(QStringLiteral("13800000001")));
    screen->nextBtn()->tap();
    EXPECT_TRUE(waitForMessage(QStringLiteral("绑定失败")));
    EXPECT_FALSE(screen->successCard());
    EXPECT_EQ(screen->teleNumTextField()->text(), QStringLiteral("13800000001"));
    EXPECT_TRUE(screen->countDownLable()->isCounting());
    EXPECT_TRUE(signedIn());
}

TEST_F(PhoneBinding, CountdownTicksBackToTheButton)
{
    requestCode(QStringLiteral("13900000005"));
    // Each call is one tick, made by hand: the first gives 59, 58 more give 1, and the sixtieth
    // ends the countdown.
    screen->timeFireMethod();
    EXPECT_EQ(screen->countDownLable()->text(), QStringLiteral("59秒后发送"));
    for (int i = 0; i < 58; ++i)
        screen->timeFireMethod();
    EXPECT_EQ(screen->countDownLable()->text(), QStringLiteral("1秒后发送"));
    screen->timeFireMethod();
    EXPECT_FALSE(screen->countDownLable()->isCounting());
    EXPECT_FALSE(testsupport::isShown(screen->countDownLable()));
    EXPECT_TRUE(testsupport::isShown(screen->getValidataNumBtn()));
    // The hidden label is already set back to 60, ready for the next start.
    EXPECT_EQ(screen->countDownLable()->text(), QStringLiteral("60秒后发送"));
    // A second start while counting stops the first timer and counts from its value anew.
    screen->CountDown(60);
    QPointer<Timer> first = screen->CountDownTimer();
    screen->timeFireMethod();
    screen->timeFireMethod();
    EXPECT_EQ(screen->Seconds(), 58);
    screen->CountDown(60);
    // The second start may either delete the first timer or only stop it, and both are accepted.
    EXPECT_TRUE(!first || !first->isValid());
    ASSERT_TRUE(screen->CountDownTimer());
    // If the first timer was deleted, first.data() is null, so a new timer at the same address
    // still counts as different.
    EXPECT_NE(screen->CountDownTimer(), first.data());
    EXPECT_EQ(screen->Seconds(), 60);
    // Firing the new timer shows that it is connected to the tick: 60 becomes 59.
    screen->CountDownTimer()->fire();
    EXPECT_EQ(screen->countDownLable()->text(), QStringLiteral("59秒后发送"));
}

// The button stays as it is while a request runs: two taps ask twice.
TEST_F(PhoneBinding, EachTapWhileTheRequestRunsAsksForACode)
{
    type(screen->teleNumTextField(), QStringLiteral("13900000005"));
    const auto before = s_server->log().count(QStringLiteral("SMS code for"));
    screen->getValidataNumBtn()->tap();
    // The button gives way to the countdown only when the reply arrives, so the second tap still
    // reaches it.
    ASSERT_TRUE(testsupport::isShown(screen->getValidataNumBtn()));
    screen->getValidataNumBtn()->tap();
    EXPECT_TRUE(testsupport::waitUntil([&] { return s_server->log().count(QStringLiteral("SMS code for")) - before == 2; }, 10000));
    EXPECT_TRUE(testsupport::waitUntil([&] { return screen->countDownLable()->isCounting(); }, 10000));
}

// A second successful code request starts the countdown at 60 anew, with one timer.
TEST_F(PhoneBinding, ASecondCodeCountsAnewWithOneTimer)
{
    // The test holds the clock, so the countdown moves only with advance: 2000 ms are two ticks,
    // from 60 to 58.
    ManualClock clock;
    requestCode(QStringLiteral("13900000005"));
    QPointer<Timer> first = screen->CountDownTimer();
    clock.advance(2000);
    EXPECT_EQ(screen->countDownLable()->text(), QStringLiteral("58秒后发送"));
    screen->getValidata();
    // Waits for a different timer, since isCounting is already true from the first request and
    // would end the wait at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->CountDownTimer() && screen->CountDownTimer() != first.data(); }, 10000));
    EXPECT_TRUE(!first || !first->isValid()) << "the first timer still runs";
    EXPECT_EQ(screen->Seconds(), 60);
    // One second must take exactly one step. Two running timers would bring the label to 58.
    clock.advance(1000);
    EXPECT_EQ(screen->countDownLable()->text(), QStringLiteral("59秒后发送"));
}

// A refused code request shows the reply's "data" as it came: an empty text is an empty toast.
TEST_F(PhoneBinding, RefusalShowsItsDataUnchanged)
{
    type(screen->teleNumTextField(), QStringLiteral("13900000005"));
    for (const QString& data : {QString(), QStringLiteral("号码已被占用")}) {
        SCOPED_TRACE(data.toStdString());
        clearMessages();
        // Prepares the reply for the next request to this path only, so each round has to set it
        // again.
        s_server->control("POST", "failNext",
                          QJsonObject{{"path", "/chat/getValidateNum"}, {"body", QJsonObject{{"code", 0}, {"data", data}}}});
        screen->getValidataNumBtn()->tap();
        // Waits for a toast to exist and not for its text, because a toast with an empty text is
        // one of the expected results.
        ASSERT_TRUE(testsupport::waitUntil([] { return !testsupport::toastLabelTexts().isEmpty(); }, 10000));
        EXPECT_EQ(testsupport::toastLabelTexts(), QStringList{data});
        EXPECT_FALSE(screen->countDownLable()->isCounting());
        EXPECT_TRUE(testsupport::isShown(screen->getValidataNumBtn()));
    }
}

// The back button signs out each time it is tapped; two taps in a row leave one login page.
TEST_F(PhoneBinding, BackTwiceSignsOutTwiceAndLeavesOneLoginPage)
{
    BarButtonItem* back = screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    back->trigger();
    back->trigger();
    // Counts the login pages asked for, one for each sign-out, while the window still has a single
    // root.
    ASSERT_TRUE(testsupport::waitUntil([] { return ScreensIntegration::loginPages == 2; }));
    EXPECT_FALSE(signedIn());
    EXPECT_TRUE(testsupport::waitUntil([] { return shownRoot<RCDLoginViewController>() != nullptr; }));
}

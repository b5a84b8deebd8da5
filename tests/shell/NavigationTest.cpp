// The app navigation controller and the base screen's app-wide steps.
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOTabBarController.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/gestures/ScreenEdgePanGesture.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/kernel/Window.h"

#include "app/ViewControllerSwizzling.h"
#include "platform/ui/controllers/NavigationBar.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A probe screen that logs what it sees at each appearance, so a test can look at a moment in the
// middle of a transition after settle() has run past it.
class Screen final : public BaseViewController {
public:
    void viewWillAppear(bool animated) override
    {
        // The base runs first, so the values logged below are the ones a screen finds once the
        // base has done its own appearance work.
        BaseViewController::viewWillAppear(animated);
        firstAppearances.append(isFirstAppear);
        // The gesture state is sampled here, before the screen counts as shown. A screen without a
        // navigation controller logs no entry, so this list can be shorter than firstAppearances.
        if (NavigationController* navigation = navigationController())
            popGestureOnAppear.append(navigation->interactivePopGestureRecognizer()->isEnabled());
    }
    void popViewController() override
    {
        ++ownPops;
        // The counter belongs to the test and can be read after the pop, when this screen may
        // already be gone. It is raised before the base call for the same reason.
        if (popCounter)
            ++*popCounter;
        BaseViewController::popViewController();
    }
    QList<bool> firstAppearances;
    QList<bool> popGestureOnAppear;
    int ownPops = 0;
    int* popCounter = nullptr;
};

// A stand-in of the QR scanner, known to the navigation controller by its class name.
class BRScanningViewController final : public ViewController {
    Q_OBJECT
};

// A screen that asks for the clear navigation bar.
class ClearBarScreen final : public BaseViewController {
    Q_OBJECT
public:
    // Q_INVOKABLE puts the method into the meta-object, where it can be found by name. It
    // overrides nothing, so without the macro only code that knows this exact class could reach
    // it.
    Q_INVOKABLE bool useClearBar() const { return true; }
};

class NavigationTest : public testing::Test {
protected:
    // Runs before each test, not once for the suite, so installIntegrations() has to bear repeated
    // calls in one process.
    void SetUp() override { AppDelegate::installIntegrations(); }
};

TEST_F(NavigationTest, RootGetsNoBackButtonAndPushedScreensDo)
{
    auto* root = new Screen;
    // Set by hand so that the check below shows the controller leaving a root's flag alone. The
    // pushed screen never sets its flag in this test, yet must end up with true.
    root->setHidesBottomBarWhenPushed(false);
    auto* navigation = new RCDNavigationViewController(root);
    showInWindow(navigation);
    settle();
    EXPECT_FALSE(root->hidesBottomBarWhenPushed()) << "the root keeps its flag";
    auto* pushed = new Screen;
    navigation->pushViewController(pushed, false);
    settle();
    EXPECT_TRUE(pushed->hidesBottomBarWhenPushed());
    BarButtonItem* back = pushed->navigationItem()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(navigation->interactivePopGestureRecognizer()->isEnabled()) << "after a push without animation";
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), QColor(Qt::white));
    screenshot(QStringLiteral("shell-navigation-pushed"));
}

TEST_F(NavigationTest, BackButtonRunsTheScreensOwnPop)
{
    auto* navigation = new RCDNavigationViewController(new Screen);
    showInWindow(navigation);
    auto* pushed = new Screen;
    navigation->pushViewController(pushed, false);
    settle();
    QWidget* back = pushed->navigationItem()->leftBarButtonItem()->customView();
    ASSERT_NE(back, nullptr);
    int pops = 0;
    pushed->popCounter = &pops;
    // Tapping the button's own view instead of calling a pop method proves the whole path: button,
    // then the screen's popViewController() override, then the stack.
    tap(back);
    settle();
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(navigation->viewControllers().size(), 1);
}

TEST_F(NavigationTest, FirstAppearanceFlagAndOwnBarTint)
{
    auto* root = new Screen;
    auto* navigation = new RCDNavigationViewController(root);
    showInWindow(navigation);
    settle();
    auto* tinted = new Screen;
    // The tint is set before the push, because the bar takes its colour when the screen comes in.
    tinted->setNavigationBarTintColor(QColor(250, 80, 60));
    navigation->pushViewController(tinted, false);
    settle();
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), QColor(250, 80, 60));
    navigation->popViewController(false);
    settle();
    // Going back does not restore the white seen after an untinted push: the root's own appearance
    // gives the bar this blue. The popped screen's red must not stay behind.
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), QColor(0, 175, 240));
    // One entry for the first showing and one for the return, so the flag is true once and false
    // from then on.
    EXPECT_EQ(root->firstAppearances, (QList<bool>{true, false}));
}

TEST_F(NavigationTest, SwipeBackNeedsTwoScreens)
{
    auto* navigation = new RCDNavigationViewController(new Screen);
    showInWindow(navigation);
    settle();
    ScreenEdgePanGesture* pop = navigation->interactivePopGestureRecognizer();
    // The controller is asked directly, without a simulated swipe. With the root alone there is
    // nothing to go back to, so the gesture must be refused.
    EXPECT_FALSE(navigation->gestureShouldBegin(*pop));
    navigation->pushViewController(new Screen, false);
    settle();
    EXPECT_TRUE(navigation->gestureShouldBegin(*pop));
}

TEST_F(NavigationTest, PopToScreenDisablesTheGestureUntilShown)
{
    auto* root = new Screen;
    auto* navigation = new RCDNavigationViewController(root);
    showInWindow(navigation);
    navigation->pushViewController(new Screen, false);
    navigation->pushViewController(new Screen, false);
    settle();
    // The root already logged its first appearance. Clearing the list leaves exactly the entry
    // that the pop adds, which the comparison with a one-element list relies on.
    root->popGestureOnAppear.clear();
    navigation->popToViewController(root, false);
    settle();
    // Off while the target comes back, on again once it is shown.
    EXPECT_EQ(root->popGestureOnAppear, QList<bool>{false});
    EXPECT_TRUE(navigation->interactivePopGestureRecognizer()->isEnabled());
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    // An animated pop to the root does the same; one without animation leaves it on.
    for (const bool animated : {true, false}) {
        // Each pass starts from the root alone, because the pop before it emptied the rest of the
        // stack.
        navigation->pushViewController(new Screen, false);
        navigation->pushViewController(new Screen, false);
        settle();
        root->popGestureOnAppear.clear();
        navigation->popToRootViewController(animated);
        settle();
        // With animated true the list must be {false}, with animated false {true}. This differs
        // from popToViewController() above, which turns the gesture off even without animation.
        EXPECT_EQ(root->popGestureOnAppear, QList<bool>{!animated}) << animated;
        EXPECT_TRUE(navigation->interactivePopGestureRecognizer()->isEnabled()) << animated;
    }
}

TEST_F(NavigationTest, BarsShowBlackTitlesAndItemsOnWhite)
{
    auto* root = new Screen;
    root->navigationItem()->setTitle(QStringLiteral("联系人"));
    root->navigationItem()->setRightBarButtonItem(new BarButtonItem(QStringLiteral("编辑")));
    auto* navigation = new RCDNavigationViewController(root);
    showInWindow(navigation);
    settle();
    NavigationBar* bar = navigation->navigationBar();
    // Compared with a font from the same factory rather than with the literal 19, so any size
    // conversion inside systemFont() applies to both sides.
    EXPECT_EQ(bar->titleTextAttributes().font.pointSizeF(), Fonts::systemFont(19).pointSizeF());
    EXPECT_FALSE(bar->titleTextAttributes().font.bold());
    EXPECT_EQ(checkPixels(bar).background, QColor(Qt::white));
    QWidget* title = findByName(QStringLiteral("navigationTitle"), bar);
    QWidget* item = findByText(QStringLiteral("编辑"), bar);
    for (QWidget* shown : {title, item}) {
        ASSERT_NE(shown, nullptr);
        const QColor ink = inkColor(shown);
        ASSERT_TRUE(ink.isValid()) << shown->objectName().toStdString();
        EXPECT_LT(ink.lightness(), 80) << shown->objectName().toStdString();
        // Lightness alone would let a dark blue through: QColor(0, 0, 100) has lightness 50 but
        // saturation 255, so this second limit is what rejects it.
        EXPECT_LT(ink.saturation(), 60) << "black, not the standard blue";
    }
}

TEST_F(NavigationTest, APlainPopLeavesTheGestureOn)
{
    auto* root = new Screen;
    auto* navigation = new RCDNavigationViewController(root);
    showInWindow(navigation);
    navigation->pushViewController(new Screen, false);
    settle();
    root->popGestureOnAppear.clear();
    // Animated on purpose: an animated popToRootViewController() switches the gesture off for the
    // return, while a pop by one screen must not.
    navigation->popViewController(true);
    settle();
    EXPECT_EQ(root->popGestureOnAppear, QList<bool>{true});
}

TEST_F(NavigationTest, LeavingAScannerStackShowsTheBarAgain)
{
    auto* navigation = new RCDNavigationViewController(new Screen);
    showInWindow(navigation);
    auto* scanner = new BRScanningViewController;
    navigation->pushViewController(scanner, false);
    navigation->pushViewController(new Screen, false);
    settle();
    // The bar is hidden by hand with three screens stacked. The pop takes the top one and leaves
    // the scanner above the root, and that pop has to bring the bar back.
    navigation->setNavigationBarHidden(true);
    navigation->popViewController(false);
    settle();
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST_F(NavigationTest, FocusReturnsAfterACoveringScreen)
{
    auto* root = new Screen;
    auto* navigation = new RCDNavigationViewController(root);
    showInWindow(navigation);
    settle();
    auto* field = new TextField(root->view());
    Geometry::setFrame(field, QRectF(20, 100, 300, 40));
    // A child widget added to a parent that is already visible stays hidden until show(), and a
    // hidden field cannot hold the keyboard focus.
    field->show();
    field->becomeFirstResponder();
    settle();
    ASSERT_TRUE(field->isFirstResponder());
    navigation->pushViewController(new Screen, false);
    settle();
    EXPECT_FALSE(field->isFirstResponder());
    navigation->popViewController(false);
    settle();
    // The test does not ask for focus again, so the field can have it only if the navigation
    // remembered it across the push and the pop.
    EXPECT_TRUE(field->isFirstResponder());
}

TEST_F(NavigationTest, ChangeTitleShowsTheImageNeverTheText)
{
    auto* root = new Screen;
    showInWindow(new RCDNavigationViewController(root));
    root->changeTitleWithTitle(QStringLiteral("联系人"));
    settle();
    EXPECT_NE(root->navigationItem()->titleView(), nullptr);
    // The same string must not appear in any widget: the title is drawn through the title view
    // alone.
    EXPECT_EQ(findByText(QStringLiteral("联系人")), nullptr);
}

TEST_F(NavigationTest, OnlyAScreenThatAsksGetsTheClearBar)
{
    auto* root = new Screen;
    auto* navigation = new RCDNavigationViewController(root);
    showInWindow(navigation);
    settle();
    EXPECT_FALSE(ViewControllerSwizzling::isUseClearBar(*root));
    EXPECT_FALSE(navigation->navigationBar()->hasBackgroundImage());
    auto* clear = new ClearBarScreen;
    // Asked before the push, so the answer has to come from the screen itself and not from the
    // state of a bar.
    EXPECT_TRUE(ViewControllerSwizzling::isUseClearBar(*clear));
    navigation->pushViewController(clear, false);
    settle();
    EXPECT_TRUE(navigation->navigationBar()->hasBackgroundImage());
    navigation->popViewController(false);
    settle();
    EXPECT_FALSE(navigation->navigationBar()->hasBackgroundImage()) << "the standard bar again";
}

}  // namespace

#include "NavigationTest.moc"

/*
 * Drives navigation, tab and modal containers and checks what their controllers hear, where their
 * views lie and when the objects are freed. UiLifeCycleProbe controllers write into the fixture's
 * log, and take() reads and empties it, so a comparison covers only the steps since the last one.
 * Unless a test turns Animation on, a transition is complete when the call returns, even if it was
 * asked to animate. Controllers that were dropped are destroyed later, from the event loop, so
 * tests wait for that with waitUntil() or pump(). A Retained reference puts the destruction off
 * until the last copy is gone.
 */
#include "UiLifeCycleProbe.h"

#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/gestures/ScreenEdgePanGesture.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/kernel/Window.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace testsupport;

namespace {

// Takes the log by reference, since the clear has to reach the list the probes write to. A step
// that arrives late turns up in the next result.
QStringList take(QStringList& log)
{
    QStringList out = log;
    log.clear();
    return out;
}

// The probes write into log; the screen goes before it does.
class UiNavigation : public testing::Test {
protected:
    // GoogleTest runs TearDown() before it destroys the fixture, so probes freed by the reset
    // still find a live log for their destroy step.
    void TearDown() override { resetScreen(); }
    QStringList log;
};

}  // namespace

TEST_F(UiNavigation, PushAndPopRunTheLifeCycleInOrder)
{
    auto* a = new UiLifeCycleProbe("A", &log);
    auto* navigation = new NavigationController(a);
    showInWindow(navigation);
    EXPECT_EQ(take(log), (QStringList{"A.load", "A.willAppear", "A.didAppear"}));

    auto* b = new UiLifeCycleProbe("B", &log);
    navigation->pushViewController(b, true);
    // B is loaded before A hears that it has to go. After that, in both phases, the leaving
    // controller is told before the arriving one.
    EXPECT_EQ(take(log), (QStringList{"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(b->navigationController(), navigation);
    EXPECT_EQ(navigation->topViewController(), b);

    // The returned controller is still alive, which is why the four steps below hold no destroy.
    // The QPointer becomes null by itself when the object goes, so it can be polled without
    // touching freed memory.
    QPointer<ViewController> popped = navigation->popViewController(true);
    EXPECT_EQ(popped, b);
    EXPECT_EQ(take(log), (QStringList{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    EXPECT_TRUE(waitUntil([&] { return popped.isNull(); }));
    EXPECT_EQ(take(log), (QStringList{"B.destroy"}));
}

TEST_F(UiNavigation, AnimatedPushCompletesAfterTheSlide)
{
    auto* navigation = new NavigationController(new UiLifeCycleProbe("A", &log));
    showInWindow(navigation);
    log.clear();
    // Turned on only after the window is shown, so that the push is the one transition that takes
    // time.
    Animation::setEnabled(true);
    navigation->pushViewController(new UiLifeCycleProbe("B", &log), true);
    // Only the first half of the steps comes at the start of the slide. Both did steps wait for
    // its end and are in the next take().
    EXPECT_EQ(take(log), (QStringList{"B.load", "A.willDisappear", "B.willAppear"}));
    EXPECT_TRUE(navigation->isTransitioning());
    EXPECT_TRUE(settle());
    EXPECT_EQ(take(log), (QStringList{"A.didDisappear", "B.didAppear"}));
    EXPECT_FALSE(navigation->isTransitioning());
    EXPECT_EQ(Geometry::frame(navigation->topViewController()->view()).x(), 0);
}

// While a pop slides no new touch begins: a second tap on the back button reaches nothing; once
// the slide has ended the screen below takes taps again.
TEST_F(UiNavigation, NoTouchBeginsWhileAPopSlides)
{
    auto* a = new UiLifeCycleProbe("A", &log);
    auto* navigation = new NavigationController(a);
    showInWindow(navigation);
    auto* b = new UiLifeCycleProbe("B", &log);
    navigation->pushViewController(b, false);
    int backs = 0;
    // This button sits on B's view and the other one on A's, at different heights, so the two
    // counters tell which screen received a tap.
    auto* back = new Button(ButtonType::Custom, b->view());
    Geometry::setFrame(back, QRectF(20, 200, 120, 44));
    back->addTarget(ControlEventFlag::TouchUpInside, [&](Control*) {
        ++backs;
        navigation->popViewController(true);
    }, back);
    back->show();
    int taps = 0;
    auto* below = new Button(ButtonType::Custom, a->view());
    Geometry::setFrame(below, QRectF(20, 300, 120, 44));
    below->addTarget(ControlEventFlag::TouchUpInside, [&](Control*) { ++taps; }, below);
    below->show();
    settle();

    Animation::setEnabled(true);
    tap(back);
    // The taps below prove something only while the slide is running, so the test stops here if it
    // is not.
    ASSERT_TRUE(navigation->isTransitioning());
    tap(back);
    tap(below);
    // The first tap started the pop and the second was swallowed. A second call of the handler
    // would have asked for another pop in the middle of the slide.
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(settle());
    EXPECT_FALSE(navigation->isTransitioning());
    tap(below);
    EXPECT_EQ(taps, 1);
}

TEST_F(UiNavigation, PopToRootAndToAGivenController)
{
    auto* a = new UiLifeCycleProbe("A", &log);
    auto* navigation = new NavigationController(a);
    showInWindow(navigation);
    auto* b = new UiLifeCycleProbe("B", &log);
    auto* c = new UiLifeCycleProbe("C", &log);
    auto* d = new UiLifeCycleProbe("D", &log);
    navigation->pushViewController(b, false);
    navigation->pushViewController(c, false);
    navigation->pushViewController(d, false);
    log.clear();

    // The stack is A, B, C, D. The controllers above B are returned from the bottom up, so C comes
    // before D.
    const QList<ViewController*> popped = navigation->popToViewController(b, false);
    EXPECT_EQ(popped, (QList<ViewController*>{c, d}));
    // Only the top and the target take part in the transition.
    EXPECT_EQ(take(log), (QStringList{"D.willDisappear", "B.willAppear", "D.didDisappear", "B.didAppear"}));
    // Waits for both destroy entries. Their order is left open, so they are looked up by name and
    // not compared as a list.
    EXPECT_TRUE(waitUntil([&] { return log.size() == 2; }));
    EXPECT_TRUE(log.contains("C.destroy") && log.contains("D.destroy"));
    log.clear();

    // Only A and B are left by now, so going to the root removes one controller.
    EXPECT_EQ(navigation->popToRootViewController(false).size(), 1);
    EXPECT_EQ(navigation->viewControllers(), (QList<ViewController*>{a}));
    EXPECT_EQ(navigation->popViewController(false), nullptr);  // the root stays
}

TEST_F(UiNavigation, AControllerKeptByItsCallerSurvivesThePop)
{
    auto* navigation = new NavigationController(new UiLifeCycleProbe("A", &log));
    showInWindow(navigation);
    QObject keeper;
    auto* b = new UiLifeCycleProbe("B", &log);
    // A parent set by the caller marks the controller as kept, so the pop takes it off the stack
    // without destroying it.
    b->setParent(&keeper);
    navigation->pushViewController(b, false);
    navigation->popViewController(false);
    settle();
    // Gives a pending deletion time to run. Without it, the missing destroy entry would prove
    // nothing.
    pump(20);
    EXPECT_FALSE(log.contains("B.destroy"));
    EXPECT_EQ(b->navigationController(), nullptr);
    navigation->pushViewController(b, false);  // and can go on a stack again
    EXPECT_EQ(navigation->topViewController(), b);
}

TEST_F(UiNavigation, BarShowsTitleItemsAndBackButton)
{
    auto* root = new ViewController;
    root->setTitle("Chats");
    auto* navigation = new NavigationController(root);
    showInWindow(navigation);
    bool added = false;
    // Set after the bar is already on screen, so the bar has to follow later changes of the item.
    root->navigationItem()->setRightBarButtonItem(
        new BarButtonItem("Add", BarButtonItem::Style::Plain, [&](BarButtonItem&) { added = true; }));
    QWidget* title = findByText("Chats");
    ASSERT_NE(title, nullptr);
    QWidget* add = findByText("Add");
    ASSERT_NE(add, nullptr);
    tap(add);
    EXPECT_TRUE(added);

    auto* detail = new ViewController;
    detail->setTitle("Detail");
    navigation->pushViewController(detail, false);
    EXPECT_NE(findByText("Detail"), nullptr);
    QWidget* back = findByName("backButton");
    ASSERT_NE(back, nullptr);
    // The back button carries the title of the screen below, not of the one shown.
    EXPECT_EQ(textOf(back), "Chats");
    tap(back);
    settle();
    EXPECT_EQ(navigation->topViewController(), root);

    // A left item replaces the back button.
    auto* next = new ViewController;
    next->navigationItem()->setLeftBarButtonItem(new BarButtonItem("Close"));
    navigation->pushViewController(next, false);
    EXPECT_EQ(findByName("backButton"), nullptr);
    EXPECT_NE(findByText("Close"), nullptr);
}

// A replaced title view goes once control is back in the event loop, unless it was set again
// before then or someone else took it; the last one goes with its item.
TEST_F(UiNavigation, ReplacedTitleViewsAreFreedUnlessKeptElsewhere)
{
    auto* root = new ViewController;
    auto* navigation = new NavigationController(root);
    showInWindow(navigation);
    NavigationItem* item = root->navigationItem();

    // Held by QPointer, so that the test can see when the view is freed without keeping it alive.
    QPointer<QWidget> first = new QWidget;
    item->setTitleView(first);
    settle();
    EXPECT_TRUE(first->isVisible());
    QPointer<QWidget> second = new QWidget;
    item->setTitleView(second);
    EXPECT_FALSE(first.isNull()) << "not while the turn that replaced it runs";
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second->isVisible());

    // Set again within the same turn: kept.
    QPointer<QWidget> third = new QWidget;
    item->setTitleView(third);
    // Third is on the item only between these two calls. When the event loop runs, second is the
    // current view again and stays, while third is the one to go.
    item->setTitleView(second);
    settle();
    EXPECT_FALSE(second.isNull());
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(third.isNull());

    // Taken into another view: its new holder owns it.
    QWidget holder;
    // The new parent is set while second is still the item's title view, so the replacement below
    // finds it in other hands and must not free it.
    second->setParent(&holder);
    item->setTitleView(new QWidget);
    settle();
    EXPECT_FALSE(second.isNull());

    // Read back from the item, because the view that replaced second was created without a name.
    QPointer<QWidget> last = item->titleView();
    ASSERT_FALSE(last.isNull());
    // Takes down the screen with the controller and its item, and the current title view must go
    // with them at once, without a settle().
    resetScreen();
    EXPECT_TRUE(last.isNull());
}

TEST_F(UiNavigation, ContentSitsUnderOpaqueBarAndOverTabBar)
{
    auto* root = new ViewController;
    root->setEdgesForExtendedLayout(ViewController::EdgeNone);
    auto* navigation = new NavigationController(root);
    auto* tabs = new TabBarController;
    tabs->setViewControllers({navigation, new ViewController});
    showInWindow(tabs);
    // The bars take 64 at the top and 49 at the bottom, which leaves a height of 554 for the
    // content.
    EXPECT_EQ(Geometry::frame(root->view()), QRectF(0, 64, 375, 667 - 64 - 49));

    auto* pushed = new ViewController;
    // Set before the push, since the push is what decides whether the tab bar stays.
    pushed->setHidesBottomBarWhenPushed(true);
    pushed->setEdgesForExtendedLayout(ViewController::EdgeNone);
    navigation->pushViewController(pushed, false);
    EXPECT_FALSE(tabs->isTabBarShown());
    // Without the tab bar the view gains its 49 and is 603 high.
    EXPECT_EQ(Geometry::frame(pushed->view()), QRectF(0, 64, 375, 667 - 64));
    navigation->popViewController(false);
    EXPECT_TRUE(tabs->isTabBarShown());

    // With all edges under the translucent bars the view takes the whole screen.
    auto* full = new ViewController;
    navigation->pushViewController(full, false);
    EXPECT_EQ(Geometry::frame(full->view()), QRectF(0, 0, 375, 667));
    navigation->setNavigationBarHidden(true);
    EXPECT_FALSE(navigation->navigationBar()->isVisible());
}

TEST_F(UiNavigation, SwipeFromTheLeftEdgePops)
{
    auto* navigation = new NavigationController(new UiLifeCycleProbe("A", &log));
    showInWindow(navigation);
    navigation->pushViewController(new UiLifeCycleProbe("B", &log), false);
    log.clear();
    // Starts 5 from the left edge and crosses most of the 375 wide screen, enough to complete the
    // pop.
    swipe(QPointF(5, 300), QPointF(300, 305), 200, 10);
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    // B may already have been destroyed during settle(), so only the first four entries are
    // compared.
    EXPECT_EQ(take(log).mid(0, 4), (QStringList{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));

    // A short swipe snaps back and leaves the stack as it was.
    navigation->pushViewController(new UiLifeCycleProbe("C", &log), false);
    log.clear();
    // Covers just 55 of 375, and more slowly than the swipe before, so the pop is given up.
    swipe(QPointF(5, 300), QPointF(60, 300), 600, 10);
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 2);
    // A swipe given up is still reported in full: the pop begins with its two will steps, the snap
    // back sends the opposite pair, and the did steps then match where each controller ended up.
    // Code that acts on viewWillDisappear() must expect the screen to come back.
    EXPECT_EQ(take(log),
              (QStringList{"C.willDisappear", "A.willAppear", "A.willDisappear", "C.willAppear", "A.didDisappear",
                           "C.didAppear"}));

    // Disabled, it does nothing; on the root alone it does not begin.
    navigation->interactivePopGestureRecognizer()->setEnabled(false);
    // The same path as the swipe that popped before, so only the disabled recognizer can explain
    // that the stack stays at two.
    swipe(QPointF(5, 300), QPointF(300, 300), 200, 10);
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 2);
}

TEST_F(UiNavigation, TabBarSelectsAndShowsBadges)
{
    auto* first = new UiLifeCycleProbe("One", &log);
    auto* second = new UiLifeCycleProbe("Two", &log);
    auto* tabs = new TabBarController;
    tabs->setViewControllers({first, second});
    showInWindow(tabs);
    // Only the selected tab is loaded. Two.load is missing here and comes with the tap that first
    // selects it.
    EXPECT_EQ(take(log), (QStringList{"One.load", "One.willAppear", "One.didAppear"}));
    // Set while the bar is already shown, so the button has to pick up the change from the item.
    second->tabBarItem()->setBadgeValue("3");
    tap(tabs->tabBar()->buttonAt(1));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(take(log),
              (QStringList{"One.willDisappear", "Two.load", "Two.willAppear", "One.didDisappear", "Two.didAppear"}));
    EXPECT_EQ(tabs->tabBar()->buttonAt(1)->property("badge").toString(), "3");
    tabs->setSelectedIndex(0);
    EXPECT_EQ(tabs->selectedViewController(), first);
}

TEST_F(UiNavigation, PresentAndDismissWithCompletion)
{
    auto* root = new UiLifeCycleProbe("Root", &log);
    showInWindow(root);
    log.clear();
    // A QPointer, because the dismissal at the end frees the controller and the test waits for
    // that.
    QPointer<UiLifeCycleProbe> modal = new UiLifeCycleProbe("Modal", &log);
    bool presented = false;
    // The completion has already run when the call returns, although it asks for animation,
    // because animation is off here.
    root->presentViewController(modal, true, [&] { presented = true; });
    EXPECT_TRUE(presented);
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    EXPECT_EQ(take(log),
              (QStringList{"Modal.load", "Root.willDisappear", "Modal.willAppear", "Root.didDisappear", "Modal.didAppear"}));
    // A second presentation from the same presenter is refused.
    root->presentViewController(new ViewController, false);
    EXPECT_EQ(root->presentedViewController(), modal);

    bool dismissed = false;
    // The presented controller dismisses itself, and the presenter's link to it is cleared as
    // well.
    modal->dismissViewController(true, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(take(log), (QStringList{"Modal.willDisappear", "Root.willAppear", "Modal.didDisappear", "Root.didAppear"}));
    EXPECT_TRUE(waitUntil([&] { return modal.isNull(); }));
}

TEST_F(UiNavigation, OwningControllerOfAView)
{
    auto* root = new ViewController;
    showInWindow(root);
    auto* child = new QWidget(root->view());
    auto* grandChild = new QWidget(child);
    // owning() climbs from any depth of the view tree to the nearest controller, while forView()
    // answers only for a controller's own view and so gives null for child.
    EXPECT_EQ(ViewController::owning(grandChild), root);
    EXPECT_EQ(ViewController::owning(root->view()), root);
    EXPECT_EQ(ViewController::forView(child), nullptr);
    EXPECT_EQ(root->window(), Window::keyWindow());
}

TEST_F(UiNavigation, RootReplacedWhole)
{
    auto* window = showInWindow(new UiLifeCycleProbe("Login", &log));
    log.clear();
    // The new root is loaded before the old one is told to go, and the old one is freed later,
    // hence the wait below.
    window->setRootViewController(new UiLifeCycleProbe("Shell", &log));
    EXPECT_EQ(take(log), (QStringList{"Shell.load", "Login.willDisappear", "Shell.willAppear", "Login.didDisappear",
                                      "Shell.didAppear"}));
    EXPECT_TRUE(waitUntil([&] { return log.contains("Login.destroy"); }));
}

TEST_F(UiNavigation, ARetainedControllerOutlivesItsPopAndGoesWithItsLastReference)
{
    auto* navigation = new NavigationController(new UiLifeCycleProbe("A", &log));
    showInWindow(navigation);
    auto* b = new UiLifeCycleProbe("B", &log);
    navigation->pushViewController(b, false);
    auto* label = new QWidget(b->view());
    QPointer<UiLifeCycleProbe> alive(b);
    // Kept behind a pointer so that the reference can be dropped at a chosen moment, while copy
    // stays as a second one.
    auto held = std::make_unique<Retained<UiLifeCycleProbe>>(b);
    Retained<UiLifeCycleProbe> copy = *held;
    navigation->popViewController(false);
    settle();
    pump(20);
    ASSERT_TRUE(alive);
    EXPECT_FALSE(log.contains("B.destroy"));
    // Released means that its container has let go of it while a reference still keeps it alive.
    // It is then off the stack, without a window, and its view has no parent.
    EXPECT_TRUE(b->isReleased());
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(b->window(), nullptr);
    EXPECT_EQ(b->view()->parentWidget(), nullptr) << "its view left the window";
    EXPECT_FALSE(isShown(label));
    // Writes to a view inside the popped controller, which works only as long as the controller
    // keeps its view tree.
    label->setObjectName(QStringLiteral("still usable"));

    held.reset();
    pump(20);
    EXPECT_TRUE(alive) << "a copy still holds it";
    // Assigning an empty reference drops the last real one, and only then may the controller be
    // destroyed.
    copy = Retained<UiLifeCycleProbe>();
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
    EXPECT_TRUE(log.contains("B.destroy"));
}

TEST_F(UiNavigation, ARetainedControllerOutlivesTheContainerThatHadIt)
{
    auto* window = showInWindow(new NavigationController(new UiLifeCycleProbe("A", &log)));
    auto* navigation = static_cast<NavigationController*>(window->rootViewController());
    auto* b = new UiLifeCycleProbe("B", &log);
    navigation->pushViewController(b, false);
    auto* c = new UiLifeCycleProbe("C", &log);
    navigation->pushViewController(c, false);
    auto* inside = new QWidget(b->view());
    QPointer<UiLifeCycleProbe> aliveB(b);
    QPointer<UiLifeCycleProbe> aliveC(c);
    // The optional lets the test end the reference with reset() before the scope ends.
    std::optional<Retained<UiLifeCycleProbe>> held(std::in_place, b);

    // A new root takes the whole stack away: only the retained screen stays, out of it.
    window->setRootViewController(new UiLifeCycleProbe("Shell", &log));
    // C goes with the stack because nothing holds it. Its end shows that the old container's
    // screens have been cleaned up, so B's survival is due to the reference.
    EXPECT_TRUE(waitUntil([&] { return aliveC.isNull(); }));
    ASSERT_TRUE(aliveB);
    EXPECT_TRUE(b->isReleased());
    // B was covered by C when the stack went, yet it is told as well, and just once.
    EXPECT_EQ(log.count("B.letGo"), 1);
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(b->view()->parentWidget(), nullptr);
    EXPECT_EQ(inside->parentWidget(), b->view()) << "its own views stay with it";

    held.reset();
    EXPECT_TRUE(waitUntil([&] { return aliveB.isNull(); }));
}

// A controller let go while held is told so once, and from then on hears none of the
// notifications it observed; one that nothing holds goes without being told.
TEST_F(UiNavigation, ALetGoControllerIsToldOnceAndStopsObserving)
{
    auto* navigation = new NavigationController(new UiLifeCycleProbe("A", &log));
    showInWindow(navigation);
    auto* b = new UiLifeCycleProbe("B", &log);
    navigation->pushViewController(b, false);
    int heard = 0;
    // Registered with b as the observer, which is what ties the handler to the controller and lets
    // it end when b is let go.
    NotificationCenter::defaultCenter().addObserver(b, QStringLiteral("probeNotice"), [&](const Notification&) { ++heard; });
    std::optional<Retained<UiLifeCycleProbe>> held(std::in_place, b);
    NotificationCenter::defaultCenter().post(QStringLiteral("probeNotice"));
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(log.contains("B.letGo")) << "held on its stack, it is still shown";

    navigation->popViewController(false);
    settle();
    ASSERT_TRUE(b->isReleased());
    EXPECT_EQ(log.count("B.letGo"), 1);
    NotificationCenter::defaultCenter().post(QStringLiteral("probeNotice"));
    // The second post must not be heard. The controller still exists, so this is not just a result
    // of its destruction.
    EXPECT_EQ(heard, 1);
    QPointer<UiLifeCycleProbe> alive(b);
    held.reset();
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
    // Dropping the last reference destroys the controller but does not tell it a second time.
    EXPECT_EQ(log.count("B.letGo"), 1);

    auto* c = new UiLifeCycleProbe("C", &log);
    navigation->pushViewController(c, false);
    navigation->popViewController(false);
    EXPECT_TRUE(waitUntil([&] { return log.contains("C.destroy"); }));
    // Nothing held C, so the pop leads straight to its destruction. Cleanup placed only in
    // didLetGo() would not run for such a controller.
    EXPECT_FALSE(log.contains("C.letGo"));
}

TEST_F(UiNavigation, ARetainedControllerTakenBackOrNeverShownStaysWithItsOwner)
{
    auto* navigation = new NavigationController(new UiLifeCycleProbe("A", &log));
    showInWindow(navigation);
    auto* b = new UiLifeCycleProbe("B", &log);
    navigation->pushViewController(b, false);
    std::optional<Retained<UiLifeCycleProbe>> held(std::in_place, b);
    navigation->popViewController(false);
    settle();
    ASSERT_TRUE(b->isReleased());
    navigation->pushViewController(b, false);  // taken back before the reference goes
    // Being on a stack again clears the released state, so the end of the reference below must not
    // destroy a controller that is in use.
    EXPECT_FALSE(b->isReleased());
    held.reset();
    pump(20);
    EXPECT_FALSE(log.contains("B.destroy"));
    EXPECT_EQ(navigation->topViewController(), b);

    // A controller no container ever had belongs to its caller, retained or not.
    auto* loose = new UiLifeCycleProbe("Loose", &log);
    held.emplace(loose);
    // The last reference goes, but no container ever released this controller, so nothing is
    // deleted and the test frees it itself at the end.
    held.reset();
    pump(20);
    EXPECT_FALSE(log.contains("Loose.destroy"));
    EXPECT_FALSE(loose->isReleased());
    delete loose;
}

/*
 * Keeps a stack of child controllers and shows the last one in a container view beneath a
 * navigation bar, sliding views sideways when the stack changes on screen. Push, pop and
 * setViewControllers first complete a pending transition, then change m_stack, and then either
 * settle the children at once when off screen or hand over to transition(). That method leaves its
 * closing work in m_finishTransition, which runs once: at once, when the slide ends, or when the
 * next stack change forces it. The edge swipe takes its own path through interactivePop, with
 * m_interactiveFrom and m_interactiveTo set while it runs. Stack entries are guarded pointers that
 * may have gone null, so most code reads them through viewControllers() or topViewController().
 */
#include "platform/ui/controllers/NavigationController.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/gestures/ScreenEdgePanGesture.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/kernel/View.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

constexpr int kPushMs = 350;
constexpr double kTabBarHeight = 49;

double statusBarHeight()
{
    // Before a Screen exists there is nothing to ask, so the fixed height stands in and layout
    // still gets a usable number.
    return Screen::exists() ? Screen::main().statusBarHeight() : Screen::kStatusBarHeight;
}

// While a push or pop slides, no new touch begins anywhere, as on the phone: a second tap on a
// back button or on a row pops or pushes nothing more. Touches already down end as usual.
class TransitionTouchBlocker final : public QObject {
public:
    // A filter on the application object sees an event before the widget it is meant for, so one
    // object covers the widgets of every window.
    explicit TransitionTouchBlocker(QObject* parent) : QObject(parent) { QCoreApplication::instance()->installEventFilter(this); }
    void end()
    {
        // The flag goes off first because deleteLater waits for the event loop, and until then the
        // filter is still installed and would go on swallowing presses.
        m_active = false;
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events for objects that are not widgets pass through. Moves and releases pass too, so a
        // touch that began before the slide still gets its end.
        if (!m_active || !watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            return true;
        default:
            return false;
        }
    }

private:
    bool m_active = true;
};

}  // namespace

// The pop gesture's own answer: begin on a stack of two or more, with nothing presented
// and no transition running.
class NavigationController::PopGestureDelegate final : public QObject, public GestureDelegate {
public:
    // Being a child of the controller, the delegate is deleted along with it, which is why a plain
    // back pointer is enough.
    explicit PopGestureDelegate(NavigationController* navigation) : QObject(navigation), m_navigation(navigation) {}
    bool gestureShouldBegin(GestureRecognizer&) override
    {
        // This size counts entries whose controller has been destroyed; interactivePop counts the
        // live ones again before it starts.
        return m_navigation->m_stack.size() >= 2 && !m_navigation->isTransitioning() &&
               !m_navigation->presentedViewController();
    }

private:
    NavigationController* m_navigation;
};

// The root goes through the same will-move, attach, append, did-move order as a push, but no view
// is loaded here. A null root leaves the stack empty.
NavigationController::NavigationController(ViewController* root, QObject* parent) : ViewController(parent)
{
    m_popDelegate = new PopGestureDelegate(this);
    if (root) {
        root->willMoveToParentViewController(this);
        attachChild(root);
        m_stack.append(root);
        root->didMoveToParentViewController(this);
    }
}

NavigationController::~NavigationController()
{
    // Drops a pending closing step without running it, since it would call back into this
    // half-destroyed object and its children. The slide's completion handler holds a guarded
    // pointer and so does nothing later.
    m_finishTransition = nullptr;
}

void NavigationController::loadView()
{
    auto* container = new View;
    container->setFrame(Screen::bounds());
    container->setBackgroundColor(Qt::white);
    // The view must be set before relayout() below, which returns early unless the view is loaded
    // and the bar exists.
    setView(container);
    m_bar = new NavigationBar(container);
    m_bar->setBackAction([this] { popViewController(true); });
    m_popGesture = new ScreenEdgePanGesture(container);
    m_popGesture->setDelegate(m_popDelegate);
    m_popGesture->addAction(this, [this](GestureRecognizer& gesture) { interactivePop(gesture); });
    relayout();
}

// The bottom controller supplies the item, so the tab keeps its look while others are pushed above
// it. The base class's item is used only for an empty stack.
TabBarItem* NavigationController::tabBarItem()
{
    const QList<ViewController*> stack = viewControllers();
    if (!stack.isEmpty())
        return stack.first()->tabBarItem();
    return ViewController::tabBarItem();
}

NavigationBar* NavigationController::navigationBar()
{
    // Asking for the view loads it if needed, and loadView is what creates the bar; before that
    // m_bar cannot be returned.
    view();
    return m_bar;
}

ScreenEdgePanGesture* NavigationController::interactivePopGestureRecognizer()
{
    view();
    return m_popGesture;
}

void NavigationController::setDelegate(NavigationControllerDelegate* delegate)
{
    m_delegate = delegate;
    // The delegate interface need not be a QObject. When the object behind it is one, a guarded
    // pointer follows its lifetime; when it is not, the caller must reset the delegate before
    // destroying it.
    auto* object = dynamic_cast<QObject*>(delegate);
    m_delegateGuard = object;
    m_delegateIsObject = object != nullptr;
}

NavigationControllerDelegate* NavigationController::delegate() const
{
    // An empty guard alone is ambiguous: the delegate may have died or may never have been a
    // QObject. The flag separates the two, and only the first gives null.
    if (m_delegateIsObject && !m_delegateGuard)
        return nullptr;
    return m_delegate;
}

// Gives the live controllers from bottom to top, leaving out entries whose object is gone, so its
// size can be less than that of m_stack.
QList<ViewController*> NavigationController::viewControllers() const
{
    QList<ViewController*> result;
    for (const auto& c : m_stack)
        if (c)
            result.append(c);
    return result;
}

ViewController* NavigationController::topViewController() const
{
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

// Follows the chain of presentations to its end: if this controller presents A and A presents B,
// the result is B. With nothing presented it is the top of the stack.
ViewController* NavigationController::visibleViewController() const
{
    if (ViewController* presented = presentedViewController()) {
        while (presented->presentedViewController())
            presented = presented->presentedViewController();
        return presented;
    }
    return topViewController();
}

// Appearing counts as well as appeared, so a stack change made while this controller is coming on
// screen still sends its children appearance calls through transition().
bool NavigationController::onScreen() const
{
    return isViewLoaded() && (appearance() == Appearance::Appeared || appearance() == Appearance::Appearing);
}

QList<ViewController*> NavigationController::appearingChildren() const
{
    ViewController* top = topViewController();
    // During a swipe two children are partly in view, so both are given; otherwise it is the top
    // one alone.
    if (m_interactiveFrom && m_interactiveTo)
        return {m_interactiveFrom, m_interactiveTo};
    return top ? QList<ViewController*>{top} : QList<ViewController*>{};
}

void NavigationController::childRemoved(ViewController* child)
{
    m_stack.removeAll(QPointer<ViewController>(child));
    if (isViewLoaded()) {
        updateBar();
        installTopView();
    }
}

// Works out where a child's view goes in the container. With a 375 by 667 container, a 20-point
// status bar, an opaque navigation bar and a shown tab bar, a child that does not extend under
// opaque bars gets top 20 + 44 = 64 and bottom 667 - 49 = 618, so a height of 554. A null
// controller gets the full bounds.
QRectF NavigationController::contentFrameFor(const ViewController* controller) const
{
    const QRectF bounds = isViewLoaded() ? Geometry::bounds(viewIfLoaded()) : Screen::bounds();
    double top = 0;
    double bottom = bounds.height();
    if (controller && !m_barHidden && m_bar) {
        // Lying under the bar takes two things: the child extends to the top edge, and the bar is
        // translucent or the child accepts opaque bars. The bottom edge follows the same rule.
        const bool under = (controller->edgesForExtendedLayout() & EdgeTop) &&
                           (m_bar->isTranslucent() || controller->extendedLayoutIncludesOpaqueBars());
        if (!under)
            top = statusBarHeight() + NavigationBar::kHeight;
    }
    if (controller) {
        TabBarController* tabs = tabBarController();
        // The tab bar takes space from this stack only while this controller is the selected tab.
        if (tabs && tabs->isTabBarShown() && tabs->selectedViewController() == this) {
            const bool under = (controller->edgesForExtendedLayout() & EdgeBottom) &&
                               (tabs->tabBar()->isTranslucent() || controller->extendedLayoutIncludesOpaqueBars());
            if (!under)
                bottom -= kTabBarHeight;
        }
    }
    // A container shorter than its bars would give a negative height; it is held at zero.
    return QRectF(0, top, bounds.width(), std::max(0.0, bottom - top));
}

void NavigationController::layoutChild(ViewController* controller)
{
    if (!controller || !controller->isViewLoaded())
        return;
    const QRectF frame = contentFrameFor(controller);
    controller->layoutView(frame);
    const QRectF bounds = Geometry::bounds(viewIfLoaded());
    // The guides tell the child how much of its own view the bars cover. A view starting below the
    // bar has nothing covered, so 0; one starting at the container's top has the status bar over
    // it, plus 44 when the navigation bar is shown.
    double top = frame.top() > 0 ? 0 : statusBarHeight() + (m_barHidden ? 0 : NavigationBar::kHeight);
    double bottom = std::max(0.0, frame.bottom() - bounds.height());
    // A view that reaches the container's bottom while the tab bar is shown lies behind that bar,
    // so the guide takes the tab bar's height.
    if (TabBarController* tabs = tabBarController();
        tabs && tabs->isTabBarShown() && tabs->selectedViewController() == this && frame.bottom() >= bounds.height())
        bottom = TabBar::kHeight;
    controller->setLayoutGuides(top, bottom);
}

void NavigationController::relayout()
{
    if (!isViewLoaded() || !m_bar)
        return;
    const QRectF bounds = Geometry::bounds(viewIfLoaded());
    Geometry::setFrame(m_bar, QRectF(0, statusBarHeight(), bounds.width(), NavigationBar::kHeight));
    m_bar->setVisible(!m_barHidden);
    // While a slide or a swipe is running, the child frames belong to it, and setting the final
    // frame here would make the view jump. The closing step lays the top child out instead.
    if (!isTransitioning() && !m_interactiveFrom)
        if (ViewController* top = topViewController(); top && top->isViewLoaded())
            layoutChild(top);
}

void NavigationController::updateBar()
{
    if (!m_bar)
        return;
    const QList<ViewController*> stack = viewControllers();
    ViewController* top = stack.isEmpty() ? nullptr : stack.last();
    // The controller below is what the bar draws its back button from; with fewer than two live
    // controllers it is null.
    ViewController* below = stack.size() >= 2 ? stack.at(stack.size() - 2) : nullptr;
    m_bar->showItem(top ? top->navigationItem() : nullptr, below ? below->navigationItem() : nullptr);
}

void NavigationController::updateTabBar(bool animated)
{
    if (TabBarController* tabs = tabBarController())
        tabs->updateTabBarVisibility(animated);
}

void NavigationController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    installTopView();
}

// Brings the container in line with the stack without a slide. It can be called repeatedly, and it
// is how views reach the screen after changes made while off screen, through viewWillAppear.
void NavigationController::installTopView()
{
    if (!isViewLoaded())
        return;
    ViewController* top = topViewController();
    QWidget* container = viewIfLoaded();
    // Only views still inside this container are hidden; a view that has been moved elsewhere is
    // left alone.
    for (const auto& c : m_stack)
        if (c && c != top && c->isViewLoaded() && c->viewIfLoaded()->parentWidget() == container)
            c->viewIfLoaded()->hide();
    updateBar();
    relayout();
    if (!top)
        return;
    QWidget* topView = top->view();
    if (topView->parentWidget() != container)
        topView->setParent(container);
    // The relayout() above skips a top view that was not yet loaded, so the child is laid out here
    // once its view exists and has its parent.
    layoutChild(top);
    topView->show();
    // A view newly put into the container lands above its siblings, so the bar has to be raised
    // again afterwards.
    raiseBar();
}

void NavigationController::raiseBar()
{
    if (!m_bar)
        return;
    // The background goes up first and the bar second, which leaves both above the content and the
    // bar above its background.
    if (QWidget* background = m_bar->backgroundView())
        background->raise();
    m_bar->raise();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (m_barHidden == hidden)
        return;
    // Set before anything is measured, because contentFrameFor reads it; the frames computed below
    // are already those of the new state.
    m_barHidden = hidden;
    if (!isViewLoaded())
        return;
    if (!animated || !Animation::enabled()) {
        relayout();
        return;
    }
    // Slide the bar up or down, then lay the top view out again.
    const QRectF shown(0, statusBarHeight(), Geometry::bounds(viewIfLoaded()).width(), NavigationBar::kHeight);
    // Moves the bar up by its own bottom edge: with a 20-point status bar, shown covers 20 to 64
    // and gone covers -44 to 0, just above the container.
    const QRectF gone = shown.translated(0, -shown.bottom());
    // A bar coming in must be visible and off the top before it slides. One going out stays
    // visible until relayout() hides it at the end.
    if (!hidden) {
        Geometry::setFrame(m_bar, gone);
        m_bar->setVisible(true);
    }
    QPointer<NavigationController> self(this);
    Animation::animate(200, [this, hidden, shown, gone] {
        Geometry::setFrame(m_bar, hidden ? gone : shown);
        if (ViewController* top = topViewController(); top && top->isViewLoaded())
            Geometry::setFrame(top->viewIfLoaded(), contentFrameFor(top));
    }, [self](bool) {
        // Besides the bar's final visibility, this gives the top child its new layout guides,
        // which the animation block does not touch. The guard covers a controller destroyed during
        // the slide.
        if (self)
            self->relayout();
    });
}

// Brings a running transition to its end now, so that the next stack change starts from settled
// children. Without a pending closing step it does nothing.
void NavigationController::completePendingTransition()
{
    if (!m_finishTransition)
        return;
    for (const auto& c : m_stack)
        if (c && c->isViewLoaded())
            Animation::removeAnimation(c->viewIfLoaded(), "frame");
    // Checked again because stopping an animation may already have run the closing step. The
    // member is cleared before the call, so the step cannot run twice and whatever it calls may
    // store a new one.
    if (m_finishTransition) {
        auto finish = std::move(m_finishTransition);
        m_finishTransition = nullptr;
        finish();
    }
}

void NavigationController::release(const QList<ViewController*>& removed)
{
    for (ViewController* c : removed) {
        if (!c)
            continue;
        if (QWidget* v = c->viewIfLoaded(); v && v->parentWidget() == viewIfLoaded()) {
            v->hide();
            // Without this the container would still be the view's parent and would delete it
            // along with itself.
            v->setParent(nullptr);
        }
        releaseLater(c);
    }
}

// The controller must be neither null nor this one. One already on the stack is refused with a
// warning, leaving the stack unchanged.
void NavigationController::pushViewController(ViewController* controller, bool animated)
{
    Q_ASSERT(controller && controller != this);
    if (viewControllers().contains(controller)) {
        qWarning("NavigationController: %s is already on the stack", controller->metaObject()->className());
        return;
    }
    completePendingTransition();
    ViewController* from = topViewController();
    controller->willMoveToParentViewController(this);
    attachChild(controller);
    m_stack.append(controller);
    // Off screen there is nothing to slide: the did-move call comes at once and the new view is
    // not loaded. On screen that call waits for the closing step of transition().
    if (!onScreen()) {
        if (isViewLoaded())
            updateBar();
        controller->didMoveToParentViewController(this);
        updateTabBar(false);
        return;
    }
    transition(from, controller, true, animated, {});
}

ViewController* NavigationController::popViewController(bool animated)
{
    const QList<ViewController*> stack = viewControllers();
    if (stack.size() < 2)
        return nullptr;
    // A plain pop is not a pop to a given controller: a subclass's override of that is not run.
    const QList<ViewController*> popped = NavigationController::popToViewController(stack.at(stack.size() - 2), animated);
    // The target is the controller just below the top, so the list holds at most one entry. It is
    // empty, and the result null, if nothing was popped.
    return popped.isEmpty() ? nullptr : popped.last();
}

QList<ViewController*> NavigationController::popToRootViewController(bool animated)
{
    const QList<ViewController*> stack = viewControllers();
    if (stack.isEmpty())
        return {};
    return NavigationController::popToViewController(stack.first(), animated);
}

// Pops all that lies above the given controller and returns it from bottom to top. A controller
// that is not on the stack, or is already on top, gives an empty list.
QList<ViewController*> NavigationController::popToViewController(ViewController* controller, bool animated)
{
    completePendingTransition();
    const QList<ViewController*> stack = viewControllers();
    const int index = int(stack.indexOf(controller));
    if (index < 0 || index == stack.size() - 1)
        return {};
    // For the stack A, B, C, D and a pop to B, the index is 1, removed is C, D, the stack becomes
    // A, B, and D is the view that slides away.
    const QList<ViewController*> removed = stack.mid(index + 1);
    ViewController* from = removed.last();
    m_stack.clear();
    for (int i = 0; i <= index; ++i)
        m_stack.append(stack.at(i));
    for (ViewController* c : removed)
        c->willMoveToParentViewController(nullptr);
    // Off screen the removed children are detached, told and released here; on screen the closing
    // step of transition() does this after the slide.
    if (!onScreen()) {
        for (ViewController* c : removed) {
            detachChild(c);
            c->didMoveToParentViewController(nullptr);
        }
        release(removed);
        if (isViewLoaded())
            updateBar();
        updateTabBar(false);
        return removed;
    }
    // Views between the leaving one and the target are hidden, or they could show through between
    // the two while those slide.
    for (ViewController* c : removed)
        if (c != from && c->isViewLoaded())
            c->viewIfLoaded()->hide();
    transition(from, controller, false, animated, removed);
    return removed;
}

// Replaces the whole stack, telling only the controllers that leave or join; those in both lists
// keep their parent. The list must hold no null.
void NavigationController::setViewControllers(const QList<ViewController*>& controllers, bool animated)
{
    completePendingTransition();
    const QList<ViewController*> old = viewControllers();
    ViewController* oldTop = old.isEmpty() ? nullptr : old.last();
    QList<ViewController*> removed;
    for (ViewController* c : old)
        if (!controllers.contains(c))
            removed.append(c);
    for (ViewController* c : removed)
        c->willMoveToParentViewController(nullptr);
    QList<ViewController*> added;
    for (ViewController* c : controllers) {
        if (!old.contains(c)) {
            c->willMoveToParentViewController(this);
            attachChild(c);
            added.append(c);
        }
    }
    m_stack.clear();
    for (ViewController* c : controllers)
        m_stack.append(c);
    ViewController* newTop = controllers.isEmpty() ? nullptr : controllers.last();
    // No slide when off screen, when the same controller stays on top, or when the new stack is
    // empty. The changes below the top are then settled at once.
    if (!onScreen() || newTop == oldTop || !newTop) {
        for (ViewController* c : removed) {
            detachChild(c);
            c->didMoveToParentViewController(nullptr);
        }
        for (ViewController* c : added)
            c->didMoveToParentViewController(this);
        release(removed);
        if (isViewLoaded())
            installTopView();
        updateTabBar(false);
        return;
    }
    for (ViewController* c : old)
        if (c != oldTop && c->isViewLoaded())
            c->viewIfLoaded()->hide();
    // The direction depends on whether the new top was on the old stack: from A, B to A, C it is a
    // push, while from A, B to A, or to B, A, it slides like a pop.
    const bool push = !old.contains(newTop);
    QList<ViewController*> removedWithoutTop = removed;
    transition(oldTop, newTop, push, animated, removed);
    // A new top is left out because it always counts as a push here, and the closing step of
    // transition() sends its did-move call.
    for (ViewController* c : added)
        if (c != newTop)
            c->didMoveToParentViewController(this);
}

// Shows to in place of from. The caller must have changed m_stack already, since the bars are
// updated from its new top, and completed an earlier transition, since m_finishTransition is
// overwritten. The removed controllers stay attached until the closing step.
void NavigationController::transition(ViewController* from, ViewController* to, bool push, bool animated,
                                      const QList<ViewController*>& removed)
{
    QWidget* container = view();
    QWidget* toView = to->view();
    if (toView->parentWidget() != container)
        toView->setParent(container);
    if (NavigationControllerDelegate* d = delegate())
        d->willShowViewController(*this, to, animated);
    to->setMovingToParentViewController(push);
    if (from)
        from->setMovingFromParentViewController(!push);
    if (from)
        from->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);
    updateBar();
    updateTabBar(animated);
    // Measured after updateTabBar, because the frame depends on whether the tab bar is shown.
    const QRectF toFrame = contentFrameFor(to);
    const double width = Geometry::bounds(container).width();
    QWidget* fromView = from ? from->viewIfLoaded() : nullptr;
    const QRectF fromFrame = fromView ? Geometry::frame(fromView) : QRectF();
    // On a pop the returning view lies beneath, so the leaving one uncovers it as it slides off.
    if (!push && fromView)
        toView->stackUnder(fromView);
    raiseBar();
    const bool moving = animated && Animation::enabled() && fromView;
    // The lower view travels a third as far as the upper one. At width 390 a push starts the new
    // view at x 390 while the old one ends at -130; a pop starts the returning view at -130 and
    // sends the old one to 390.
    if (moving)
        Geometry::setFrame(toView, push ? toFrame.translated(width, 0) : toFrame.translated(-width / 3, 0));
    else
        layoutChild(to);
    // layoutChild would put the view in its final place and spoil the starting offset, so only the
    // guides are set, with the top one already at the value it will have after the slide.
    if (moving)
        to->setLayoutGuides(toFrame.top() > 0 ? 0 : statusBarHeight() + (m_barHidden ? 0 : NavigationBar::kHeight),
                            to->bottomLayoutGuideLength());
    toView->show();

    QPointer<ViewController> fromGuard(from);
    QPointer<ViewController> toGuard(to);
    QList<QPointer<ViewController>> removedGuards;
    for (ViewController* c : removed)
        removedGuards.append(c);
    // The closing step, run after the slide or at once. Its order matters: views and frames settle
    // first, then appearance calls end, then the did-move calls go out, and only then are the
    // removed controllers released. Guarded pointers are used because a controller may be
    // destroyed while the slide runs.
    m_finishTransition = [this, fromGuard, toGuard, removedGuards, push, animated, fromFrame, toFrame] {
        QList<ViewController*> gone;
        for (const auto& c : removedGuards)
            if (c)
                gone.append(c);
        if (fromGuard && fromGuard->isViewLoaded() && fromGuard != toGuard) {
            fromGuard->viewIfLoaded()->hide();
            // The slide left this view shifted sideways; its old frame is put back so that it is
            // in place if shown again.
            Geometry::setFrame(fromGuard->viewIfLoaded(), fromFrame);
        }
        for (ViewController* c : gone)
            detachChild(c);
        if (toGuard)
            layoutChild(toGuard);
        if (fromGuard)
            fromGuard->endAppearanceTransition();
        if (toGuard)
            toGuard->endAppearanceTransition();
        if (fromGuard)
            fromGuard->setMovingFromParentViewController(false);
        if (toGuard) {
            toGuard->setMovingToParentViewController(false);
            // A controller uncovered by a pop never left its parent, so only a push ends with this
            // call.
            if (push)
                toGuard->didMoveToParentViewController(this);
        }
        for (ViewController* c : gone)
            c->didMoveToParentViewController(nullptr);
        release(gone);
        if (toGuard)
            if (NavigationControllerDelegate* d = delegate())
                d->didShowViewController(*this, toGuard, animated);
    };
    if (!moving) {
        auto finish = std::move(m_finishTransition);
        m_finishTransition = nullptr;
        finish();
        return;
    }
    auto* blocker = new TransitionTouchBlocker(this);
    // Wrapping the step ties the end of the touch block to it, so touches come back whether the
    // slide finishes by itself or completePendingTransition cuts it short.
    m_finishTransition = [blocker = QPointer<TransitionTouchBlocker>(blocker), finish = std::move(m_finishTransition)] {
        if (blocker)
            blocker->end();
        finish();
    };
    QPointer<NavigationController> self(this);
    Animation::animate(kPushMs, [toView, fromView, toFrame, fromFrame, push, width] {
        Geometry::setFrame(toView, toFrame);
        Geometry::setFrame(fromView, push ? fromFrame.translated(-width / 3, 0) : fromFrame.translated(width, 0));
    }, [self](bool) {
        // An empty member means the step was already run by completePendingTransition, and there
        // is nothing left to close.
        if (self && self->m_finishTransition) {
            auto finish = std::move(self->m_finishTransition);
            self->m_finishTransition = nullptr;
            finish();
        }
    });
}

// Follows the finger with the top two views and decides on release. The stack and the bar stay as
// they were while the finger is down, so a swipe given up has neither to restore.
void NavigationController::interactivePop(GestureRecognizer& gesture)
{
    auto& pan = static_cast<PanGesture&>(gesture);
    QWidget* container = viewIfLoaded();
    if (!container)
        return;
    const double width = Geometry::bounds(container).width();
    switch (gesture.state()) {
    case GestureRecognizer::State::Began: {
        const QList<ViewController*> stack = viewControllers();
        if (stack.size() < 2 || isTransitioning() || m_interactiveFrom)
            return;
        ViewController* from = stack.last();
        ViewController* to = stack.at(stack.size() - 2);
        // Set before the appearance calls, so that relayout() leaves the frames alone and
        // appearingChildren() gives both controllers from here on.
        m_interactiveFrom = from;
        m_interactiveTo = to;
        from->setMovingFromParentViewController(true);
        from->beginAppearanceTransition(false, true);
        to->beginAppearanceTransition(true, true);
        QWidget* toView = to->view();
        if (toView->parentWidget() != container)
            toView->setParent(container);
        if (QWidget* fromView = from->viewIfLoaded())
            toView->stackUnder(fromView);
        raiseBar();
        Geometry::setFrame(toView, contentFrameFor(to).translated(-width / 3, 0));
        toView->show();
        break;
    }
    case GestureRecognizer::State::Changed: {
        if (!m_interactiveFrom || !m_interactiveTo)
            return;
        // A drag to the left of the start counts as none. At width 390 a drag of 195 gives
        // progress 0.5: the top view sits at x 195 and the one below at -65, halfway back from
        // -130.
        const double dx = std::clamp(pan.translationIn(container).x(), 0.0, width);
        const double progress = dx / width;
        if (QWidget* fromView = m_interactiveFrom->viewIfLoaded())
            Geometry::setFrame(fromView, contentFrameFor(m_interactiveFrom).translated(dx, 0));
        Geometry::setFrame(m_interactiveTo->view(),
                           contentFrameFor(m_interactiveTo).translated(-width / 3 * (1 - progress), 0));
        break;
    }
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
        if (!m_interactiveFrom || !m_interactiveTo)
            return;
        QPointer<ViewController> from = m_interactiveFrom;
        QPointer<ViewController> to = m_interactiveTo;
        const double dx = pan.translationIn(container).x();
        // The pop goes through past half the width or at more than 300 points a second to the
        // right. At width 390, a drag of 200 at rest completes and one of 50 needs the speed. A
        // cancelled gesture never completes.
        const bool complete = gesture.state() == GestureRecognizer::State::Ended &&
                              (dx > width / 2 || pan.velocityIn(container).x() > 300);
        QWidget* fromView = from->viewIfLoaded();
        QWidget* toView = to->viewIfLoaded();
        const QRectF fromFrame = contentFrameFor(from);
        const QRectF toFrame = contentFrameFor(to);
        if (complete) {
            // The stack changes before the last slide, so the top controller is already the one
            // below; the bar follows only when the slide ends.
            m_stack.removeAll(QPointer<ViewController>(from));
            from->willMoveToParentViewController(nullptr);
        } else {
            // Turning back begins the opposite appearance changes, so the end calls in finish
            // leave the lower controller disappeared and the top one appeared.
            to->beginAppearanceTransition(false, true);
            from->beginAppearanceTransition(true, true);
        }
        QPointer<NavigationController> self(this);
        auto finish = [self, from, to, complete, fromFrame, toFrame](bool) {
            if (!self)
                return;
            // Cleared first, so that the calls below see no swipe running and appearingChildren()
            // gives only the top again.
            self->m_interactiveFrom = nullptr;
            self->m_interactiveTo = nullptr;
            // A completed swipe closes in the same order as a pop through transition(): view
            // hidden, child detached, appearance ended, did-move sent, controller released,
            // delegate told.
            if (complete) {
                if (from && from->isViewLoaded()) {
                    from->viewIfLoaded()->hide();
                    Geometry::setFrame(from->viewIfLoaded(), fromFrame);
                }
                if (from)
                    self->detachChild(from);
                if (to)
                    self->layoutChild(to);
                if (from)
                    from->endAppearanceTransition();
                if (to)
                    to->endAppearanceTransition();
                self->updateBar();
                self->updateTabBar(false);
                if (from) {
                    from->setMovingFromParentViewController(false);
                    from->didMoveToParentViewController(nullptr);
                    self->release({from.data()});
                }
                if (to)
                    if (NavigationControllerDelegate* d = self->delegate())
                        d->didShowViewController(*self, to, true);
            } else {
                if (to && to->isViewLoaded())
                    to->viewIfLoaded()->hide();
                // The swiped view goes back to its full place; it was never taken off the stack,
                // so no did-move call follows.
                if (from)
                    from->layoutView(fromFrame);
                if (to)
                    to->endAppearanceTransition();
                if (from) {
                    from->endAppearanceTransition();
                    from->setMovingFromParentViewController(false);
                }
            }
        };
        Animation::animate(250, [fromView, toView, fromFrame, toFrame, complete, width] {
            if (fromView)
                Geometry::setFrame(fromView, complete ? fromFrame.translated(width, 0) : fromFrame);
            if (toView)
                Geometry::setFrame(toView, complete ? toFrame : toFrame.translated(-width / 3, 0));
        }, finish);
        break;
    }
    default:
        break;
    }
}

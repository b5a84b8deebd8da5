/*
 * Runs a screen's life: loads its view on demand, links it to containers, steps it through
 * appearance states, presents it modally and settles its deletion. Three links are kept apart: the
 * controller parent, the QObject parent, which means ownership, and the presenter/presented pair,
 * which sits on the outermost controller. Presenting and dismissing open an appearance transition,
 * move the view and close the transition in a finish callback. releaseLater() rechecks the links
 * from the event loop, then deletes a dropped controller or, while it is retained, cuts it loose
 * through letGo().
 */
#include "platform/ui/controllers/ViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controllers/DrawerController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/controllers/ViewControllerHooks.h"
#include "platform/ui/kernel/Window.h"

#include <QTimer>

namespace {

constexpr const char* kControllerProperty = "tavrendo.viewController";
constexpr int kPresentMs = 350;
constexpr int kFadeMs = 200;

ViewControllerHooks* g_hooks = nullptr;

// Modal links are stored on the outermost controller, so presenting and dismissing start from
// here. A controller without a parent is its own root, and null gives null.
ViewController* rootAncestor(ViewController* controller)
{
    while (controller && controller->parentViewController())
        controller = controller->parentViewController();
    return controller;
}

}  // namespace

ViewController::ViewController(QObject* parent) : QObject(parent)
{
    // Called from the base constructor, so the hook sees only the ViewController part: virtual
    // calls do not reach a subclass yet.
    if (g_hooks)
        g_hooks->didInit(*this);
}

ViewController::~ViewController()
{
    // What a pending completion still holds outlives its container, view and all.
    letGoRetainedUnder(this);
    // This has to happen before ~QObject clears the QPointers to this object, or the parent's
    // entry would no longer compare equal to it.
    if (m_parentController)
        m_parentController->m_children.removeAll(QPointer<ViewController>(this));
    if (m_view) {
        // The back link is cut before the view is deleted, so forView() cannot lead to a
        // half-destroyed controller while the view is torn down.
        m_view->setProperty(kControllerProperty, QVariant());
        delete m_view.data();
    }
}

void ViewController::setHooks(ViewControllerHooks* hooks)
{
    g_hooks = hooks;
}

QWidget* ViewController::view()
{
    // m_view is a QPointer, so a view destroyed elsewhere reads as null and is loaded again here,
    // viewDidLoad() included. A call to view() from inside loadView(), before setView(), gets null
    // instead of recursing without end.
    if (!m_view) {
        if (m_loadingView)
            return nullptr;
        m_loadingView = true;
        loadView();
        m_loadingView = false;
        // An override of loadView() that sets no view gets the plain default, so the steps below
        // have a view to work with.
        if (!m_view)
            ViewController::loadView();
        viewDidLoad();
        viewSafeAreaInsetsDidChange();
    }
    return m_view;
}

QMarginsF ViewController::safeAreaInsets() const
{
    // Only top and bottom combine two sources: a top guide of 64 and an additional top of 10 give
    // 74, while left and right come from the additional insets alone.
    return QMarginsF(m_additionalSafeArea.left(), m_topGuide + m_additionalSafeArea.top(), m_additionalSafeArea.right(),
                     m_bottomGuide + m_additionalSafeArea.bottom());
}

void ViewController::setAdditionalSafeAreaInsets(const QMarginsF& insets)
{
    if (insets == m_additionalSafeArea)
        return;
    m_additionalSafeArea = insets;
    if (m_view)
        viewSafeAreaInsetsDidChange();
}

void ViewController::setView(QWidget* view)
{
    if (m_view == view)
        return;
    if (m_view) {
        // The old view lives on until the event loop deletes it, so its back link is cleared now
        // and lookups through it stop finding this controller.
        m_view->setProperty(kControllerProperty, QVariant());
        m_view->deleteLater();
    }
    m_view = view;
    if (view)
        view->setProperty(kControllerProperty, QVariant::fromValue<QObject*>(this));
}

void ViewController::loadView()
{
    auto* root = new View;
    root->setBackgroundColor(Qt::white);
    root->setFrame(Geometry::pixelRect(QRectF(0, 0, Screen::kWidth, Screen::kHeight)));
    setView(root);
}

void ViewController::viewDidLoad()
{
    if (g_hooks)
        g_hooks->viewDidLoad(*this);
}

void ViewController::viewWillAppear(bool animated)
{
    if (g_hooks)
        g_hooks->viewWillAppear(*this, animated);
}

void ViewController::viewDidAppear(bool animated)
{
    if (g_hooks)
        g_hooks->viewDidAppear(*this, animated);
}

void ViewController::viewWillDisappear(bool animated)
{
    if (g_hooks)
        g_hooks->viewWillDisappear(*this, animated);
}

void ViewController::viewDidDisappear(bool animated)
{
    if (g_hooks)
        g_hooks->viewDidDisappear(*this, animated);
}

void ViewController::touchesBegan(const QList<Touch>&)
{
    // An override that handles the touch skips this base call and leaves the flag alone. The flag
    // stays set until clearPassedTouch(), so it must be cleared before a touch is tested.
    m_passedTouch = true;
}

void ViewController::touchesMoved(const QList<Touch>&) {}
void ViewController::touchesEnded(const QList<Touch>&) {}
void ViewController::touchesCancelled(const QList<Touch>&) {}

void ViewController::setTitle(const QString& title)
{
    // Stored first, because tabBarItem() copies m_title into an item it creates. Both calls below
    // create their item if there is none yet.
    m_title = title;
    navigationItem()->setTitle(title);
    tabBarItem()->setTitle(title);
}

NavigationItem* ViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = new NavigationItem(this);
    return m_navigationItem;
}

TabBarItem* ViewController::tabBarItem()
{
    if (!m_tabBarItem) {
        m_tabBarItem = new TabBarItem(this);
        m_tabBarItem->setTitle(m_title);
    }
    return m_tabBarItem;
}

QList<ViewController*> ViewController::childViewControllers() const
{
    QList<ViewController*> result;
    for (const auto& child : m_children)
        if (child)
            result.append(child);
    return result;
}

void ViewController::adopt(ViewController* controller)
{
    // A controller that already has a QObject parent keeps it, which is how one owned by the
    // caller stays out of the container's ownership.
    if (controller && !controller->parent())
        controller->setParent(this);
}

void ViewController::attachChild(ViewController* child)
{
    Q_ASSERT(child && child != this);
    if (child->m_parentController == this)
        return;
    // Leaving the old container ends only the controller link. If that container is also the
    // QObject parent, it stays the owner, since adopt() takes only parentless controllers.
    if (child->m_parentController)
        child->m_parentController->detachChild(child);
    child->m_parentController = this;
    m_children.append(child);
    adopt(child);
}

void ViewController::detachChild(ViewController* child)
{
    m_children.removeAll(QPointer<ViewController>(child));
    if (child->m_parentController == this)
        child->m_parentController = nullptr;
}

void ViewController::addChildViewController(ViewController* child)
{
    Q_ASSERT(child);
    if (child->m_parentController == this)
        return;
    // Sent before the links change, so parentViewController() still gives the old parent inside
    // the callback.
    child->willMoveToParentViewController(this);
    attachChild(child);
}

void ViewController::removeFromParentViewController()
{
    // Kept in a local because detachChild() clears m_parentController. Ownership is dropped only
    // if this parent held it, and both callbacks run last, when the child is already out.
    ViewController* parentController = m_parentController;
    if (!parentController)
        return;
    parentController->detachChild(this);
    if (parent() == parentController)
        setParent(nullptr);
    parentController->childRemoved(this);
    didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller does not find itself, only one
    // that encloses it.
    for (ViewController* c = m_parentController; c; c = c->m_parentController)
        if (auto* navigation = qobject_cast<NavigationController*>(c))
            return navigation;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const
{
    for (ViewController* c = m_parentController; c; c = c->m_parentController)
        if (auto* tabs = qobject_cast<TabBarController*>(c))
            return tabs;
    return nullptr;
}

DrawerController* ViewController::drawerController() const
{
    for (ViewController* c = m_parentController; c; c = c->m_parentController)
        if (auto* drawer = qobject_cast<DrawerController*>(c))
            return drawer;
    return nullptr;
}

Window* ViewController::window() const
{
    // The window the view really sits in wins; m_window serves when the view is not loaded or not
    // in a window.
    if (m_view)
        if (Window* w = Window::of(m_view))
            return w;
    return m_window;
}

ViewController* ViewController::presentedViewController() const
{
    const ViewController* root = this;
    while (root->m_parentController)
        root = root->m_parentController;
    return root->m_presented;
}

ViewController* ViewController::presentingViewController() const
{
    const ViewController* root = this;
    while (root->m_parentController)
        root = root->m_parentController;
    return root->m_presenting;
}

// Being let go is not final: the controller may be taken back or given another parent before the
// timer fires, so all conditions are tested then, not now. The controller is the timer's context,
// so if it dies first the callback is dropped.
void ViewController::releaseLater(ViewController* controller)
{
    if (!controller)
        return;
    QPointer<ViewController> guard(controller);
    QPointer<QObject> owner(this);
    QTimer::singleShot(0, controller, [guard, owner] {
        if (!guard || !owner || guard->parent() != owner)
            return;
        // A window's root has neither a parent controller nor a presenter, so it needs its own
        // test to be kept.
        const bool isRoot = guard->m_window && guard->m_window->rootViewController() == guard;
        if (guard->m_parentController || guard->m_presenting || isRoot)
            return;
        guard->releaseNow();
    });
}

ViewController::Retain::Retain(ViewController* controller) : m_controller(controller)
{
    Q_ASSERT(controller);
    ++controller->m_retainCount;
}

ViewController::Retain::~Retain()
{
    ViewController* controller = m_controller;
    // With two Retains, the first to go takes the count from 2 to 1 and stops here; the second
    // reaches 0. Even then the controller is deleted only if it was let go and nothing has taken
    // it back.
    if (!controller || --controller->m_retainCount > 0)
        return;
    if (controller->isReleased())
        controller->deleteLater();
}

bool ViewController::isReleased() const
{
    // m_letGo stays set when a container takes the controller back, so the links must be checked
    // as well to tell whether it is still loose.
    return m_letGo && !m_parentController && !m_presenting && !parent();
}

void ViewController::releaseNow()
{
    if (m_retainCount == 0) {
        delete this;
        return;
    }
    letGo();
}

void ViewController::letGo()
{
    // Remembered so that didLetGo() runs once, even if the controller is taken back and let go
    // again.
    const bool first = !m_letGo;
    m_letGo = true;
    if (m_parentController)
        m_parentController->detachChild(this);
    // The view leaves the widget tree, otherwise the old parent widget would delete it along with
    // itself while a Retain still needs the controller.
    if (m_view && m_view->parentWidget()) {
        m_view->hide();
        m_view->setParent(nullptr);
    }
    m_window = nullptr;
    setParent(nullptr);
    if (first)
        didLetGo();
}

void ViewController::didLetGo()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ViewController::letGoRetainedUnder(QObject* object)
{
    // Iterates over a copy, because letGo() removes the controller from object's child list. A
    // retained controller is not searched further: its own children leave with it.
    const QObjectList children = object->children();
    for (QObject* child : children) {
        auto* controller = qobject_cast<ViewController*>(child);
        if (controller && controller->m_retainCount > 0)
            controller->letGo();
        else
            letGoRetainedUnder(child);
    }
}

QList<ViewController*> ViewController::appearingChildren() const
{
    // By default nothing is forwarded, so a child gets appearance callbacks through its parent
    // only where a subclass lists it here.
    return {};
}

// Repeating the current direction is ignored, but a transition may be reversed midway. Begin
// appearing, begin disappearing, then end gives viewWillAppear, viewWillDisappear and
// viewDidDisappear, with no viewDidAppear.
void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared)
            return;
        view();
        m_appearance = Appearance::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared)
            return;
        m_appearance = Appearance::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    for (ViewController* child : appearingChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // The flag given at the start is reused, so the did callback reports the same value as its
    // will callback. With no transition open, nothing is called or forwarded.
    const bool animated = m_appearanceAnimated;
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(animated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(animated);
    } else {
        return;
    }
    for (ViewController* child : appearingChildren())
        child->endAppearanceTransition();
}

void ViewController::layoutView(const QRectF& frame)
{
    if (!m_view)
        return;
    viewWillLayoutSubviews();
    Geometry::setFrame(m_view, frame);
    viewDidLayoutSubviews();
}

void ViewController::setLayoutGuides(double top, double bottom)
{
    // The inset may hold more than the guide, so the old guide is needed to swap out just that
    // share below.
    const double oldTop = m_topGuide;
    const bool changed = top != m_topGuide || bottom != m_bottomGuide;
    m_topGuide = top;
    m_bottomGuide = bottom;
    if (changed && m_view)
        viewSafeAreaInsetsDidChange();
    if (!m_adjustsScrollInsets || !m_view)
        return;
    auto* scroll = dynamic_cast<ScrollView*>(m_view.data());
    if (!scroll) {
        // Only the first child widget is considered: the loop stops there even if it is no scroll
        // view, so one further down keeps its insets.
        for (QObject* child : m_view->children()) {
            if (auto* widget = qobject_cast<QWidget*>(child)) {
                scroll = dynamic_cast<ScrollView*>(widget);
                break;
            }
        }
    }
    if (!scroll)
        return;
    QMarginsF inset = scroll->contentInset();
    // At rest at the top, the offset is minus the top inset: -64 + 64 = 0. This is tested before
    // the inset changes, and half a pixel of rounding is tolerated.
    const bool atTop = std::abs(scroll->contentOffset().y() + inset.top()) < 0.5;
    // The top keeps what others added: an inset of 70 with a guide going from 64 to 88 becomes 94.
    // The bottom is replaced outright and not allowed below 0.
    inset.setTop(inset.top() - oldTop + top);
    inset.setBottom(std::max(0.0, bottom));
    scroll->setContentInset(inset);
    if (atTop)
        scroll->setContentOffset(QPointF(scroll->contentOffset().x(), -inset.top()));
}

ViewController* ViewController::forView(const QWidget* view)
{
    if (!view)
        return nullptr;
    return qobject_cast<ViewController*>(view->property(kControllerProperty).value<QObject*>());
}

ViewController* ViewController::owning(const QWidget* view)
{
    // Starts with view itself, so a root view gives its own controller, and nested controllers
    // resolve to the innermost one.
    for (const QWidget* w = view; w; w = w->parentWidget())
        if (ViewController* controller = forView(w))
            return controller;
    return nullptr;
}

void ViewController::presentViewController(ViewController* controller, bool animated,
                                           std::function<void()> completion)
{
    Q_ASSERT(controller && controller != this);
    ViewController* presenter = rootAncestor(this);
    // One root presents one controller at a time. To stack another, present from the controller
    // already on top, which is a root of its own.
    if (presenter->m_presented) {
        qWarning("ViewController: cannot present %s, %s is already presenting",
                 controller->metaObject()->className(), presenter->metaObject()->className());
        return;
    }
    Window* window = presenter->window();
    if (!window) {
        qWarning("ViewController: cannot present %s from a controller that is not in a window",
                 controller->metaObject()->className());
        return;
    }
    presenter->adopt(controller);
    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    controller->m_window = window;
    controller->m_beingPresented = true;

    const bool covers = controller->m_presentationStyle == PresentationStyle::FullScreen;
    QWidget* view = controller->view();
    view->setParent(window);
    const QRectF bounds = window->bounds();
    if (covers)
        presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    // An animated full-screen view starts one window height down: in a window 600 high it goes
    // from y = 600 to 0. The other style starts in place and fades in.
    controller->layoutView(covers && animated ? bounds.translated(0, bounds.height()) : bounds);
    if (!covers && animated)
        Geometry::setAlpha(view, 0.0);
    // QWidget::setParent() hides the widget, so it must be shown again, and raised above its
    // siblings in the window.
    view->show();
    view->raise();

    // The finish callback can run after either controller is gone, so it holds guarded pointers
    // and tests them.
    QPointer<ViewController> presenterGuard(presenter);
    QPointer<ViewController> presented(controller);
    auto finish = [presenterGuard, presented, covers, completion](bool) {
        if (presented) {
            // The presenter's view is hidden only now, because it stays visible behind the new
            // view during the slide.
            if (covers && presenterGuard && presenterGuard->m_presented == presented && presenterGuard->m_view)
                presenterGuard->m_view->hide();
            if (covers && presenterGuard)
                presenterGuard->endAppearanceTransition();
            presented->endAppearanceTransition();
            // Cleared after the transition ends, so viewDidAppear() still sees isBeingPresented()
            // as true.
            presented->m_beingPresented = false;
        }
        if (completion)
            completion();
    };
    if (!animated) {
        finish(true);
        return;
    }
    Animation::animate(covers ? kPresentMs : kFadeMs, [view, covers, bounds] {
        if (covers)
            Geometry::setFrame(view, bounds);
        else
            Geometry::setAlpha(view, 1.0);
    }, finish);
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    ViewController* root = rootAncestor(this);
    ViewController* target = nullptr;
    // What the root presents comes before the root itself. If A presents B and B presents C, a
    // call on B or C dismisses C, while a call on A dismisses B, after C has gone without
    // animation.
    if (root->m_presented) {
        target = root->m_presented;
    } else if (root->m_presenting) {
        target = root;
    } else {
        return;
    }
    // A repeated call during a running dismissal does nothing, and its completion is not called.
    if (target->m_beingDismissed)
        return;
    // What the target presents goes with it, at once.
    if (target->m_presented)
        target->dismissViewController(false);
    target->finishPresentation(animated, completion);
}

void ViewController::finishPresentation(bool animated, const std::function<void()>& completion)
{
    ViewController* presenter = m_presenting;
    if (!presenter)
        return;
    m_beingDismissed = true;
    const bool covers = m_presentationStyle == PresentationStyle::FullScreen;
    beginAppearanceTransition(false, animated);
    if (covers) {
        // Shown before the slide starts, because the full-screen presentation hid it and it must
        // be visible behind the leaving view.
        if (presenter->m_view)
            presenter->m_view->show();
        presenter->beginAppearanceTransition(true, animated);
    }
    QPointer<ViewController> self(this);
    QPointer<ViewController> presenterGuard(presenter);
    auto finish = [self, presenterGuard, covers, completion](bool) {
        if (self) {
            if (self->m_view) {
                self->m_view->hide();
                self->m_view->setParent(nullptr);
            }
            // Ended while the dismissal flag and the presenter are still set, so
            // viewDidDisappear() can read both.
            self->endAppearanceTransition();
            self->m_beingDismissed = false;
            // Must be null before the timer of releaseLater() fires, which keeps a controller that
            // still has a presenter.
            self->m_presenting = nullptr;
            self->m_window = nullptr;
        }
        if (presenterGuard) {
            if (covers)
                presenterGuard->endAppearanceTransition();
            if (presenterGuard->m_presented == self)
                presenterGuard->m_presented = nullptr;
            // Deletes the controller only if the presenter owns it as QObject child; one parented
            // elsewhere survives and can be presented again. A null self is ignored.
            presenterGuard->releaseLater(self);
        }
        if (completion)
            completion();
    };
    QWidget* view = m_view;
    // With no animation or no view left to move, the dismissal completes before this call returns.
    if (!animated || !view) {
        finish(true);
        return;
    }
    const QRectF frame = Geometry::frame(view);
    Animation::animate(covers ? kPresentMs : kFadeMs, [view, covers, frame] {
        if (covers)
            Geometry::setFrame(view, frame.translated(0, frame.height()));
        else
            Geometry::setAlpha(view, 0.0);
    }, finish);
}

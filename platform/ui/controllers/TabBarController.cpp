/*
 * Keeps the tabs, the selected index, the tab bar and the tabs' appearance calls in step. A tap
 * goes through tapped(), which asks the delegate, while selection from code goes to select()
 * without asking. On screen, select() and setViewControllers() put the change of views between the
 * begin and end appearance calls of the tabs concerned. Before the view is loaded just the list
 * and the index change, and loadView() hands them to the new bar. Geometry is settled in layout().
 */
#include "platform/ui/controllers/TabBarController.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/kernel/View.h"

TabBarController::TabBarController(QObject* parent) : ViewController(parent) {}

void TabBarController::loadView()
{
    auto* container = new View;
    container->setFrame(Screen::bounds());
    container->setBackgroundColor(Qt::white);
    // The view has to be set before layout() runs, which does nothing without a loaded view. The
    // selected tab's own view is not put in here but when this controller is about to appear.
    setView(container);
    m_tabBar = new TabBar(container);
    connect(m_tabBar, &TabBar::itemTapped, this, &TabBarController::tapped);
    QList<TabBarItem*> items;
    for (const auto& tab : m_tabs)
        if (tab)
            items.append(tab->tabBarItem());
    m_tabBar->setItems(items);
    m_tabBar->setSelectedIndex(m_selected);
    layout();
}

TabBar* TabBarController::tabBar()
{
    // Called for its effect: m_tabBar is null until loadView() has run.
    view();
    return m_tabBar;
}

void TabBarController::setDelegate(TabBarControllerDelegate* delegate)
{
    m_delegate = delegate;
    // A delegate that is also a QObject is watched, and delegate() returns null once it is
    // destroyed. For any other delegate nothing tells of its end, so it must be unset before it
    // goes.
    auto* object = dynamic_cast<QObject*>(delegate);
    m_delegateGuard = object;
    m_delegateIsObject = object != nullptr;
}

TabBarControllerDelegate* TabBarController::delegate() const
{
    if (m_delegateIsObject && !m_delegateGuard)
        return nullptr;
    return m_delegate;
}

QList<ViewController*> TabBarController::viewControllers() const
{
    QList<ViewController*> result;
    for (const auto& tab : m_tabs)
        if (tab)
            result.append(tab);
    return result;
}

ViewController* TabBarController::selectedViewController() const
{
    const QList<ViewController*> tabs = viewControllers();
    return m_selected >= 0 && m_selected < tabs.size() ? tabs.at(m_selected) : nullptr;
}

QList<ViewController*> TabBarController::appearingChildren() const
{
    ViewController* selected = selectedViewController();
    return selected ? QList<ViewController*>{selected} : QList<ViewController*>{};
}

void TabBarController::addChildViewController(ViewController* controller)
{
    Q_ASSERT(controller);
    if (viewControllers().contains(controller))
        return;
    // Goes through the full setter so that attaching, selection and the bar's items are handled in
    // one place.
    QList<ViewController*> tabs = viewControllers();
    tabs.append(controller);
    setViewControllers(tabs);
}

void TabBarController::setViewControllers(const QList<ViewController*>& controllers)
{
    // Taken before m_tabs changes, because the steps below compare old with new to decide who
    // appears, who leaves and who is told.
    const QList<ViewController*> old = viewControllers();
    ViewController* oldSelected = selectedViewController();
    const bool visible = isViewLoaded() && (appearance() == Appearance::Appeared || appearance() == Appearance::Appearing);
    for (ViewController* c : controllers) {
        if (!old.contains(c)) {
            c->willMoveToParentViewController(this);
            attachChild(c);
        }
    }
    m_tabs.clear();
    for (ViewController* c : controllers)
        m_tabs.append(c);
    // The selection follows the controller, not the position: with B selected in A, B, C, the new
    // list X, A, B moves the index from 1 to 2. If B is gone, as in A, C, the old index is clamped
    // and C is selected. A first list turns -1 into 0, and an empty one gives -1.
    int index = oldSelected ? int(controllers.indexOf(oldSelected)) : -1;
    if (index < 0)
        index = controllers.isEmpty() ? -1 : std::clamp(m_selected, 0, int(controllers.size()) - 1);
    ViewController* newSelected = index >= 0 ? controllers.at(index) : nullptr;
    // Both tabs are told before any view is shown or hidden, and get their end calls after
    // installSelected(). A tab that stays selected gets neither.
    if (visible && oldSelected && oldSelected != newSelected)
        oldSelected->beginAppearanceTransition(false, false);
    if (visible && newSelected && oldSelected != newSelected)
        newSelected->beginAppearanceTransition(true, false);
    // Set before the bar and installSelected(), as both work from the new index.
    m_selected = index;
    if (m_tabBar) {
        QList<TabBarItem*> items;
        for (ViewController* c : controllers)
            items.append(c->tabBarItem());
        m_tabBar->setItems(items);
        m_tabBar->setSelectedIndex(m_selected);
    }
    if (isViewLoaded())
        installSelected();
    if (visible && oldSelected && oldSelected != newSelected)
        oldSelected->endAppearanceTransition();
    if (visible && newSelected && oldSelected != newSelected)
        newSelected->endAppearanceTransition();
    for (ViewController* c : old) {
        if (!controllers.contains(c)) {
            c->willMoveToParentViewController(nullptr);
            // The view is taken out only if it still sits in this container; by now it may have
            // been moved elsewhere. Without a parent it no longer goes down with the container.
            if (QWidget* v = c->viewIfLoaded(); v && v->parentWidget() == viewIfLoaded()) {
                v->hide();
                v->setParent(nullptr);
            }
            // The controller hears that it has moved once it is detached, and is let go last,
            // after its callbacks have run.
            detachChild(c);
            c->didMoveToParentViewController(nullptr);
            releaseLater(c);
        }
    }
    // New tabs hear that the move is done only when list, selection and views are in their final
    // state.
    for (ViewController* c : controllers)
        if (!old.contains(c))
            c->didMoveToParentViewController(this);
}

void TabBarController::childRemoved(ViewController* child)
{
    QList<ViewController*> tabs = viewControllers();
    tabs.removeAll(child);
    // Taken out of m_tabs first, so that setViewControllers() does not see the child as an old tab
    // and detach and release it again.
    m_tabs.removeAll(QPointer<ViewController>(child));
    setViewControllers(tabs);
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= viewControllers().size())
        return;
    select(index);
}

void TabBarController::setSelectedViewController(ViewController* controller)
{
    const int index = int(viewControllers().indexOf(controller));
    if (index >= 0)
        select(index);
}

void TabBarController::tapped(int index)
{
    const QList<ViewController*> tabs = viewControllers();
    if (index < 0 || index >= tabs.size())
        return;
    ViewController* target = tabs.at(index);
    // The delegate is asked for a tap on the selected tab too, so a refusal also prevents the
    // return to the root.
    if (TabBarControllerDelegate* d = delegate(); d && !d->shouldSelectViewController(*this, target))
        return;
    if (index == m_selected) {
        // Tapping the selected tab again goes back to the root of its stack.
        if (auto* navigation = qobject_cast<NavigationController*>(target))
            navigation->popToRootViewController(true);
    } else {
        select(index);
    }
    // Fetched again because the selection runs the screens' callbacks, during which the delegate
    // may have been destroyed or replaced. It is told of repeated taps as well.
    if (TabBarControllerDelegate* d = delegate())
        d->didSelectViewController(*this, target);
}

// The index must be valid, which the callers check. The order matters: the old tab starts to
// leave, the new one starts to appear, the views change, then both are told it is done.
void TabBarController::select(int index)
{
    if (index == m_selected)
        return;
    ViewController* old = selectedViewController();
    ViewController* now = viewControllers().at(index);
    const bool visible = isViewLoaded() && (appearance() == Appearance::Appeared || appearance() == Appearance::Appearing);
    if (visible && old)
        old->beginAppearanceTransition(false, false);
    if (visible)
        now->beginAppearanceTransition(true, false);
    m_selected = index;
    if (m_tabBar)
        m_tabBar->setSelectedIndex(index);
    if (isViewLoaded())
        installSelected();
    if (visible && old)
        old->endAppearanceTransition();
    if (visible)
        now->endAppearanceTransition();
}

void TabBarController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    installSelected();
}

void TabBarController::installSelected()
{
    QWidget* container = viewIfLoaded();
    if (!container)
        return;
    ViewController* selected = selectedViewController();
    // Views of other tabs are hidden, not removed, so they keep their state for the way back.
    // Views held by another widget are left alone.
    for (const auto& tab : m_tabs)
        if (tab && tab != selected && tab->isViewLoaded() && tab->viewIfLoaded()->parentWidget() == container)
            tab->viewIfLoaded()->hide();
    if (selected) {
        // Loads the view if needed, so a tab that is never selected need not load one here.
        QWidget* v = selected->view();
        if (v->parentWidget() != container)
            v->setParent(container);
        // Setting a new parent hides a widget, so it has to be shown again. Stacking comes after
        // that because it works only between widgets with the same parent.
        v->show();
        v->stackUnder(m_tabBar);
    }
    updateTabBarVisibility(false);
}

bool TabBarController::selectedHidesBar() const
{
    auto* navigation = qobject_cast<NavigationController*>(selectedViewController());
    if (!navigation)
        return false;
    // The whole stack counts, not just its top: if the second of three controllers hides the bar,
    // it stays hidden while the third is shown.
    for (ViewController* c : navigation->viewControllers())
        if (c->hidesBottomBarWhenPushed())
            return true;
    return false;
}

bool TabBarController::isTabBarShown() const
{
    // Asks for the bar's own hidden flag, since isVisible() would also be false while the window
    // is not yet on screen.
    return m_tabBar && !m_tabBar->isHidden();
}

void TabBarController::updateTabBarVisibility(bool)
{
    if (!m_tabBar)
        return;
    // Comes before layout(), which reads whether the bar is shown.
    m_tabBar->setVisible(!selectedHidesBar());
    layout();
}

void TabBarController::layout()
{
    QWidget* container = viewIfLoaded();
    if (!container || !m_tabBar)
        return;
    const QRectF bounds = Geometry::bounds(container);
    // The bar gets its frame even while hidden; in a container 667 points high it starts at 618.
    Geometry::setFrame(m_tabBar, QRectF(0, bounds.height() - TabBar::kHeight, bounds.width(), TabBar::kHeight));
    m_tabBar->raise();
    ViewController* selected = selectedViewController();
    if (!selected || !selected->isViewLoaded())
        return;
    // A navigation stack gets the full area and places its own top view around both bars. The
    // relayout() call is needed even when the bounds are unchanged, since the bar may have been
    // shown or hidden.
    if (auto* navigation = qobject_cast<NavigationController*>(selected)) {
        navigation->layoutView(bounds);
        navigation->relayout();
        return;
    }
    double height = bounds.height();
    // In a container 667 points high, a view under the bar keeps 667 and gets a bottom guide of
    // 49. A view that ends above the bar gets 618 and a guide of 0, and with the bar hidden it
    // gets 667 and 0.
    const bool under = (selected->edgesForExtendedLayout() & EdgeBottom) &&
                       (m_tabBar->isTranslucent() || selected->extendedLayoutIncludesOpaqueBars());
    if (isTabBarShown() && !under)
        height -= TabBar::kHeight;
    selected->layoutView(QRectF(0, 0, bounds.width(), height));
    selected->setLayoutGuides(Screen::main().statusBarHeight(), isTabBarShown() && under ? TabBar::kHeight : 0);
}

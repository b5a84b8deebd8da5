#pragma once

#include "platform/ui/controllers/ViewController.h"

#include <functional>

class GestureRecognizer;
class NavigationBar;
class NavigationController;
class ScreenEdgePanGesture;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& navigation, ViewController* controller, bool animated) {}
    virtual void didShowViewController(NavigationController& navigation, ViewController* controller, bool animated) {}
};

// A stack of controllers under a navigation bar. Pushing slides the new screen in from the
// right, popping slides it out; a pan from the left edge pops interactively (the
// interactive pop gesture; its default delegate lets it begin on a stack of two or more).
//
// Life cycle: push runs new.viewDidLoad (when needed), old.viewWillDisappear,
// new.viewWillAppear, then old.viewDidDisappear, new.viewDidAppear; pop the same the other
// way round. Without animation (or with animations off) the whole transition completes
// before push/pop returns. Popped controllers leave the stack (navigationController() is
// null from their viewDidDisappear on) and are deleted as ViewController describes.
// A controller pushed while the stack is off screen loads its view when the stack appears.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController* root = nullptr, QObject* parent = nullptr);
    ~NavigationController() override;

    virtual void pushViewController(ViewController* controller, bool animated);
    // Returns the popped controller (null on the root).
    virtual ViewController* popViewController(bool animated);
    virtual QList<ViewController*> popToRootViewController(bool animated);
    virtual QList<ViewController*> popToViewController(ViewController* controller, bool animated);
    void setViewControllers(const QList<ViewController*>& controllers, bool animated = false);

    [[nodiscard]] QList<ViewController*> viewControllers() const;
    [[nodiscard]] ViewController* topViewController() const;
    // The top controller, or what it (or this) presents.
    [[nodiscard]] ViewController* visibleViewController() const;

    NavigationBar* navigationBar();
    [[nodiscard]] bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    ScreenEdgePanGesture* interactivePopGestureRecognizer();

    void setDelegate(NavigationControllerDelegate* delegate);
    [[nodiscard]] NavigationControllerDelegate* delegate() const;

    [[nodiscard]] bool isTransitioning() const { return bool(m_finishTransition); }
    // Where the view of controller goes (below the bar and above a tab bar as its edges say).
    [[nodiscard]] QRectF contentFrameFor(const ViewController* controller) const;
    // Lays out the bar and the top view again (the tab bar calls it when it shows or hides).
    void relayout();

    // The root controller's item (the tab shows what the root screen set).
    TabBarItem* tabBarItem() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;

protected:
    [[nodiscard]] QList<ViewController*> appearingChildren() const override;
    void childRemoved(ViewController* child) override;

private:
    void installTopView();
    void raiseBar();
    void layoutChild(ViewController* controller);
    void updateBar();
    void updateTabBar(bool animated);
    void transition(ViewController* from, ViewController* to, bool push, bool animated,
                    const QList<ViewController*>& removed);
    void completePendingTransition();
    void interactivePop(GestureRecognizer& gesture);
    void release(const QList<ViewController*>& removed);
    [[nodiscard]] bool onScreen() const;

    QList<QPointer<ViewController>> m_stack;
    NavigationBar* m_bar = nullptr;
    ScreenEdgePanGesture* m_popGesture = nullptr;
    class PopGestureDelegate;
    PopGestureDelegate* m_popDelegate = nullptr;
    NavigationControllerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    bool m_delegateIsObject = false;
    bool m_barHidden = false;
    std::function<void()> m_finishTransition;
    // Interactive pop in progress.
    QPointer<ViewController> m_interactiveFrom;
    QPointer<ViewController> m_interactiveTo;
};

#pragma once

#include "platform/ui/kernel/Touch.h"

#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class DrawerController;
class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class ViewControllerHooks;
class Window;

// A screen: owns a root view (made on first use of view()), runs the life-cycle hooks,
// carries its navigation and tab-bar items, and presents other controllers modally.
//
// Life cycle, for subclasses (override and call the base first):
//   loadView → viewDidLoad, once, when view() is first asked for;
//   viewWillAppear / viewDidAppear and viewWillDisappear / viewDidDisappear as containers
//   show and hide it; the destructor is the last step.
//
// Ownership: a container (window, navigation, tab bar and drawer controllers, a presenter,
// addChildViewController) takes a controller that has no QObject parent as its child, and
// deletes it once control returns to the event loop after it was removed (popped,
// replaced, dismissed), unless the caller gave it another parent by then. A controller
// that the caller parented elsewhere first is only used, never deleted, by containers.
// The controller deletes its view when it goes.
//
// A Retain (see Retained.h) keeps a controller past that: a container that lets a retained
// controller go takes it out of itself, its window and its view tree instead of deleting it,
// and the controller is deleted when the last Retain goes.
class ViewController : public QObject {
    Q_OBJECT
public:
    // One strong reference: while it lives the controller is not deleted by a container.
    class Retain final {
    public:
        explicit Retain(ViewController* controller);
        ~Retain();
        Retain(const Retain&) = delete;
        Retain& operator=(const Retain&) = delete;
        // Null only when something deleted the controller outright.
        [[nodiscard]] ViewController* controller() const { return m_controller; }

    private:
        QPointer<ViewController> m_controller;
    };

    enum class PresentationStyle {
        FullScreen,      // covers the presenter, which disappears
        OverFullScreen,  // over the presenter, which stays on screen (alerts, sheets)
    };
    enum Edge { EdgeNone = 0, EdgeTop = 1, EdgeLeft = 2, EdgeBottom = 4, EdgeRight = 8, EdgeAll = 15 };
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // The root view, loaded on first use.
    QWidget* view();
    [[nodiscard]] QWidget* viewIfLoaded() const { return m_view; }
    [[nodiscard]] bool isViewLoaded() const { return !m_view.isNull(); }
    // Sets the root view (for loadView overrides); the controller owns it.
    void setView(QWidget* view);

    // The title also becomes the navigation item's and the tab-bar item's title.
    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);
    NavigationItem* navigationItem();
    // A navigation stack shows its root's item unless the root has none.
    virtual TabBarItem* tabBarItem();

    // Containment.
    [[nodiscard]] ViewController* parentViewController() const { return m_parentController; }
    [[nodiscard]] QList<ViewController*> childViewControllers() const;
    // Tab bar controllers take a child as their next tab.
    virtual void addChildViewController(ViewController* child);
    // Leaves the parent; a child the parent owned passes to no one (the caller owns it).
    void removeFromParentViewController();
    [[nodiscard]] NavigationController* navigationController() const;
    [[nodiscard]] TabBarController* tabBarController() const;
    [[nodiscard]] DrawerController* drawerController() const;
    // The window showing this controller's view (null when it is not in one).
    [[nodiscard]] Window* window() const;

    // Modal presentation over the whole window. Presenting from a controller inside a
    // container presents from the outermost one; a presenter that already presents
    // something refuses (a warning, no completion).
    void presentViewController(ViewController* controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this controller presents, or this controller when it is presented.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    [[nodiscard]] ViewController* presentedViewController() const;
    [[nodiscard]] ViewController* presentingViewController() const;
    [[nodiscard]] PresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(PresentationStyle style) { m_presentationStyle = style; }
    [[nodiscard]] bool isBeingPresented() const { return m_beingPresented; }
    [[nodiscard]] bool isBeingDismissed() const { return m_beingDismissed; }
    // True during the transition that pushes this controller onto, or pops it off, a stack.
    [[nodiscard]] bool isMovingToParentViewController() const { return m_movingToParent; }
    [[nodiscard]] bool isMovingFromParentViewController() const { return m_movingFromParent; }
    void setMovingToParentViewController(bool moving) { m_movingToParent = moving; }
    void setMovingFromParentViewController(bool moving) { m_movingFromParent = moving; }

    [[nodiscard]] bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }
    // Which edges of the view may extend under translucent bars (EdgeAll by default).
    [[nodiscard]] int edgesForExtendedLayout() const { return m_edges; }
    void setEdgesForExtendedLayout(int edges) { m_edges = edges; }
    [[nodiscard]] bool extendedLayoutIncludesOpaqueBars() const { return m_underOpaqueBars; }
    void setExtendedLayoutIncludesOpaqueBars(bool under) { m_underOpaqueBars = under; }

    // Bars over the top and bottom of the view (containers set them when they lay it out).
    // With automaticallyAdjustsScrollViewInsets (on by default) a scroll view that is the
    // root view or its first subview gets them as its top and bottom content inset.
    [[nodiscard]] double topLayoutGuideLength() const { return m_topGuide; }
    [[nodiscard]] double bottomLayoutGuideLength() const { return m_bottomGuide; }
    void setLayoutGuides(double top, double bottom);
    // The view's safe area: the layout guides at top and bottom plus the additional insets
    // the screen asks for. viewSafeAreaInsetsDidChange() runs after the view loads and each
    // time either part changes.
    [[nodiscard]] QMarginsF safeAreaInsets() const;
    [[nodiscard]] QMarginsF additionalSafeAreaInsets() const { return m_additionalSafeArea; }
    void setAdditionalSafeAreaInsets(const QMarginsF& insets);
    [[nodiscard]] bool automaticallyAdjustsScrollViewInsets() const { return m_adjustsScrollInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { m_adjustsScrollInsets = adjusts; }

    // Whether a container let this controller go while a Retain held it: it is then in no
    // container, window or presentation, and goes with the last Retain.
    [[nodiscard]] bool isReleased() const;

    [[nodiscard]] Appearance appearance() const { return m_appearance; }
    // True between viewDidAppear and viewWillDisappear.
    [[nodiscard]] bool isOnScreen() const { return m_appearance == Appearance::Appeared; }

    // Life cycle; overrides call the base first.
    virtual void loadView();
    virtual void viewDidLoad();
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void viewSafeAreaInsetsDidChange() {}
    virtual void willMoveToParentViewController(ViewController* parent) {}
    virtual void didMoveToParentViewController(ViewController* parent) {}
    // A container let this controller go while a Retain holds it: the user left it, and it stays
    // only for the work a pending reply does on it. It must no longer act as a screen on show.
    // The base stops every notification the controller observes (those it owns); an override
    // calls the base first and stops the rest of what only served the display. Called once; a
    // controller taken back later is not told again.
    virtual void didLetGo();

    // Touches that the root view and its subviews did not handle. The base passes them on
    // (to the views under this controller's view); an override that handles them does
    // not call the base.
    virtual void touchesBegan(const QList<Touch>& touches);
    virtual void touchesMoved(const QList<Touch>& touches);
    virtual void touchesEnded(const QList<Touch>& touches);
    virtual void touchesCancelled(const QList<Touch>& touches);

    // The controller whose root view is view.
    [[nodiscard]] static ViewController* forView(const QWidget* view);
    // The controller owning view: that of the view itself or of its nearest ancestor that is
    // a controller's root view.
    [[nodiscard]] static ViewController* owning(const QWidget* view);

    // Installs the app-wide steps (not owned; null removes them).
    static void setHooks(ViewControllerHooks* hooks);

    // Appearance transitions, driven by containers; they forward to the visible children.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Lays the root view out in rect of its parent view (containers call this).
    void layoutView(const QRectF& frame);

    // Whether an unhandled touch reached the base touchesBegan (the view passes it on).
    [[nodiscard]] bool passedTouchOn() const { return m_passedTouch; }
    void clearPassedTouch() { m_passedTouch = false; }

protected:
    // Children that appear and disappear with this controller; containers override.
    [[nodiscard]] virtual QList<ViewController*> appearingChildren() const;
    // Called when a child leaves through removeFromParentViewController.
    virtual void childRemoved(ViewController* child) {}

    // Deletes controller once control returns to the event loop, when by then it is still
    // this container's QObject child and in no container, window or presentation.
    void releaseLater(ViewController* controller);
    // Takes controller as QObject child when it has no parent.
    void adopt(ViewController* controller);
    // Makes child this controller's child (leaving any other parent), without callbacks.
    void attachChild(ViewController* child);
    // Ends the parent link (ownership unchanged), without callbacks.
    void detachChild(ViewController* child);

private:
    friend class Window;
    void finishPresentation(bool animated, const std::function<void()>& completion);
    // What a container does with a controller it let go: deletes it, or, while it is
    // retained, takes it out of its parent controller, QObject parent, window and view tree.
    void releaseNow();
    void letGo();
    // Retained controllers under object (its QObject children, depth first) leave it.
    static void letGoRetainedUnder(QObject* object);

    QPointer<QWidget> m_view;
    QString m_title;
    NavigationItem* m_navigationItem = nullptr;
    TabBarItem* m_tabBarItem = nullptr;
    QPointer<ViewController> m_parentController;
    QList<QPointer<ViewController>> m_children;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<Window> m_window;  // set on a window's root and on presented controllers
    PresentationStyle m_presentationStyle = PresentationStyle::FullScreen;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;
    bool m_loadingView = false;
    bool m_hidesBottomBarWhenPushed = false;
    bool m_underOpaqueBars = false;
    bool m_beingPresented = false;
    bool m_beingDismissed = false;
    bool m_passedTouch = false;
    int m_retainCount = 0;
    bool m_letGo = false;
    bool m_movingToParent = false;
    bool m_movingFromParent = false;
    int m_edges = EdgeAll;
    double m_topGuide = 0;
    double m_bottomGuide = 0;
    bool m_adjustsScrollInsets = true;
    QMarginsF m_additionalSafeArea;
};

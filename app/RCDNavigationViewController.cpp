#include "app/RCDNavigationViewController.h"

#include "platform/ui/kernel/Screen.h"

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/gestures/ScreenEdgePanGesture.h"

#include <mutex>

RCDNavigationViewController::RCDNavigationViewController(ViewController* root, QObject* parent)
    : NavigationController(nullptr, parent)
{
    initialize();
    if (root)
        pushViewController(root, false);
}

void RCDNavigationViewController::initialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        NavigationBar::Appearance& look = NavigationBar::appearance();
        look.titleTextAttributes.font = Fonts::systemFont(19);
        look.titleTextAttributes.color = Qt::black;
        look.tintColor = Qt::black;
        look.barTintColor = Qt::white;
        Screen::main().setStatusBarStyle(Screen::StatusBarStyle::Default);
        Screen::main().setStatusBarHidden(false);
    });
}

void RCDNavigationViewController::viewDidLoad()
{
    NavigationController::viewDidLoad();
    if (ScreenEdgePanGesture* pop = interactivePopGestureRecognizer()) {
        pop->setDelegate(this);
        setDelegate(this);
        pop->setEnabled(true);
    }
    navigationBar()->setBarTintColor(Qt::white);
}

void RCDNavigationViewController::pushViewController(ViewController* controller, bool animated)
{
    if (!controller)
        return;
    if (animated && isViewLoaded())
        if (ScreenEdgePanGesture* pop = interactivePopGestureRecognizer())
            pop->setEnabled(false);
    if (!viewControllers().isEmpty()) {
        auto* button = new Button(ButtonType::Custom);
        button->setObjectName(QStringLiteral("backButton"));
        button->setImage(Images::named(QStringLiteral("return")));
        button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
        button->sizeToFit();
        button->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { backToLastVC(); }, this);
        controller->navigationItem()->setLeftBarButtonItem(new BarButtonItem(button));
        controller->setHidesBottomBarWhenPushed(true);
    }
    NavigationController::pushViewController(controller, animated);
}

void RCDNavigationViewController::backToLastVC()
{
    popViewController(true);
}

ViewController* RCDNavigationViewController::popViewController(bool animated)
{
    // The QR scanner hides the bar; leaving any screen of its stack brings the bar back.
    for (ViewController* child : viewControllers()) {
        if (child && child->inherits("BRScanningViewController")) {
            setNavigationBarHidden(false, false);
            break;
        }
    }
    return NavigationController::popViewController(animated);
}

QList<ViewController*> RCDNavigationViewController::popToRootViewController(bool animated)
{
    if (animated)
        if (ScreenEdgePanGesture* pop = interactivePopGestureRecognizer())
            pop->setEnabled(false);
    return NavigationController::popToRootViewController(animated);
}

QList<ViewController*> RCDNavigationViewController::popToViewController(ViewController* controller, bool animated)
{
    if (ScreenEdgePanGesture* pop = interactivePopGestureRecognizer())
        pop->setEnabled(false);
    return NavigationController::popToViewController(controller, animated);
}

void RCDNavigationViewController::didShowViewController(NavigationController&, ViewController*, bool)
{
    if (ScreenEdgePanGesture* pop = interactivePopGestureRecognizer())
        pop->setEnabled(true);
}

bool RCDNavigationViewController::gestureShouldBegin(GestureRecognizer& gesture)
{
    if (&gesture != interactivePopGestureRecognizer())
        return false;
    return viewControllers().size() >= 2 && visibleViewController() == topViewController();
}

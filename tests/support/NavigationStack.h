#pragma once

// The app's navigation stack in the key window, as the screen tests set it up.

#include "UiDriver.h"

#include "TestSupport.h"

#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"

#include <functional>
#include <tuple>

namespace testsupport {

// root at the bottom of the app's navigation controller, shown in the key window.
inline RCDNavigationViewController* showInNavigation(ViewController* root)
{
    auto* navigation = new RCDNavigationViewController(root);
    showInWindow(navigation);
    settle();
    return navigation;
}

// A plain base screen (titled title, when given) at the bottom of the app's navigation
// controller in a new key window: the screen, the controller and the window.
inline std::tuple<BaseViewController*, RCDNavigationViewController*, Window*> showBaseStack(const QString& title = {})
{
    auto* root = new BaseViewController;
    if (!title.isEmpty())
        root->setTitle(title);
    auto* navigation = new RCDNavigationViewController(root);
    Window* window = showInWindow(navigation);
    settle();
    return {root, navigation, window};
}

// pushed without animation over a plain base screen, shown in the key window.
inline RCDNavigationViewController* showPushed(ViewController* pushed)
{
    RCDNavigationViewController* navigation = showInNavigation(new BaseViewController);
    navigation->pushViewController(pushed, false);
    settle();
    return navigation;
}

// The top screen of the stack navigation gives (asked anew each time) once it is a T and no
// transition runs, waiting up to ms, then the stack settled; nullptr when none came.
template <class T>
T* waitForTopOf(const std::function<NavigationController*()>& navigation, int ms = 10000)
{
    T* top = nullptr;
    waitUntil([&] {
        NavigationController* nav = navigation();
        top = nav ? dynamic_cast<T*>(nav->topViewController()) : nullptr;
        return top != nullptr && !nav->isTransitioning();
    }, ms);
    settle();
    return top;
}

}  // namespace testsupport

#pragma once

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"

// Whether a screen that pops itself after a reply still has itself to pop.
namespace ScreenStack {

// False once the screen's navigation controller no longer lists it: its pop is under way (the
// screen stays the controller's child until the animation ends) or done, and popping again would
// take the screen below it. A screen in no navigation controller leaves by dismissal.
[[nodiscard]] inline bool holds(const ViewController* screen)
{
    if (!screen)
        return false;
    const NavigationController* navigation = screen->navigationController();
    return !navigation || navigation->viewControllers().contains(const_cast<ViewController*>(screen));
}

}  // namespace ScreenStack

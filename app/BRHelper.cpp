/*
 * Keeps the launch count in the user defaults and replaces the root controller of the app's
 * window. Each switch queues a block on the main queue that builds its controllers and hands them
 * to setRoot, which also shows the window. The shared helper keeps track of the current drawer
 * shell, whose centre controller it owns.
 */
#include "app/BRHelper.h"

#include "app/AppDelegate.h"
#include "app/BRSideViewController.h"
#include "app/BRleftSideViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOTabBarController.h"
#include "conversations/TOMessageViewController.h"
#include "login/RCDLoginViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Window.h"

namespace {

void setRoot(ViewController* root)
{
    Window* window = AppDelegate::sharedInstance().ensureWindow();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
}

}  // namespace

BRHelper& BRHelper::sharedManager()
{
    // Never deleted, so the centre controller it owns is not torn down during static destruction
    // at exit.
    static BRHelper* helper = new BRHelper;
    return *helper;
}

void BRHelper::recordAppOpenTimes()
{
    UserDefaults& defaults = UserDefaults::standard();
    // A missing counter reads as 0, so the first launch stores 1.
    const qint64 times = defaults.integerForKey(QString::fromLatin1(kOpenTimes));
    defaults.setInteger(times + 1, QString::fromLatin1(kOpenTimes));
    defaults.synchronize();
}

qint64 BRHelper::appOpenTimes()
{
    return UserDefaults::standard().integerForKey(QString::fromLatin1(kOpenTimes));
}

void BRHelper::goToLoginPage()
{
    Dispatch::asyncMain([] { setRoot(new RCDNavigationViewController(new RCDLoginViewController)); });
}

void BRHelper::goToSideBarPage()
{
    sharedManager().goSideMenu();
}

void BRHelper::goToTabbarPage()
{
    Dispatch::asyncMain([] { setRoot(new RCDNavigationViewController(new TOTabBarController)); });
}

void BRHelper::goSideMenu()
{
    Dispatch::asyncMain([this] {
        auto* left = new BRleftSideViewController;
        // Deletion is deferred because the old centre may still be on screen until setRoot below
        // replaces the shell.
        if (m_centerVc)
            m_centerVc->deleteLater();
        m_centerVc = new RCDNavigationViewController(new TOMessageViewController, this);
        auto* side = new BRSideViewController(m_centerVc, left);
        side->setShowsShadow(false);
        side->setAnimationVelocity(1200);
        side->setMaximumLeftDrawerWidth(280);
        side->setOpenDrawerGestureModeMask(DrawerController::OpenAll);
        side->setCloseDrawerGestureModeMask(DrawerController::CloseAll);
        // Set before the switch, so sideController() already gives the new drawer while setRoot
        // runs.
        m_sideController = side;
        setRoot(side);
    });
}

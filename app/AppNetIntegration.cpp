#include "app/AppNetIntegration.h"

#include "app/AppDelegate.h"
#include "app/BRHelper.h"
#include "platform/ui/controllers/NavigationController.h"
#include "app/TOShowLoding.h"
#include "login/RCDLoginViewController.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/UserNotificationCenter.h"
#include "platform/ui/kernel/Window.h"

void AppNetIntegration::showLoading()
{
    TOShowLoding::sharedInstance().showLoading();
}

void AppNetIntegration::hideLoading()
{
    TOShowLoding::sharedInstance().hideLoadingIndicators();
}

void AppNetIntegration::showText(const QString& text)
{
    TOShowLoding::sharedInstance().showText(text);
}

void AppNetIntegration::goToLoginPage()
{
    BRHelper::goToLoginPage();
}

void AppNetIntegration::showLoginScreen()
{
    // The forced re-login's page sits in a plain navigation controller, not the app's own.
    Window* window = AppDelegate::sharedInstance().ensureWindow();
    window->setRootViewController(new NavigationController(new RCDLoginViewController));
    if (!window->isVisible())
        window->makeKeyAndVisible();
}

void AppNetIntegration::setApplicationBadge(int number)
{
    UserNotificationCenter::current().setApplicationIconBadgeNumber(number);
}

void AppNetIntegration::setPushServiceBadge(int number)
{
    PushService::sharedInstance().setBadge(number);
}

void AppNetIntegration::deletePushAlias(int sequence)
{
    PushService::sharedInstance().deleteAlias({}, sequence);
}

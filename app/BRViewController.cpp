#include "app/BRViewController.h"

#include "app/AppDelegate.h"
#include "app/BRHelper.h"
#include "app/BRLanguageUtil.h"
#include "app/NewFeatureView.h"
#include "app/TOShowLoding.h"
#include "app/TOTabBarController.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"

#include <QPointer>

BRViewController::BRViewController(QObject* parent) : ViewController(parent) {}

void BRViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The launch picture stays while the decision runs. It is decoded once the decision
    // has been taken (the automatic login's request is then under way) and only while this
    // screen is still the root: a switch to the login page at once never needs it.
    auto* launch = new ImageView(QImage(), view());
    launch->setObjectName(QStringLiteral("launchImage"));
    launch->setContentMode(ContentMode::ScaleAspectFill);
    Geometry::setFrame(launch, QRectF(QPointF(0, 0), Screen::bounds().size()));
    Geometry::setBackgroundColor(view(), Qt::white);
    QPointer<BRViewController> self(this);
    QPointer<ImageView> picture(launch);
    Dispatch::asyncMain([self, picture] {
        Window* window = self ? Window::keyWindow() : nullptr;
        if (picture && window && window->rootViewController() == self.data())
            picture->setImage(Images::named(QStringLiteral("LaunchImage")));
    });

    if (BRHelper::appOpenTimes() == 1) {
        auto* guide = new NewFeatureView(QRectF(QPointF(0, 0), Screen::bounds().size()), view());
        guide->show();
        return;
    }
    UserDefaults& defaults = UserDefaults::standard();
    const QString phone = defaults.stringForKey(QStringLiteral("USERLogin_phoneNumber"));
    const QString password = defaults.stringForKey(QStringLiteral("USERLogin_phonePwd"));
    if (phone.isEmpty() || password.isEmpty()) {
        BRHelper::goToLoginPage();
        return;
    }
    login(phone, password);
}

void BRViewController::login(const QString& phone, const QString& password)
{
    UserDefaults::standard().removeObjectForKey(QStringLiteral("UserCookies"));
    TOAboutLoginManager::loginWithMobile(phone, password, [](int result, const QVariant& data) {
        if (result != 1) {
            // Silently, refusal or failure alike: the remembered fields stay, the login page
            // shows the phone number, and the next launch tries again. Only a certificate the
            // app does not trust is told: an intercepting server must not pass for a busy one.
            BRHelper::goToLoginPage();
            if (TOAboutLoginManager::isUntrustedCertificate(data))
                TOShowLoding::sharedInstance().showText(TOAboutLoginManager::untrustedCertificateText());
            return;
        }
        TOSocketManager::sharedInstance().connect();
        const QVariant myInfo = data.toMap().value(QStringLiteral("myInfo"));
        const QString mobile = myInfo.typeId() == QMetaType::QVariantMap
                                   ? Values::string(myInfo.toMap().value(QStringLiteral("mobile")))
                                   : QString();
        Dispatch::asyncMain([mobile] { chooseShell(mobile); });
    });
}

void BRViewController::chooseShell(const QString& mobile)
{
    NavigationBar::appearance().translucent = false;
    if (BRLanguageUtil::isTabShellLanguage(BRLanguageUtil::appLanguage())) {
        if (mobile.isEmpty()) {
            BRHelper::goToLoginPage();
            return;
        }
        NavigationBar::appearance().translucent = false;
        Window* window = AppDelegate::sharedInstance().ensureWindow();
        window->setRootViewController(new TOTabBarController);
        if (!window->isVisible())
            window->makeKeyAndVisible();
        return;
    }
    if (mobile.isEmpty())
        BRHelper::goToLoginPage();
    else
        BRHelper::goToSideBarPage();
}

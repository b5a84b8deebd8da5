#pragma once

#include "ScreenMessages.h"
#include "ServerSuite.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/AppNetIntegration.h"
#include "app/BRHelper.h"
#include "app/BRSideViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOShowLoding.h"
#include "login/RCDLoginViewController.h"
#include "net/NetIntegration.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/kernel/Window.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace loginscreen {

// The local server for a suite (reset before every test) and a login screen in the app's
// navigation controller in the window.
class LoginScreenTestBase : public testsupport::ServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        setVersionReply(QJsonObject{{"isNew", 1}, {"isForce", 0}, {"content", ""}, {"downloadAddress", ""}});
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        NetIntegration::install(std::make_unique<AppNetIntegration>());
        RCDLoginViewController::setTerminateHandler([this](int status) { terminated.append(status); });
        RCDLoginViewController::setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }

    void TearDown() override
    {
        TOSocketManager::sharedInstance().disconnect();
        testsupport::pump(30);
        RCDLoginViewController::setTerminateHandler({});
        RCDLoginViewController::setUrlOpener({});
        NetIntegration::install(nullptr);
    }

    // A new login screen as the root of a new app navigation controller in the app's
    // window (where the root switches of the app go).
    RCDLoginViewController* showLoginScreen()
    {
        auto* screen = new RCDLoginViewController;
        navigation = new RCDNavigationViewController(screen);
        window = AppDelegate::sharedInstance().ensureWindow();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        testsupport::settle();
        login = screen;
        return screen;
    }

    static void type(TextField* field, const QString& text)
    {
        ASSERT_TRUE(field);
        field->replaceRange(0, int(field->text().size()), text);
    }

    // Texts of the toasts and HUDs now up in the key window.
    static QStringList messages() { return testsupport::screenMessages(); }
    static bool waitForMessage(const QString& text, int ms = 10000) { return testsupport::waitForScreenMessage(text, ms); }

    // The window's root after posted root switches ran.
    static ViewController* windowRoot()
    {
        testsupport::pump(50);
        Window* key = Window::keyWindow();
        return key ? key->rootViewController() : nullptr;
    }

    // Sets the version service's answer.
    static void setVersionReply(const QJsonObject& reply)
    {
        ASSERT_FALSE(s_server->control("POST", "version", reply).isUndefined());
    }

    QPointer<RCDLoginViewController> login;
    QPointer<RCDNavigationViewController> navigation;
    Window* window = nullptr;
    QList<int> terminated;
    QList<QUrl> opened;
};

}  // namespace loginscreen

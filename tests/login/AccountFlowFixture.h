#pragma once

#include "NavigationStack.h"
#include "ScreenMessages.h"
#include "ServerSuite.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/BRHelper.h"
#include "app/BRSideViewController.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOShowLoding.h"
#include "app/TOShowMessage.h"
#include "net/NetIntegration.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/kernel/Window.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace accountflow {

// The session layer's way to the screens, as the app wires it: toasts, the loading
// indicator and the login page after a logout.
class ScreensIntegration final : public testsupport::ToastIntegration {
public:
    void goToLoginPage() override
    {
        ++loginPages;
        BRHelper::goToLoginPage();
    }
    static inline int loginPages = 0;
};

// Screens of the account flows against the local server: one server a suite, reset before
// every test, a root screen in the app's navigation controller in a window.
class AccountFlowTest : public testsupport::ServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        ScreensIntegration::loginPages = 0;
        NetIntegration::install(std::make_unique<ScreensIntegration>());
        std::tie(root, navigation, window) = testsupport::showBaseStack(QStringLiteral("root"));
    }

    void TearDown() override
    {
        testsupport::endSignedInSession();
    }

    void push(ViewController* screen)
    {
        navigation->pushViewController(screen, true);
        testsupport::settle();
    }

    static void type(TextField* field, const QString& text)
    {
        ASSERT_TRUE(field);
        field->replaceRange(0, int(field->text().size()), text);
    }

    // Texts of the toasts, notices and HUDs now up in the key window.
    static QStringList messages() { return testsupport::screenMessages(); }
    static bool waitForMessage(const QString& text, int ms = 10000) { return testsupport::waitForScreenMessage(text, ms); }
    static void clearMessages() { testsupport::clearScreenMessages(); }

    // The SMS code the server issued for the phone.
    static QString smsCode(const QString& phone)
    {
        return s_server->control("GET", "smscode", QJsonObject{{"phone", phone}}).toObject().value("code").toString();
    }
    // A user of the server's state.
    static QJsonObject serverUser(int id)
    {
        for (const QJsonValue& user : s_server->control("GET", "state").toObject().value("users").toArray())
            if (user.toObject().value("id").toInt() == id)
                return user.toObject();
        return {};
    }

    // The window's root after posted root switches ran.
    static ViewController* windowRoot()
    {
        testsupport::pump(50);
        Window* key = Window::keyWindow();
        return key ? key->rootViewController() : nullptr;
    }

    // A screen of type T that is the root of a window, or the top of a window's root stack
    // (root switches may install their own window).
    template <class T>
    static T* shownRoot(QObject* notIn = nullptr)
    {
        testsupport::pump(20);
        for (Window* w : Window::windows()) {
            ViewController* r = w->rootViewController();
            if (!r || r == notIn)
                continue;
            if (auto* t = dynamic_cast<T*>(r))
                return t;
            if (auto* stack = dynamic_cast<NavigationController*>(r))
                if (auto* t = dynamic_cast<T*>(stack->topViewController()))
                    return t;
        }
        return nullptr;
    }

    BaseViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
    Window* window = nullptr;
};

}  // namespace accountflow

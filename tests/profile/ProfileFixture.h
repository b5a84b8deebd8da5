#pragma once

#include "NavigationStack.h"
#include "ScreenMessages.h"
#include "ServerSuite.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/BRHelper.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOShowLoding.h"
#include "app/TOTabBarController.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/Label.h"
#include "profile/TOMyViewController.h"

#include <QApplication>
#include <QEvent>
#include <QJsonArray>
#include <QPointer>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace profiletest {

// Every label text shown since the last clearMessages(): a toast is seen even when a busy
// machine lets it come and go between two looks at the screen.
class ShownTexts final : public QObject {
public:
    static ShownTexts& instance()
    {
        static ShownTexts* recorder = [] {
            auto* r = new ShownTexts;
            qApp->installEventFilter(r);
            return r;
        }();
        return *recorder;
    }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* label = qobject_cast<Label*>(watched); label && !label->text().isEmpty())
                texts << label->text();
        return false;
    }
};

// Texts of the toasts, HUDs and labels now up in the key window.
inline QStringList messages()
{
    return testsupport::screenMessages();
}

inline bool waitForMessage(const QString& text, int ms = 10000)
{
    ShownTexts::instance();
    return testsupport::waitUntil(
        [&] { return ShownTexts::instance().texts.contains(text) || messages().contains(text); }, ms);
}

inline void clearMessages()
{
    ShownTexts::instance().texts.clear();
    testsupport::clearScreenMessages();
}

// The app signed in as demo01 on its tab shell, on the Me tab, against the local server.
class ProfileScreensTest : public testsupport::ServerSuite {
protected:
    void startApp(const QString& language)
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        ShownTexts::instance().texts.clear();
        AppDelegate::installIntegrations();
        UserDefaults::standard().setString(language, QStringLiteral("appLanguage"));
        const auto outcome = signIn(QStringLiteral("13800000001"));
        ASSERT_TRUE(outcome && outcome->result == 1);
        // The tab shell as the window's root, so each tab's own bar shows.
        auto* tabs = new TOTabBarController;
        testsupport::showInWindow(tabs);
        testsupport::settle();
        tabs->setSelectedIndex(3);
        testsupport::settle();
        // Each tab has its own navigation stack.
        auto* tabNavigation = qobject_cast<NavigationController*>(tabs->selectedViewController());
        ASSERT_TRUE(tabNavigation);
        me = dynamic_cast<TOMyViewController*>(tabNavigation->topViewController());
        ASSERT_TRUE(me);
        ASSERT_TRUE(me->tableView());
    }

    void TearDown() override
    {
        TOSocketManager::sharedInstance().disconnect();
        clearMessages();
        testsupport::pump(30);
    }

    static NavigationController* rootNavigation()
    {
        Window* window = AppDelegate::sharedInstance().window();
        return window ? qobject_cast<NavigationController*>(window->rootViewController()) : nullptr;
    }

    // The Me tab's navigation stack.
    NavigationController* navigation() const { return me ? me->navigationController() : rootNavigation(); }

    template <class T>
    T* waitForTop()
    {
        return testsupport::waitForTopOf<T>([this] { return navigation(); });
    }

    void back()
    {
        navigation()->popViewController(false);
        testsupport::settle();
    }

    static bool chooseAlert(ViewController* screen, const QString& title)
    {
        return testsupport::chooseAlertAction(screen, title);
    }

    // The user record the server holds.
    static QJsonObject serverUser(qint64 id)
    {
        const QJsonArray users = s_server->control("GET", "state").toObject().value("users").toArray();
        for (const QJsonValue& u : users)
            if (u.toObject().value("id").toInteger() == id)
                return u.toObject();
        return {};
    }

    QPointer<TOMyViewController> me;
};

}  // namespace profiletest

#pragma once

// Two demo users with pay passwords, coins and change on the devserver, the first signed in,
// and an untitled screen at the bottom of a navigation stack in the key window, in Chinese:
// the base of the fixtures of the red packet and payment screen tests.

#include "NavigationStack.h"
#include "ScreenMessages.h"
#include "ServerSuite.h"
#include "TestSupport.h"

#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/StringMd5.h"
#include "app/TOShowLoding.h"
#include "net/NetIntegration.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Window.h"
#include "redpackets/TOSendSingleRedPacketViewController.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class PaymentSuite : public testsupport::ServerSuite {
protected:
    // After the server's reset: Chinese texts, the toasts' integration, and 10001 and 10002 with
    // pay passwords 123456 and 654321, 10001 with coins, both with change.
    static void seedUsers()
    {
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        NetIntegration::install(std::make_unique<testsupport::ToastIntegration>());
        control("state", QJsonObject{{"users", QJsonObject{{"10001", QJsonObject{{"payPassword", md5hex("123456")}}},
                                                           {"10002", QJsonObject{{"payPassword", md5hex("654321")}}}}},
                                     {"coins", QJsonObject{{"10001", QJsonObject{{"ub", 100}, {"tb", 5}}}}},
                                     {"change", QJsonObject{{"10001", "100"}, {"10002", "10"}}}});
    }

    // Once signed in: the navigation stack in the key window.
    void showStack()
    {
        // The bottom screen stays untitled: screens drawn over it show no stray title.
        std::tie(root, navigation, window) = testsupport::showBaseStack();
    }

    void TearDown() override
    {
        testsupport::endSignedInSession();
    }

    static QString md5hex(const char* digits) { return StringMd5::md5(QString::fromUtf8(digits)); }
    static QJsonValue control(const char* path, const QJsonObject& body) { return s_server->control("POST", path, body); }

    // Signs in and marks the pay password as set (or, with payPassword false, as missing), in
    // the login's state and in the profile the login screen keeps for the current user.
    static bool as(const QString& mobile, bool payPassword = true)
    {
        const auto outcome = signIn(mobile);
        const QString marker = payPassword ? QStringLiteral("1") : QString();
        UserDefaults::standard().setObject(marker, QStringLiteral("payInfo"));
        QVariantMap me = UserDefaults::standard().dictionaryForKey(QStringLiteral("userInfo"));
        me.insert(QStringLiteral("payInfo"), marker);
        UserDefaults::standard().setObject(me, QStringLiteral("myInfo"));
        return outcome && outcome->result == 1;
    }

    void push(ViewController* screen)
    {
        navigation->pushViewController(screen, true);
        testsupport::settle();
    }

    // The single red-packet form to 10002 with 100 U币 and 5 通币, pushed; its content goes to content.
    TOSendSingleRedPacketViewController* openSinglePacket(std::optional<QString>* content)
    {
        auto* screen = new TOSendSingleRedPacketViewController;
        screen->setPreaToId(QStringLiteral("10002"));
        screen->setUBi(QStringLiteral("100"));
        screen->setTongBi(QStringLiteral("5"));
        screen->returnRedPacket([content](const QString& text) { *content = text; });
        push(screen);
        return screen;
    }

    template <class T>
    T* top()
    {
        testsupport::settle();
        return dynamic_cast<T*>(navigation->topViewController());
    }

    BaseViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
    Window* window = nullptr;
};

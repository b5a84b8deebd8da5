#pragma once

#include "NavigationStack.h"
#include "ScreenMessages.h"
#include "ServerSuite.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOShowLoding.h"
#include "net/NetIntegration.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/InAppPurchase.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/kernel/Window.h"
#include "wallet/YQInAppPurchaseTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace wallettest {

using ScreensIntegration = testsupport::ToastIntegration;

// Texts of the toasts, HUDs and labels now up in the key window.
inline QStringList messages()
{
    return testsupport::screenMessages(true);
}

inline bool waitForMessage(const QString& text, int ms = 10000)
{
    return testsupport::waitUntil([&] { return messages().contains(text); }, ms);
}

inline void clearMessages()
{
    testsupport::clearScreenMessages();
}

inline void type(TextField* field, const QString& text)
{
    ASSERT_TRUE(field);
    field->replaceRange(0, int(field->text().size()), text);
}

// A store receipt holding the purchases (product id, transaction id), written where the
// platform keeps it.
inline void writeReceipt(const QList<QPair<QString, QString>>& purchases)
{
    QJsonArray inApp;
    for (const auto& [product, transaction] : purchases)
        inApp.append(QJsonObject{{"product_id", product}, {"transaction_id", transaction}});
    const QString path = PaymentQueue::appStoreReceiptPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"in_app", inApp}}).toJson(QJsonDocument::Compact));
}

inline PaymentTransaction purchased(const QString& product, const QString& transaction,
                                    PaymentTransactionState state = PaymentTransactionState::Purchased)
{
    PaymentTransaction t;
    t.productIdentifier = product;
    t.transactionIdentifier = transaction;
    t.transactionState = state;
    return t;
}

// Screens of the wallet against the local server: one server a suite, reset before every
// test, a signed-in demo user, a root screen in the app's navigation controller.
class WalletTest : public testsupport::ServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        NetIntegration::install(std::make_unique<ScreensIntegration>());
        PaymentQueue::defaultQueue().reset();
        YQInAppPurchaseTool::defaultTool().reset();
        const auto outcome = signIn(QStringLiteral("13800000001"));
        ASSERT_TRUE(outcome && outcome->result == 1);
        // The bottom screen stays untitled: screens drawn over it show no stray title.
        std::tie(root, navigation, window) = testsupport::showBaseStack();
    }

    void TearDown() override
    {
        TOSocketManager::sharedInstance().disconnect();
        YQInAppPurchaseTool::defaultTool().reset();
        PaymentQueue::defaultQueue().reset();
        testsupport::pump(30);
        NetIntegration::install(nullptr);
    }

    void push(ViewController* screen)
    {
        navigation->pushViewController(screen, true);
        testsupport::settle();
    }

    template <class T>
    T* waitForTop()
    {
        return testsupport::waitForTopOf<T>([this] { return navigation; });
    }

    static QString smsCode(const QString& phone)
    {
        return s_server->control("GET", "smscode", QJsonObject{{"phone", phone}}).toObject().value("code").toString();
    }

    // The server's answer to a pay-password check for the signed-in user.
    static int validatePayPwd(const QString& pwd);
    // The signed-in user's coin balances on the server (U币, 通币).
    static QPair<int, int> serverCoins();

    BaseViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
    Window* window = nullptr;
};

}  // namespace wallettest

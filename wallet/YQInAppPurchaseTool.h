#pragma once

#include "platform/sdk/InAppPurchase.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What the top-up screen hears from the tool. Every method does nothing unless overridden.
class YQInAppPurchaseToolDelegate {
public:
    virtual ~YQInAppPurchaseToolDelegate() = default;
    // The store could not be asked for products (no store, no network).
    virtual void IAPToolSysWrong() {}
    virtual void IAPToolGotProducts(const QList<StoreProduct>& products) {}
    // info: the credit reply object, or empty when none came back.
    virtual void IAPToolBoughtProductSuccessedWithProductID(const QString& productID, const QVariantMap& info,
                                                            const StoreProduct& product) {}
    virtual void IAPToolCanceldWithProductID(const QString& productID) {}
    virtual void IAPToolBeginCheckingdWithProductID(const QString& productID) {}
    virtual void IAPToolCheckRedundantWithProductID(const QString& productID) {}
    virtual void IAPToolCheckFailedWithProductID(const QString& productID, const QVariantMap& info) {}
    virtual void IAPToolRestoredProductID(const QString& productID) {}
};

// Coin top-ups through the platform's in-app purchase: fetches the products of a list of
// identifiers, starts purchases and has every purchased transaction credited by the partner
// (BRMyWalletManager) with the store receipt and a signature made with the setting
// "wallet/iapSignKey" (never logged).
//
// A purchased transaction is finished only after a definite answer of the credit call (any
// reply object, success or refusal). After a transport failure, an unreadable reply, or when
// the receipt, the price or the account is missing, it stays in the queue and comes again;
// it is then sent with the same order number, so the partner credits it once. Order numbers
// of unfinished transactions are kept in the user default "YQInAppPurchasePendingOrders"; a
// transaction delivered again while its credit runs goes out again under the same order number.
// Main thread only; the one tool lives for the process.
class YQInAppPurchaseTool final : public QObject, public ProductsRequestDelegate, public PaymentTransactionObserver {
    Q_OBJECT
public:
    static YQInAppPurchaseTool& defaultTool();

    void setup();
    void requestProductsWithProductArray(const QStringList& products);
    // Adds a payment for a product of productDict; false (nothing added) for an unknown one.
    bool buyProduct(const QString& productIdentifier);
    void restorePurchase();
    // Credits one purchase of the product without a store transaction to finish.
    void verifyPruchaseWithID(const QString& productIdentifier);

    // The delegate is held weakly: delegateObject is the QObject it lives in.
    void setDelegate(YQInAppPurchaseToolDelegate* delegate, QObject* delegateObject);
    [[nodiscard]] YQInAppPurchaseToolDelegate* delegate() const;
    [[nodiscard]] bool CheckAfterPay() const { return m_checkAfterPay; }
    void setCheckAfterPay(bool check) { m_checkAfterPay = check; }
    [[nodiscard]] QMap<QString, StoreProduct> productDict() const { return m_productDict; }
    void setProductDict(const QMap<QString, StoreProduct>& dict) { m_productDict = dict; }
    // Why the last product request failed (empty after a success).
    [[nodiscard]] QString lastError() const { return m_lastError; }

    // The price the credit sends for a product: the store's, else the coin count the product id
    // names ("100059" → "59"); empty when neither is known.
    [[nodiscard]] QString priceOfProduct(const QString& productIdentifier) const;
    // The signed recharge text and its sign (upper-case MD5).
    [[nodiscard]] static QString signedRechargeText(const QString& account, const QString& price,
                                                    const QString& orderNo, const QString& tag,
                                                    const QString& timeStamp, const QString& key);
    [[nodiscard]] static QString signOf(const QString& signedText);

    // ProductsRequestDelegate
    void productsRequestDidReceiveResponse(ProductsRequest& request, const QList<StoreProduct>& products,
                                           const QStringList& invalidIdentifiers) override;
    void productsRequestDidFailWithError(ProductsRequest& request, const QString& error) override;
    // PaymentTransactionObserver
    void paymentQueueUpdatedTransactions(const QList<PaymentTransaction>& transactions) override;

    static const QString kPendingOrdersKey;

    // Forgets products, delegate and requests in flight (tests).
    void reset();

private:
    YQInAppPurchaseTool() = default;
    void verify(const QString& productIdentifier, const QString& transactionIdentifier);
    void reportBought(const QString& productIdentifier, const QVariantMap& info);
    [[nodiscard]] QString orderNumberFor(const QString& transactionIdentifier);
    void forgetOrder(const QString& transactionIdentifier);

    QMap<QString, StoreProduct> m_productDict;
    bool m_checkAfterPay = false;
    bool m_setUp = false;
    YQInAppPurchaseToolDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    QString m_lastError;
    int m_generation = 0;
};

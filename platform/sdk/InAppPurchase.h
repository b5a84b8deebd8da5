#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

// The platform's in-app purchase service: product requests, the default payment queue with
// its transaction observers, and the location of the app's store receipt.
//
// No app store is reachable on this platform: every product request fails with a clear error
// (`kNoStoreError`), and a payment added to the queue is kept but never turns into a
// transaction. Transactions reach the observers only through deliverTransactions(), which
// tests (and a developer menu) use to play the store's part. A transaction stays in the
// queue until finishTransaction(); redeliverUnfinished() hands the unfinished ones to the
// observers again, as the store does when the app starts the next time.

// A store product: identifier, localised title and price (plain decimal text, "6", "30").
struct StoreProduct {
    QString productIdentifier;
    QString localizedTitle;
    QString price;
};

enum class PaymentTransactionState { Purchasing, Purchased, Failed, Restored, Deferred };

struct PaymentTransaction {
    QString transactionIdentifier;
    QString productIdentifier;
    PaymentTransactionState transactionState = PaymentTransactionState::Purchasing;
    QString error;  // why a failed transaction failed
};

class ProductsRequest;

class ProductsRequestDelegate {
public:
    virtual ~ProductsRequestDelegate() = default;
    // products: the store's products for the identifiers it knows; invalid: the others.
    virtual void productsRequestDidReceiveResponse(ProductsRequest& request, const QList<StoreProduct>& products,
                                                   const QStringList& invalidIdentifiers) = 0;
    virtual void productsRequestDidFailWithError(ProductsRequest& request, const QString& error) = 0;
};

// One request for the products of a set of identifiers. It keeps itself alive until it has
// answered (on the main queue, after start()), then deletes itself.
class ProductsRequest final : public QObject {
    Q_OBJECT
public:
    explicit ProductsRequest(const QSet<QString>& productIdentifiers);
    void setDelegate(ProductsRequestDelegate* delegate, QObject* delegateObject);
    [[nodiscard]] QSet<QString> productIdentifiers() const { return m_identifiers; }
    void start();
    void cancel();

private:
    QSet<QString> m_identifiers;
    ProductsRequestDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_started = false;
};

class PaymentTransactionObserver {
public:
    virtual ~PaymentTransactionObserver() = default;
    virtual void paymentQueueUpdatedTransactions(const QList<PaymentTransaction>& transactions) = 0;
};

class PaymentQueue final : public QObject {
    Q_OBJECT
public:
    static PaymentQueue& defaultQueue();

    static const QString kNoStoreError;

    // Observers are not owned; an observer removes itself before it goes away. A new observer
    // gets the unfinished transactions soon after (on the main queue).
    void addTransactionObserver(PaymentTransactionObserver* observer);
    void removeTransactionObserver(PaymentTransactionObserver* observer);
    [[nodiscard]] bool hasObserver(PaymentTransactionObserver* observer) const { return m_observers.contains(observer); }

    // Keeps the payment (see payments()); no transaction comes of it on this platform.
    void addPayment(const QString& productIdentifier);
    [[nodiscard]] QStringList payments() const { return m_payments; }
    // Nothing was bought here, so nothing is restored.
    void restoreCompletedTransactions() {}

    void finishTransaction(const PaymentTransaction& transaction);
    // Transactions delivered and not finished yet, in delivery order.
    [[nodiscard]] QList<PaymentTransaction> transactions() const { return m_unfinished; }
    [[nodiscard]] QStringList finishedTransactionIdentifiers() const { return m_finished; }

    // The store's part: hands transactions to every observer now (a transaction already in
    // the queue is replaced by its new state).
    void deliverTransactions(const QList<PaymentTransaction>& transactions);
    void redeliverUnfinished();

    // Where the app's store receipt lives: the setting "iap/receiptPath", else
    // Library/StoreKit/receipt in the sandbox. The file need not exist.
    [[nodiscard]] static QString appStoreReceiptPath();

    // Forgets transactions, payments and observers (tests).
    void reset();

private:
    PaymentQueue() = default;
    QList<PaymentTransactionObserver*> m_observers;
    QList<PaymentTransaction> m_unfinished;
    QStringList m_finished;
    QStringList m_payments;
};

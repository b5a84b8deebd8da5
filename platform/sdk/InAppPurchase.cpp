/*
 * Stands in for an app store: product requests fail, payments are only recorded, and transactions
 * come from whoever calls deliverTransactions. A transaction is held by identifier until
 * finishTransaction removes it, and observers added meanwhile are handed what is still held.
 * Observers are plain pointers, so each must be removed before it is destroyed. Answers to
 * requests and to new observers are posted to the main queue, while deliveries call the observers
 * directly.
 */
#include "platform/sdk/InAppPurchase.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"

#include <QDebug>

const QString PaymentQueue::kNoStoreError = QStringLiteral("no app store on this platform");

ProductsRequest::ProductsRequest(const QSet<QString>& productIdentifiers) : m_identifiers(productIdentifiers) {}

// The delegate is called only while delegateObject is alive, so a null object means no callback at
// all.
void ProductsRequest::setDelegate(ProductsRequestDelegate* delegate, QObject* delegateObject)
{
    m_delegate = delegate;
    m_delegateObject = delegateObject;
}

void ProductsRequest::start()
{
    // A second start is ignored, so the delegate is answered at most once.
    if (m_started)
        return;
    m_started = true;
    QPointer<ProductsRequest> self(this);
    Dispatch::asyncMain([self] {
        if (!self)
            return;
        if (self->m_delegate && self->m_delegateObject)
            self->m_delegate->productsRequestDidFailWithError(*self, PaymentQueue::kNoStoreError);
        self->deleteLater();
    });
}

// After start the posted block still runs, finds no delegate and deletes the request; before start
// no block exists, so the deletion is asked for here.
void ProductsRequest::cancel()
{
    m_delegate = nullptr;
    m_delegateObject = nullptr;
    if (!m_started)
        deleteLater();
}

PaymentQueue& PaymentQueue::defaultQueue()
{
    static auto* queue = new PaymentQueue;
    return *queue;
}

void PaymentQueue::addTransactionObserver(PaymentTransactionObserver* observer)
{
    if (!observer || m_observers.contains(observer))
        return;
    m_observers.append(observer);
    // As on the phone, a new observer is handed the transactions still waiting in the queue.
    if (m_unfinished.isEmpty())
        return;
    Dispatch::asyncMain([this, observer] {
        // The observer may have been removed, or the queue emptied, before this block runs; the
        // raw pointer is used only if it is still registered.
        if (m_observers.contains(observer) && !m_unfinished.isEmpty())
            observer->paymentQueueUpdatedTransactions(m_unfinished);
    });
}

void PaymentQueue::removeTransactionObserver(PaymentTransactionObserver* observer)
{
    m_observers.removeAll(observer);
}

void PaymentQueue::addPayment(const QString& productIdentifier)
{
    m_payments.append(productIdentifier);
    qInfo("in-app purchase: payment for %s kept; %s", qPrintable(productIdentifier), qPrintable(kNoStoreError));
}

void PaymentQueue::finishTransaction(const PaymentTransaction& transaction)
{
    for (qsizetype i = 0; i < m_unfinished.size(); ++i) {
        if (m_unfinished.at(i).transactionIdentifier == transaction.transactionIdentifier) {
            m_unfinished.removeAt(i);
            break;
        }
    }
    // Recorded even when the identifier was not in the queue, so finishing twice lists it twice.
    m_finished.append(transaction.transactionIdentifier);
}

// Transactions are matched by identifier: "t1" delivered as Purchasing and then as Purchased stays
// one entry, in its old place, with the new state. Finished identifiers are not consulted, so
// delivering one again puts it back in the queue.
void PaymentQueue::deliverTransactions(const QList<PaymentTransaction>& transactions)
{
    for (const PaymentTransaction& t : transactions) {
        bool replaced = false;
        for (PaymentTransaction& held : m_unfinished) {
            if (held.transactionIdentifier == t.transactionIdentifier) {
                held = t;
                replaced = true;
            }
        }
        if (!replaced)
            m_unfinished.append(t);
    }
    // Observers may add or remove observers while being called, so the loop runs over a copy. One
    // removed meanwhile is skipped, and one added meanwhile is not part of this round.
    const QList<PaymentTransactionObserver*> observers = m_observers;
    for (PaymentTransactionObserver* observer : observers)
        if (m_observers.contains(observer))
            observer->paymentQueueUpdatedTransactions(transactions);
}

void PaymentQueue::redeliverUnfinished()
{
    if (!m_unfinished.isEmpty())
        deliverTransactions(m_unfinished);
}

QString PaymentQueue::appStoreReceiptPath()
{
    const QString configured = Config::string(QStringLiteral("iap/receiptPath"));
    return configured.isEmpty() ? Sandbox::libraryPath() + QStringLiteral("/StoreKit/receipt") : configured;
}

void PaymentQueue::reset()
{
    // An observer's pending first delivery finds it unregistered after this and does nothing.
    m_observers.clear();
    m_unfinished.clear();
    m_finished.clear();
    m_payments.clear();
}

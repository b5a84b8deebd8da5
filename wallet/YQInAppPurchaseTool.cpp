/*
 * Takes store purchases from product lookup through payment to crediting by the wallet server.
 * Products must be requested first, because buyProduct() accepts only identifiers already in
 * m_productDict. The payment queue then reports each transaction to
 * paymentQueueUpdatedTransactions(), and a purchase goes on to verify(), which sends the receipt
 * with a signed order. The transaction stays open in the queue until the server has answered, and
 * its order number is stored until then, so a later delivery repeats the same order. Results reach
 * the screen through the delegate.
 */
#include "wallet/YQInAppPurchaseTool.h"

#include "app/StringExtension.h"
#include "app/StringMd5.h"
#include "net/TOAccountModel.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/kernel/Window.h"
#include "wallet/BRMyWalletManager.h"

#include <QFile>
#include <QRegularExpression>

// Settings key of the map from transaction identifier to order number, for purchases still waiting
// for an answer.
const QString YQInAppPurchaseTool::kPendingOrdersKey = QStringLiteral("YQInAppPurchasePendingOrders");

namespace {

// The whole receipt file in Base64 without line breaks; empty when it cannot be read.
QString receiptText()
{
    QFile file(PaymentQueue::appStoreReceiptPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return bytes.isEmpty() ? QString() : QString::fromLatin1(bytes.toBase64());
}

void dismissHud()
{
    if (Window* window = Window::keyWindow())
        ProgressHUD::hideAllFor(window, false);
}

}  // namespace

// Created and set up on the first call, then kept for the life of the program, so the observer
// registered with the payment queue stays valid.
YQInAppPurchaseTool& YQInAppPurchaseTool::defaultTool()
{
    static auto* tool = [] {
        auto* t = new YQInAppPurchaseTool;
        t->setup();
        return t;
    }();
    return *tool;
}

// Turns on server checking and starts listening to the queue. m_setUp records this, so that
// reset() can bring back the same state.
void YQInAppPurchaseTool::setup()
{
    m_checkAfterPay = true;
    m_setUp = true;
    PaymentQueue::defaultQueue().addTransactionObserver(this);
}

void YQInAppPurchaseTool::setDelegate(YQInAppPurchaseToolDelegate* delegate, QObject* delegateObject)
{
    m_delegate = delegate;
    m_delegateObject = delegateObject;
}

// Gives the delegate only while m_delegateObject is set; a delegate registered with a null object
// gets no calls.
YQInAppPurchaseToolDelegate* YQInAppPurchaseTool::delegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}

void YQInAppPurchaseTool::requestProductsWithProductArray(const QStringList& products)
{
    // The set drops duplicate identifiers before the request is made.
    auto* request = new ProductsRequest(QSet<QString>(products.cbegin(), products.cend()));
    request->setDelegate(this, this);
    request->start();
}

void YQInAppPurchaseTool::productsRequestDidReceiveResponse(ProductsRequest&, const QList<StoreProduct>& products,
                                                            const QStringList&)
{
    m_lastError.clear();
    QList<StoreProduct> list;
    for (const StoreProduct& product : products) {
        // Products add up over several requests, and a repeated identifier replaces the older
        // entry. buyProduct() and priceOfProduct() read from this map.
        m_productDict.insert(product.productIdentifier, product);
        list.append(product);
    }
    if (auto* d = delegate())
        d->IAPToolGotProducts(list);
}

void YQInAppPurchaseTool::productsRequestDidFailWithError(ProductsRequest&, const QString& error)
{
    m_lastError = error;
    if (auto* d = delegate())
        d->IAPToolSysWrong();
}

// False means the product has not been loaded. True means only that the payment was queued; its
// outcome arrives later in paymentQueueUpdatedTransactions().
bool YQInAppPurchaseTool::buyProduct(const QString& productIdentifier)
{
    if (!m_productDict.contains(productIdentifier))
        return false;
    PaymentQueue::defaultQueue().addPayment(productIdentifier);
    return true;
}

void YQInAppPurchaseTool::restorePurchase()
{
    PaymentQueue::defaultQueue().restoreCompletedTransactions();
}

void YQInAppPurchaseTool::paymentQueueUpdatedTransactions(const QList<PaymentTransaction>& transactions)
{
    PaymentQueue& queue = PaymentQueue::defaultQueue();
    for (const PaymentTransaction& t : transactions) {
        const QString id = t.productIdentifier;
        switch (t.transactionState) {
        case PaymentTransactionState::Purchased:
            // With checking on, the transaction is not finished here but in the reply handler of
            // verify(). With checking off, it is reported with an empty map and finished at once.
            if (m_checkAfterPay) {
                if (auto* d = delegate())
                    d->IAPToolBeginCheckingdWithProductID(id);
                verify(id, t.transactionIdentifier);
            } else {
                reportBought(id, {});
                queue.finishTransaction(t);
            }
            break;
        case PaymentTransactionState::Restored:
            if (auto* d = delegate())
                d->IAPToolRestoredProductID(id);
            queue.finishTransaction(t);
            break;
        case PaymentTransactionState::Failed:
            queue.finishTransaction(t);
            if (auto* d = delegate())
                d->IAPToolCanceldWithProductID(id);
            break;
        case PaymentTransactionState::Purchasing:
            break;
        case PaymentTransactionState::Deferred:
            queue.finishTransaction(t);
            break;
        }
    }
}

// With no transaction identifier, verify() uses a new order number that is not stored, and
// finishes no transaction.
void YQInAppPurchaseTool::verifyPruchaseWithID(const QString& productIdentifier)
{
    verify(productIdentifier, {});
}

// The price loaded from the store comes first. Without one, an identifier of 1 or 2 followed by
// five digits carries the amount itself: "100006" gives "00006" and so "6", while "200000" gives 0
// and so an empty text. An empty result makes verify() stop before sending.
QString YQInAppPurchaseTool::priceOfProduct(const QString& productIdentifier) const
{
    const auto found = m_productDict.constFind(productIdentifier);
    if (found != m_productDict.cend() && !found->price.isEmpty())
        return found->price;
    static const QRegularExpression coinProduct(QStringLiteral("^[12]\\d{5}\\z"));
    if (!coinProduct.match(productIdentifier).hasMatch())
        return {};
    const int count = productIdentifier.mid(1).toInt();
    return count > 0 ? QString::number(count) : QString();
}

// Field order and spelling are part of the signature, so any change here gives a different hash.
// The price fills two fields, so a price of 6 appears as "&coin=6&money=6", and the key comes
// last.
QString YQInAppPurchaseTool::signedRechargeText(const QString& account, const QString& price, const QString& orderNo,
                                                const QString& tag, const QString& timeStamp, const QString& key)
{
    return QStringLiteral("ccount=") + account + QStringLiteral("&coin=") + price + QStringLiteral("&money=") + price +
           QStringLiteral("&order_no=") + orderNo + QStringLiteral("&tag=") + tag + QStringLiteral("&timestamp=") +
           timeStamp + QStringLiteral("&key=") + key;
}

QString YQInAppPurchaseTool::signOf(const QString& signedText)
{
    return StringMd5::md5(signedText).toUpper();
}

// Returns the same number for the same transaction until forgetOrder() removes it. A first call
// stores the new number before returning it, so a purchase delivered again, even after a restart,
// goes out under its earlier order number.
QString YQInAppPurchaseTool::orderNumberFor(const QString& transactionIdentifier)
{
    const QString fresh = StringExtension::createUUID().remove(QLatin1Char('-')).toUpper();
    if (transactionIdentifier.isEmpty())
        return fresh;
    UserDefaults& defaults = UserDefaults::standard();
    QVariantMap orders = defaults.dictionaryForKey(kPendingOrdersKey);
    const QString kept = orders.value(transactionIdentifier).toString();
    if (!kept.isEmpty())
        return kept;
    orders.insert(transactionIdentifier, fresh);
    defaults.setObject(orders, kPendingOrdersKey);
    defaults.synchronize();
    return fresh;
}

void YQInAppPurchaseTool::forgetOrder(const QString& transactionIdentifier)
{
    if (transactionIdentifier.isEmpty())
        return;
    UserDefaults& defaults = UserDefaults::standard();
    QVariantMap orders = defaults.dictionaryForKey(kPendingOrdersKey);
    // Nothing is written back when the transaction had no stored number.
    if (orders.remove(transactionIdentifier) == 0)
        return;
    defaults.setObject(orders, kPendingOrdersKey);
    defaults.synchronize();
}

void YQInAppPurchaseTool::reportBought(const QString& productIdentifier, const QVariantMap& info)
{
    if (auto* d = delegate())
        d->IAPToolBoughtProductSuccessedWithProductID(productIdentifier, info,
                                                      m_productDict.value(productIdentifier));
}

void YQInAppPurchaseTool::verify(const QString& productIdentifier, const QString& transactionIdentifier)
{
    const QString receipt = receiptText();
    dismissHud();
    const QString account = BRMyWalletManager::currentAccount();
    const QString price = priceOfProduct(productIdentifier);
    // Without these the partner could only refuse, and a refusal would finish the purchase:
    // keep it for its next delivery instead.
    if (receipt.isEmpty() || account.isEmpty() || price.isEmpty()) {
        reportBought(productIdentifier, {});
        return;
    }
    const QString orderNo = orderNumberFor(transactionIdentifier);
    // The first digit of the identifier, for example "1" from "100006".
    const QString tag = productIdentifier.left(1);
    const QString timeStamp = StringExtension::getNowTimeTimestamp();
    const QString key = Config::string(QStringLiteral("wallet/iapSignKey"));
    const QString sign = signOf(signedRechargeText(account, price, orderNo, tag, timeStamp, key));

    // The reply may come after a reset(), which raises the counter; the handler compares it with
    // this copy and drops a reply that belongs to the earlier state.
    const int generation = m_generation;
    QPointer<YQInAppPurchaseTool> self(this);
    BRMyWalletManager::sharedManager().rechargeSuccessWithenCodeStr(
        receipt, price, price, orderNo, tag, timeStamp, sign,
        [self, generation, productIdentifier, transactionIdentifier](int code, const QVariant& reply) {
            // The null test must come first, because reading m_generation needs a live object.
            if (!self || generation != self->m_generation)
                return;
            // A code other than -1 counts as an answer, and so does -1 with a map as reply. With
            // -1 and no map, the transaction and its order number are kept for another attempt.
            const bool answered = code != -1 || reply.typeId() == QMetaType::QVariantMap;
            if (answered && !transactionIdentifier.isEmpty()) {
                // The original transaction is not captured, so one is rebuilt from the two
                // identifiers to close it in the queue.
                PaymentTransaction done;
                done.transactionIdentifier = transactionIdentifier;
                done.productIdentifier = productIdentifier;
                done.transactionState = PaymentTransactionState::Purchased;
                PaymentQueue::defaultQueue().finishTransaction(done);
                // The stored number goes only after the transaction is finished; until then
                // another delivery could still need it.
                self->forgetOrder(transactionIdentifier);
            }
            // Reported whether or not an answer came; a reply that is not a map arrives as an
            // empty one.
            self->reportBought(productIdentifier, reply.toMap());
        });
}

// Clears the session's state and makes replies still under way count as outdated. Order numbers in
// the settings are kept, so open purchases can still be repeated under them.
void YQInAppPurchaseTool::reset()
{
    ++m_generation;
    m_productDict.clear();
    m_lastError.clear();
    m_delegate = nullptr;
    m_delegateObject = nullptr;
    // Checking comes back on only if setup() has run, and the observer is registered again under
    // the same condition.
    m_checkAfterPay = m_setUp;
    if (m_setUp)
        PaymentQueue::defaultQueue().addTransactionObserver(this);
}

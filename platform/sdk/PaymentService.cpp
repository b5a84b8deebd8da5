/*
 * Records the return scheme of each order and answers it later on the main queue with a failure
 * status, never with kSucceeded.
 */
#include "platform/sdk/PaymentService.h"

#include "platform/foundation/Dispatch.h"

const QString PaymentService::kSucceeded = QStringLiteral("9000");

PaymentService& PaymentService::defaultService()
{
    static PaymentService service;
    return service;
}

void PaymentService::payOrder(const QString& orderStr, const QString& schemeStr, Callback callback)
{
    m_schemes << schemeStr;
    // Worked out before queueing, so the queued block carries one flag and not the order text.
    // Blank orders, including those of only spaces, get "4001"; others get "4000".
    const bool empty = orderStr.trimmed().isEmpty();
    Dispatch::asyncMain([callback = std::move(callback), empty] {
        if (!callback)
            return;
        callback(QVariantMap{
            {QStringLiteral("resultStatus"), empty ? QStringLiteral("4001") : QStringLiteral("4000")},
            {QStringLiteral("memo"), empty ? QStringLiteral("The order is empty.")
                                           : QStringLiteral("No payment service is available on this device.")},
            {QStringLiteral("result"), QString()}});
    });
}

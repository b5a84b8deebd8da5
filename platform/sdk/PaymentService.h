#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

// Stand-in for the phone's third-party payment SDK: its default service takes a signed order
// text and a return scheme and answers through the callback with a result dictionary
// {"resultStatus", "memo", "result"}; "9000" is a completed payment. No payment provider is
// reachable from this platform, so every order is answered (on the main queue, after the
// current event) with resultStatus "4000" and a memo saying so; nothing is charged. The order
// text is never logged.
class PaymentService final {
public:
    using Callback = std::function<void(const QVariantMap& resultDic)>;

    static PaymentService& defaultService();

    void payOrder(const QString& orderStr, const QString& schemeStr, Callback callback);

    // The status of a completed payment.
    static const QString kSucceeded;
    // The orders handed over so far (tests): their return schemes, in order.
    [[nodiscard]] QStringList schemes() const { return m_schemes; }
    [[nodiscard]] int orderCount() const { return int(m_schemes.size()); }
    void reset() { m_schemes.clear(); }

private:
    PaymentService() = default;

    QStringList m_schemes;
};

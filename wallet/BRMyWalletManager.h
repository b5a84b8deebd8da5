#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// The coin wallet's client of the operator's API: recent records of one coin, one month of one
// coin, and the credit of an in-app purchase at the partner's address. Coin kinds: "1" U币,
// "2" 通币. Values are sent as handed; nothing is checked. Completions run on the main queue.
class BRMyWalletManager final {
public:
    // (code, data): the integer value of the reply's "code" (0 without one, also for a reply that
    // is no JSON) and its "data" member; the credit call hands the whole reply object; a
    // transport failure gives (-1, {}).
    using Completed = std::function<void(int code, const QVariant& data)>;

    static BRMyWalletManager& sharedManager();

    // "/payWA/index" {"sendRedPacketType": type, "lyToken"}.
    void getWalletHistoryWithType(const QString& type, Completed completed);
    // "/payWA/recordList" {"sendPacketType": type, "lyToken", "year", "month", "page" "1",
    // "page_num" "2", "type" "all"}.
    void getWalletHistoryWithTypeYearMonth(const QString& type, const QString& year, const QString& month,
                                           Completed completed);
    // "/Outapi/ApplePay/addCoin.html" with "account" of the current user. A reply that is not a
    // JSON object (unreadable included) calls nothing.
    void rechargeSuccessWithenCodeStr(const QString& receipt, const QString& money, const QString& coin,
                                      const QString& orderNo, const QString& tag, const QString& timeStamp,
                                      const QString& sign, Completed completed);
    // "/wallet/recharge" {"userId", "amount"}: a change top-up notice.
    void rechargeSuccessWithPrice(const QString& amount, Completed completed);
    // "/index.php" {"receipt"}: a receipt check.
    void VerifyTheSignatureEconStr(const QString& receipt, Completed completed);
    // The reduction the five calls share.
    void postDataWithInterfaceName(const QString& path, const QVariantMap& parameters, Completed completed);

    static const QString kAddCoinPath;
    // The signed-in user's account name, as the stored profile ("myInfo") holds it.
    [[nodiscard]] static QString currentAccount();

private:
    BRMyWalletManager() = default;
};

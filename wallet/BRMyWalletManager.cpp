#include "wallet/BRMyWalletManager.h"

#include "app/StringExtension.h"
#include "net/TOAccountModel.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

const QString BRMyWalletManager::kAddCoinPath = QStringLiteral("/Outapi/ApplePay/addCoin.html");

namespace {

QString lyToken()
{
    return UserDefaults::standard().stringForKey(QStringLiteral("lyToken"));
}

}  // namespace

QString BRMyWalletManager::currentAccount()
{
    return TOAccountModel::myself().account;
}

BRMyWalletManager& BRMyWalletManager::sharedManager()
{
    static BRMyWalletManager manager;
    return manager;
}

void BRMyWalletManager::getWalletHistoryWithType(const QString& type, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/payWA/index"),
                              {{QStringLiteral("sendRedPacketType"), type}, {QStringLiteral("lyToken"), lyToken()}},
                              std::move(completed));
}

void BRMyWalletManager::getWalletHistoryWithTypeYearMonth(const QString& type, const QString& year,
                                                          const QString& month, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/payWA/recordList"),
                              {{QStringLiteral("sendPacketType"), type},
                               {QStringLiteral("lyToken"), lyToken()},
                               {QStringLiteral("year"), year},
                               {QStringLiteral("month"), month},
                               {QStringLiteral("page"), QStringLiteral("1")},
                               {QStringLiteral("page_num"), QStringLiteral("2")},
                               {QStringLiteral("type"), QStringLiteral("all")}},
                              std::move(completed));
}

void BRMyWalletManager::rechargeSuccessWithenCodeStr(const QString& receipt, const QString& money,
                                                     const QString& coin, const QString& orderNo,
                                                     const QString& tag, const QString& timeStamp,
                                                     const QString& sign, Completed completed)
{
    postDataWithInterfaceName(kAddCoinPath,
                              {{QStringLiteral("receipt"), receipt},
                               {QStringLiteral("account"), currentAccount()},
                               {QStringLiteral("money"), money},
                               {QStringLiteral("coin"), coin},
                               {QStringLiteral("order_no"), orderNo},
                               {QStringLiteral("tag"), tag},
                               {QStringLiteral("timestamp"), timeStamp},
                               {QStringLiteral("sign"), sign}},
                              std::move(completed));
}

void BRMyWalletManager::rechargeSuccessWithPrice(const QString& amount, Completed completed)
{
    postDataWithInterfaceName(
        QStringLiteral("/wallet/recharge"),
        {{QStringLiteral("userId"), StringExtension::acquireUserId()}, {QStringLiteral("amount"), amount}},
        std::move(completed));
}

void BRMyWalletManager::VerifyTheSignatureEconStr(const QString& receipt, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/index.php"), {{QStringLiteral("receipt"), receipt}},
                              std::move(completed));
}

void BRMyWalletManager::postDataWithInterfaceName(const QString& path, const QVariantMap& parameters,
                                                  Completed completed)
{
    const bool credit = path == kAddCoinPath;
    TOBusinessManager::POST(
        path, parameters, {},
        [completed, credit](HttpOperation&, const QVariant& reply) {
            if (credit) {
                if (reply.typeId() != QMetaType::QVariantMap)
                    return;
                if (completed)
                    completed(static_cast<int>(Values::integerValue(Values::string(reply.toMap().value(
                                  QStringLiteral("code"))))),
                              reply);
                return;
            }
            const QVariantMap map = reply.toMap();
            if (completed)
                completed(static_cast<int>(Values::integerValue(Values::string(map.value(QStringLiteral("code"))))),
                          map.value(QStringLiteral("data")));
        },
        [completed, credit](HttpOperation&, const HttpError& error) {
            // An answer that arrived but could not be read is no transport failure: the credit
            // call then reports nothing, like any reply that is not an object; another call
            // reads no "code" in it (0) and no data.
            if (credit && (error.kind == HttpError::Kind::BadJson || error.kind == HttpError::Kind::UnacceptableContentType))
                return;
            if (completed)
                completed(error.kind == HttpError::Kind::BadJson ? 0 : -1, {});
        });
}

#include "WalletFixture.h"

#include "net/TOBusinessManager.h"
#include "profile/TOMyManager.h"

#include <optional>

namespace wallettest {

int WalletTest::validatePayPwd(const QString& pwd)
{
    std::optional<int> result;
    TOMyManager::validatePayPwd(pwd, [&](int r, const QVariant&) { result = r; });
    testsupport::waitUntil([&] { return result.has_value(); }, 10000);
    return result.value_or(0);
}

QPair<int, int> WalletTest::serverCoins()
{
    std::optional<QPair<int, int>> coins;
    TOBusinessManager::POST(
        QStringLiteral("/chat/getBalance"),
        {{QStringLiteral("lyToken"), UserDefaults::standard().stringForKey(QStringLiteral("lyToken"))}}, {},
        [&](HttpOperation&, const QVariant& reply) {
            const QVariantMap ly = reply.toMap().value("data").toMap().value("lyData").toMap();
            coins = qMakePair(ly.value("balance").toInt(), ly.value("balance_tb").toInt());
        },
        [&](HttpOperation&, const HttpError&) { coins = qMakePair(-1, -1); });
    testsupport::waitUntil([&] { return coins.has_value(); }, 10000);
    return coins.value_or(qMakePair(-1, -1));
}

}  // namespace wallettest

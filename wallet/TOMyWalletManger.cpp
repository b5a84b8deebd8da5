#include "wallet/TOMyWalletManger.h"

#include "app/StringExtension.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Values.h"

void TOMyWalletManger::checkUserStatusKTMNACU_isLogoinCompleted(Completed completed)
{
    TOBusinessManager::POST(
        QStringLiteral("/geo/findNearby"), {{QStringLiteral("userId"), StringExtension::acquireUserId()}}, {},
        [completed](HttpOperation&, const QVariant& reply) {
            if (!completed)
                return;
            const QVariantMap map = reply.toMap();
            if (Values::string(map.value(QStringLiteral("code"))).toInt() == 1)
                completed(1, map.value(QStringLiteral("data")));
            else
                completed(-1, QVariant());
        },
        [completed](HttpOperation&, const HttpError& error) {
            if (completed)
                completed(-1, QVariantMap{{QStringLiteral("error"), error.description}});
        });
}

void TOMyWalletManger::findMyWalletWithCompleted(const std::function<void()>&)
{
}

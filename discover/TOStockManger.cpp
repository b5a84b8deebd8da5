/*
 * Posts the current user's key to the geo service and turns both the reply and the failure into
 * one callback shape, a result number with data.
 */
#include "discover/TOStockManger.h"

#include "app/StringExtension.h"
#include "net/TOBusinessManager.h"
#include "profile/TOMyManager.h"

QString TOStockManger::partnerUserKey(const QString& userId)
{
    return TOMyManager::partnerUserKey(userId);
}

void TOStockManger::checkUserStatusKTMNACU_userStatusCompleted(Completed completed)
{
    TOBusinessManager::POST(
        QStringLiteral("/geo/findNearby"),
        {{QStringLiteral("uid"), partnerUserKey(StringExtension::acquireUserId())}}, {},
        [completed](HttpOperation&, const QVariant& reply) {
            // Every reply counts: its code is the caller's to read in the whole reply.
            if (completed)
                completed(1, reply);
        },
        [completed](HttpOperation&, const HttpError& error) {
            // Calling an empty std::function throws, so a caller that passes none simply loses the
            // outcome.
            if (completed)
                completed(-1, QVariantMap{{QStringLiteral("error"), error.description}});
        });
}

#include "moments/BRFieldManager.h"

#include "app/StringExtension.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Values.h"

BRFieldManager& BRFieldManager::sharedManager()
{
    static BRFieldManager manager;
    return manager;
}

void BRFieldManager::getThumbAlbumWithDestId(const QString& destId, Completed completed)
{
    TOBusinessManager::POST(
        QStringLiteral("/feed/getFeedAlbum"),
        {{QStringLiteral("userId"), StringExtension::acquireUserId()}, {QStringLiteral("destId"), destId}}, {},
        [completed](HttpOperation&, const QVariant& reply) {
            const QVariantMap object = reply.toMap();
            const qint64 code = Values::integerValue(Values::describe(object.value(QStringLiteral("code"))));
            if (completed)
                completed(int(code), object.value(QStringLiteral("data")));
        },
        [completed](HttpOperation&, const HttpError&) {
            if (completed)
                completed(-1, {});
        });
}

#include "profile/TOMyManager.h"

#include "net/TOBusinessManager.h"

void TOMyManager::userGetreferWithPhone(const QString& phone, Completed completed)
{
    TOBusinessManager::POST(
        QStringLiteral("/user/getrefer"), {{QStringLiteral("mobile"), phone}}, {},
        [completed](HttpOperation&, const QVariant& reply) {
            if (completed)
                completed(TOBusinessManager::replyCode(reply) == 1 ? 1 : -1, reply.toMap().value(QStringLiteral("data")));
        },
        [completed](HttpOperation&, const HttpError& error) {
            if (completed)
                completed(-1, QVariantMap{{QStringLiteral("error"), error.description}});
        });
}

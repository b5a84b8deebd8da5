/*
 * Offers the message id by name under the key "_msgId", the one propertyList gives; other keys
 * read as an invalid QVariant and are ignored when set, and a null id also reads as invalid.
 */
#include "messaging/BRChatStatusModel.h"

QString BRChatStatusModel::className() const
{
    return QStringLiteral("BRChatStatusModel");
}

QStringList BRChatStatusModel::propertyList() const
{
    return {QStringLiteral("_msgId")};
}

QVariant BRChatStatusModel::valueForKey(const QString& ivar) const
{
    if (ivar == QLatin1String("_msgId") && !msgId.isNull())
        return msgId;
    return {};
}

void BRChatStatusModel::setValueForKey(const QString& ivar, const QString& value)
{
    if (ivar == QLatin1String("_msgId"))
        msgId = value;
}

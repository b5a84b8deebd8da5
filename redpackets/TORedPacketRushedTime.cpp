// The packet's localised texts, apart from its parsing (which builds without the UI tables).
#include "redpackets/TORedPacketModel.h"

#include "app/AppLocalizedString.h"
#include "platform/foundation/Values.h"

QString TORedPacketModel::redPacketRushedTime() const
{
    const qint64 seconds = Values::integerValue(rushedTime);
    const qint64 h = seconds / 3600;
    const qint64 m = seconds % 3600 / 60;
    const qint64 s = seconds % 60;
    const QString hours = AppLocalizedString(QStringLiteral("时"));
    const QString minutes = AppLocalizedString(QStringLiteral("分"));
    const QString secs = AppLocalizedString(QStringLiteral("秒"));
    if (h >= 1)
        return QString::number(h) + hours + QString::number(m) + minutes + QString::number(s) + secs;
    if (m >= 1)
        return QString::number(m) + minutes + QString::number(s) + secs;
    return QString::number(s) + secs;
}

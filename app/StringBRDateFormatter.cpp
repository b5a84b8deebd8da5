#include "app/StringBRDateFormatter.h"

#include "app/AppLocalizedString.h"
#include "app/DateClock.h"

#include "platform/foundation/Values.h"

namespace StringBRDateFormatter {

namespace {

// The instant the milliseconds name, with nothing added: shifting them by 28800 would move
// every date 28.8 s late and put the last seconds of a day on the next one.
QDateTime instantOf(const QString& milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(Values::integerValue(milliseconds), QTimeZone::utc());
}

}  // namespace

QString convertToRichTime(const QString& milliseconds)
{
    const double now = double(DateClock::nowMs()) / 1000.0;
    const qint64 seconds = Values::integerValue(milliseconds) / 1000;
    const double elapsed = now - double(seconds);
    if (elapsed < 60)
        return AppLocalizedString(QStringLiteral("刚刚"));
    const qint64 minutes = qint64(elapsed / 60);
    if (minutes <= 59)
        return QStringLiteral("%1 %2").arg(minutes).arg(AppLocalizedString(QStringLiteral("分钟前")));
    const qint64 hours = qint64(elapsed / 3600);
    if (hours <= 23)
        return QStringLiteral("%1 %2").arg(hours).arg(AppLocalizedString(QStringLiteral("小时前")));
    const qint64 days = hours / 24;
    if (days <= 29)
        return QStringLiteral("%1 %2").arg(days).arg(AppLocalizedString(QStringLiteral("天前")));
    return DateClock::format(instantOf(milliseconds), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate getDateComponent(const QString& milliseconds)
{
    return DateClock::local(instantOf(milliseconds)).date();
}

}  // namespace StringBRDateFormatter

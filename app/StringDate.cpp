#include "app/StringDate.h"

#include "app/AppLocalizedString.h"
#include "app/DateClock.h"

#include <cmath>

namespace StringDate {

QString returnDateStrWithTime(double milliseconds)
{
    const qint64 ms = std::isfinite(milliseconds) ? qint64(milliseconds) : 0;
    const QDateTime instant = DateClock::local(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
    const QDateTime now = DateClock::local(DateClock::now());
    const QDate day = instant.date();
    const QDate today = now.date();
    const QTime time = instant.time();
    const QString clock = QString::asprintf("%02d:%02d", time.hour(), time.minute());
    if (day == today)
        return clock;
    // The day before today within the same year: 31 December is no yesterday on 1 January.
    if (day.year() == today.year() && day.dayOfYear() == today.dayOfYear() - 1)
        return AppLocalizedString(QStringLiteral("昨天")) + QLatin1Char(' ') + clock;
    return DateClock::format(instant, QStringLiteral("yyyy-MM-dd"));
}

}  // namespace StringDate

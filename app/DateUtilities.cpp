#include "app/DateUtilities.h"

#include "app/DateClock.h"

#include <cmath>

namespace DateUtilities {

namespace {

const QString kEnUS = QStringLiteral("en_US");

qint64 ageSeconds(const QDateTime& date)
{
    return DateClock::now().toSecsSinceEpoch() - date.toSecsSinceEpoch();
}

}  // namespace

QString stringFormat(const QDateTime& date)
{
    return DateClock::format(date, QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString stringFormatMMMMd(const QDateTime& date)
{
    return DateClock::format(date, QStringLiteral("MMMM d"));
}

QString stringFormatMMMMdyyyy(const QDateTime& date)
{
    return DateClock::format(date, QStringLiteral("MMMM d,yyyy"));
}

QString calendarStringFormat(const QDateTime& date)
{
    return DateClock::format(date, QStringLiteral("yyyyMMdd"));
}

QString stringWithChinaFormat(const QDateTime& date)
{
    const QDate d = DateClock::local(date).date();
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

QString stringWithChinaHourFormat(const QDateTime& date)
{
    const QDateTime local = DateClock::local(date);
    const QDate d = local.date();
    const QTime t = local.time();
    return QStringLiteral("%1年%2月%3日%4时%5分").arg(d.year()).arg(d.month()).arg(d.day()).arg(t.hour()).arg(t.minute());
}

QDateTime dateWithTimeIntervalFromServer(double value)
{
    if (!std::isfinite(value))
        return {};
    const auto asSeconds = [](double v) {
        return QDateTime::fromMSecsSinceEpoch(qint64(std::clamp(v, -1e14, 1e14) * 1000), QTimeZone::utc());
    };
    const int year = DateClock::local(asSeconds(value)).date().year();
    double seconds = value;
    if (year > 2100)
        seconds = value / 1000;
    else if (year < 1990)
        seconds = value * 1000;
    return asSeconds(seconds);
}

QString calculateCountdownTimeString(const QDateTime& date)
{
    qint64 e = ageSeconds(date);
    if (e < 0)
        e = 0;
    if (e <= 3599)
        return QStringLiteral("%1m").arg(e < 60 ? 1 : e / 60);
    if (e <= 86399)
        return QStringLiteral("%1h").arg(e / 3600);
    if (e <= 604799)
        return QStringLiteral("%1d").arg(e / 86400);
    if (e <= 2419199)
        return QStringLiteral("%1w").arg(e / 604800);
    return DateClock::format(date, QStringLiteral("yyyy-MM-dd"), kEnUS);
}

QString calculateTimeString(const QDateTime& date)
{
    if (ageSeconds(date) < 86400)
        return DateClock::format(date, QStringLiteral("yyyy年MM月dd HH:mm"), kEnUS);
    return DateClock::format(date, QStringLiteral("yyyy年MM月dd"), kEnUS);
}

QString calculateCountdownTimeString2(const QDateTime& date)
{
    const QString zhCN = QStringLiteral("zh_CN");
    const qint64 age = ageSeconds(date);
    if (age < 86400)
        return DateClock::format(date, QStringLiteral("HH:mm"), zhCN);
    if (age < 7 * 86400)
        return DateClock::format(date, QStringLiteral("EEE"), zhCN);
    return DateClock::format(date, QStringLiteral("MM-dd"), zhCN);
}

QString calculateTimeString1(const QDateTime& date)
{
    if (ageSeconds(date) < 31556926)
        return DateClock::format(date, QStringLiteral("MM-dd HH:mm"), kEnUS);
    return DateClock::format(date, QStringLiteral("yyyy-MM-dd HH:mm"), kEnUS);
}

QString remainTimeBetweenCurrentTime(const QVariant&, const QVariant&)
{
    return {};
}

}  // namespace DateUtilities

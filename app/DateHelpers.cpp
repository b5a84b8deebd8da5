#include "app/DateHelpers.h"

#include "app/DateClock.h"

namespace DateHelpers {

QString DateFormatter::stringFromDate(const QDateTime& date) const
{
    return DateClock::format(date, pattern, {}, zone);
}

QDateTime DateFormatter::dateFromString(const QString& text) const
{
    return DateClock::parse(text, pattern, {}, zone);
}

QString timeZoneAbbr(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("UTC");
    case 1:
        return QStringLiteral("GMT");
    default:
        return QString(QLatin1String(""));
    }
}

QTimeZone timeZone(int kind)
{
    const QString abbr = timeZoneAbbr(kind);
    if (abbr.isEmpty())
        return {};
    return QTimeZone(timeZoneAbbreviations().value(abbr).toLatin1());
}

QMap<QString, QString> timeZoneAbbreviations()
{
    return {
        {QStringLiteral("ADT"), QStringLiteral("America/Halifax")},
        {QStringLiteral("AKDT"), QStringLiteral("America/Juneau")},
        {QStringLiteral("AKST"), QStringLiteral("America/Juneau")},
        {QStringLiteral("ART"), QStringLiteral("America/Argentina/Buenos_Aires")},
        {QStringLiteral("AST"), QStringLiteral("America/Halifax")},
        {QStringLiteral("BDT"), QStringLiteral("Asia/Dhaka")},
        {QStringLiteral("BRST"), QStringLiteral("America/Sao_Paulo")},
        {QStringLiteral("BRT"), QStringLiteral("America/Sao_Paulo")},
        {QStringLiteral("BST"), QStringLiteral("Europe/London")},
        {QStringLiteral("CAT"), QStringLiteral("Africa/Harare")},
        {QStringLiteral("CDT"), QStringLiteral("America/Chicago")},
        {QStringLiteral("CEST"), QStringLiteral("Europe/Paris")},
        {QStringLiteral("CET"), QStringLiteral("Europe/Paris")},
        {QStringLiteral("CLST"), QStringLiteral("America/Santiago")},
        {QStringLiteral("CLT"), QStringLiteral("America/Santiago")},
        {QStringLiteral("COT"), QStringLiteral("America/Bogota")},
        {QStringLiteral("CST"), QStringLiteral("America/Chicago")},
        {QStringLiteral("EAT"), QStringLiteral("Africa/Addis_Ababa")},
        {QStringLiteral("EDT"), QStringLiteral("America/New_York")},
        {QStringLiteral("EEST"), QStringLiteral("Europe/Athens")},
        {QStringLiteral("EET"), QStringLiteral("Europe/Athens")},
        {QStringLiteral("EST"), QStringLiteral("America/New_York")},
        {QStringLiteral("GMT"), QStringLiteral("GMT")},
        {QStringLiteral("GST"), QStringLiteral("Asia/Dubai")},
        {QStringLiteral("HKT"), QStringLiteral("Asia/Hong_Kong")},
        {QStringLiteral("HST"), QStringLiteral("Pacific/Honolulu")},
        {QStringLiteral("ICT"), QStringLiteral("Asia/Bangkok")},
        {QStringLiteral("IRST"), QStringLiteral("Asia/Tehran")},
        {QStringLiteral("IST"), QStringLiteral("Asia/Kolkata")},
        {QStringLiteral("JST"), QStringLiteral("Asia/Tokyo")},
        {QStringLiteral("KST"), QStringLiteral("Asia/Seoul")},
        {QStringLiteral("MDT"), QStringLiteral("America/Denver")},
        {QStringLiteral("MSD"), QStringLiteral("Europe/Moscow")},
        {QStringLiteral("MSK"), QStringLiteral("Europe/Moscow")},
        {QStringLiteral("MST"), QStringLiteral("America/Denver")},
        {QStringLiteral("NZDT"), QStringLiteral("Pacific/Auckland")},
        {QStringLiteral("NZST"), QStringLiteral("Pacific/Auckland")},
        {QStringLiteral("PDT"), QStringLiteral("America/Los_Angeles")},
        {QStringLiteral("PET"), QStringLiteral("America/Lima")},
        {QStringLiteral("PHT"), QStringLiteral("Asia/Manila")},
        {QStringLiteral("PKT"), QStringLiteral("Asia/Karachi")},
        {QStringLiteral("PST"), QStringLiteral("America/Los_Angeles")},
        {QStringLiteral("SGT"), QStringLiteral("Asia/Singapore")},
        {QStringLiteral("TRT"), QStringLiteral("Europe/Istanbul")},
        {QStringLiteral("UTC"), QStringLiteral("UTC")},
        {QStringLiteral("WAT"), QStringLiteral("Africa/Lagos")},
        {QStringLiteral("WEST"), QStringLiteral("Europe/Lisbon")},
        {QStringLiteral("WET"), QStringLiteral("Europe/Lisbon")},
        {QStringLiteral("WIT"), QStringLiteral("Asia/Jakarta")},
    };
}

QString dateFormatString(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("HH:mm");
    case 1:
        return QStringLiteral("HH:mm:ss");
    case 2:
        return QStringLiteral("dd/MM/yyyy");
    case 3:
        return QStringLiteral("dd/MM/yyyy HH:mm");
    default:
        return QString(QLatin1String(""));
    }
}

DateFormatter dateFormatterWithFormatString(const QString& pattern, int zoneKind)
{
    return DateFormatter{pattern, timeZone(zoneKind)};
}

DateFormatter dateFormatterWithFormat(int formatKind, int zoneKind)
{
    return dateFormatterWithFormatString(dateFormatString(formatKind), zoneKind);
}

QString stringFromDateWithFormatString(const QDateTime& date, const QString& pattern, int zoneKind)
{
    return dateFormatterWithFormatString(pattern, zoneKind).stringFromDate(date);
}

QString stringFromDateWithFormat(const QDateTime& date, int formatKind, int zoneKind)
{
    return dateFormatterWithFormat(formatKind, zoneKind).stringFromDate(date);
}

QDateTime dateFromStringWithFormatString(const QString& text, const QString& pattern, int zoneKind)
{
    return dateFormatterWithFormatString(pattern, zoneKind).dateFromString(text);
}

QDateTime dateFromStringWithFormat(const QString& text, int formatKind, int zoneKind)
{
    return dateFormatterWithFormat(formatKind, zoneKind).dateFromString(text);
}

QDateTime dateWithoutTime(const QDateTime& date)
{
    const QDateTime utc = (date.isValid() ? date : DateClock::now()).toUTC();
    return QDateTime(utc.date(), QTime(0, 0), QTimeZone::utc());
}

QDateTime nowPlusDays(int count)
{
    return DateClock::now().addSecs(qint64(count) * 86400);
}

bool isEqualToDateIgnoringTime(const QDateTime& date, const QDateTime& other)
{
    return dateWithoutTime(date) == dateWithoutTime(other);
}

}  // namespace DateHelpers

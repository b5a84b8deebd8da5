#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTimeZone>

// Formatters by pattern kind and zone kind, and day arithmetic.
namespace DateHelpers {

// A date formatter: a TR35 pattern in a time zone (invalid: the device zone).
struct DateFormatter {
    QString pattern;
    QTimeZone zone;

    [[nodiscard]] QString stringFromDate(const QDateTime& date) const;
    // Invalid when the text does not fit the pattern.
    [[nodiscard]] QDateTime dateFromString(const QString& text) const;
};

// 0 "UTC", 1 "GMT", any other "".
[[nodiscard]] QString timeZoneAbbr(int kind);
// The zone of that abbreviation; invalid for "".
[[nodiscard]] QTimeZone timeZone(int kind);
// Abbreviation to zone id.
[[nodiscard]] QMap<QString, QString> timeZoneAbbreviations();
// 0 "HH:mm", 1 "HH:mm:ss", 2 "dd/MM/yyyy", 3 "dd/MM/yyyy HH:mm", any other "".
[[nodiscard]] QString dateFormatString(int kind);

[[nodiscard]] DateFormatter dateFormatterWithFormatString(const QString& pattern, int zoneKind);
[[nodiscard]] DateFormatter dateFormatterWithFormat(int formatKind, int zoneKind);
[[nodiscard]] QString stringFromDateWithFormatString(const QDateTime& date, const QString& pattern, int zoneKind);
[[nodiscard]] QString stringFromDateWithFormat(const QDateTime& date, int formatKind, int zoneKind);
[[nodiscard]] QDateTime dateFromStringWithFormatString(const QString& text, const QString& pattern, int zoneKind);
[[nodiscard]] QDateTime dateFromStringWithFormat(const QString& text, int formatKind, int zoneKind);

// The start of the date's day in UTC (an invalid date: now).
[[nodiscard]] QDateTime dateWithoutTime(const QDateTime& date = {});
[[nodiscard]] QDateTime nowPlusDays(int count);
[[nodiscard]] bool isEqualToDateIgnoringTime(const QDateTime& date, const QDateTime& other);

}  // namespace DateHelpers

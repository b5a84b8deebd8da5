#pragma once

#include <QDateTime>
#include <QString>

// Further date texts. Components are those of the device calendar and time zone.
namespace DateUtilities {

[[nodiscard]] QString stringFormat(const QDateTime& date);              // "yyyy-MM-dd HH:mm"
[[nodiscard]] QString stringFormatMMMMd(const QDateTime& date);         // "MMMM d"
[[nodiscard]] QString stringFormatMMMMdyyyy(const QDateTime& date);     // "MMMM d,yyyy"
[[nodiscard]] QString calendarStringFormat(const QDateTime& date);      // "yyyyMMdd"
[[nodiscard]] QString stringWithChinaFormat(const QDateTime& date);     // "2024年1月5日"
[[nodiscard]] QString stringWithChinaHourFormat(const QDateTime& date); // "2024年1月5日9时7分"

// A server time that may be in seconds or milliseconds.
[[nodiscard]] QDateTime dateWithTimeIntervalFromServer(double value);

// Age as "Nm" (at least 1m), "Nh", "Nd", "Nw", then "yyyy-MM-dd" (en_US).
[[nodiscard]] QString calculateCountdownTimeString(const QDateTime& date);
// en_US: "yyyy年MM月dd HH:mm" under a day old, else "yyyy年MM月dd".
[[nodiscard]] QString calculateTimeString(const QDateTime& date);
// zh_CN: "HH:mm" under a day old, the weekday ("EEE") under seven days, else "MM-dd".
[[nodiscard]] QString calculateCountdownTimeString2(const QDateTime& date);
// en_US: "MM-dd HH:mm" within a year (31556926 s), else "yyyy-MM-dd HH:mm".
[[nodiscard]] QString calculateTimeString1(const QDateTime& date);
// Always null.
[[nodiscard]] QString remainTimeBetweenCurrentTime(const QVariant& current, const QVariant& other);

}  // namespace DateUtilities

#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>

// The clock, time zone and locale that the date texts use: the device's by default;
// tests fix them. Patterns are Unicode date patterns (TR35), written through ICU.
namespace DateClock {

[[nodiscard]] QDateTime now();
[[nodiscard]] qint64 nowMs();
// A null function returns to the device clock.
void setClock(std::function<QDateTime()> clock);
void setFixedNow(const QDateTime& now);

[[nodiscard]] QTimeZone timeZone();
// An invalid zone returns to the device zone.
void setTimeZone(const QTimeZone& zone);

// ICU locale name ("zh_CN", "en_US"); empty means the device locale.
[[nodiscard]] QString localeName();
void setLocaleName(const QString& name);

// Back to the device clock, zone and locale.
void reset();

// The instant written with a TR35 pattern in the Gregorian calendar. An empty locale
// or an invalid zone means the current ones.
[[nodiscard]] QString format(const QDateTime& instant, const QString& pattern, const QString& locale = {},
                             const QTimeZone& zone = QTimeZone());
// The text read with a TR35 pattern; an invalid QDateTime when it does not fit.
[[nodiscard]] QDateTime parse(const QString& text, const QString& pattern, const QString& locale = {},
                              const QTimeZone& zone = QTimeZone());

// The instant in the current zone (for its calendar components).
[[nodiscard]] QDateTime local(const QDateTime& instant);

}  // namespace DateClock

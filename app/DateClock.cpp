#include "app/DateClock.h"

#include <QHash>
#include <QLocale>
#include <QMutex>

#include <unicode/gregocal.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace DateClock {

namespace {

struct State {
    QMutex mutex;
    std::function<QDateTime()> clock;
    QTimeZone zone;
    QString locale;
};

State& state()
{
    static State s;
    return s;
}

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::TimeZone* icuZone(const QTimeZone& zone)
{
    const QByteArray id = zone.id();
    std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
    if (*tz != icu::TimeZone::getUnknown())
        return tz.release();
    // Fixed-offset zones ("UTC+08:00") are not IANA names.
    const int offsetMs = zone.offsetFromUtc(QDateTime::currentDateTimeUtc()) * 1000;
    return new icu::SimpleTimeZone(offsetMs, toIcu(QString::fromLatin1(id)));
}

std::unique_ptr<icu::SimpleDateFormat> formatter(const QString& pattern, const QString& locale,
                                                 const QTimeZone& zone)
{
    const QString localeId = locale.isEmpty() ? localeName() : locale;
    const icu::Locale icuLocale(localeId.toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    auto fmt = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), icuLocale, status);
    if (U_FAILURE(status))
        return nullptr;
    icu::TimeZone* tz = icuZone(zone.isValid() ? zone : timeZone());
    auto* calendar = new icu::GregorianCalendar(tz, icuLocale, status);
    if (U_FAILURE(status)) {
        delete calendar;
        return nullptr;
    }
    fmt->adoptCalendar(calendar);
    return fmt;
}

// Formatters kept by pattern, locale and zone: making one costs more than many formats.
// Each thread keeps its own, as a formatter is not to be shared between threads.
icu::SimpleDateFormat* cachedFormatter(const QString& pattern, const QString& locale, const QTimeZone& zone)
{
    constexpr qsizetype kKept = 16;
    thread_local QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> kept;
    const QString localeId = locale.isEmpty() ? localeName() : locale;
    const QTimeZone used = zone.isValid() ? zone : timeZone();
    const QString key = pattern + QChar(0x1f) + localeId + QChar(0x1f) + QString::fromLatin1(used.id());
    const auto it = kept.constFind(key);
    if (it != kept.constEnd())
        return it->get();
    std::shared_ptr<icu::SimpleDateFormat> made = formatter(pattern, localeId, used);
    if (!made)
        return nullptr;
    if (kept.size() >= kKept)
        kept.clear();
    kept.insert(key, made);
    return made.get();
}

}  // namespace

QDateTime now()
{
    std::function<QDateTime()> clock;
    {
        QMutexLocker lock(&state().mutex);
        clock = state().clock;
    }
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

qint64 nowMs()
{
    return now().toMSecsSinceEpoch();
}

void setClock(std::function<QDateTime()> clock)
{
    QMutexLocker lock(&state().mutex);
    state().clock = std::move(clock);
}

void setFixedNow(const QDateTime& fixed)
{
    setClock([fixed] { return fixed; });
}

QTimeZone timeZone()
{
    QMutexLocker lock(&state().mutex);
    return state().zone.isValid() ? state().zone : QTimeZone::systemTimeZone();
}

void setTimeZone(const QTimeZone& zone)
{
    QMutexLocker lock(&state().mutex);
    state().zone = zone;
}

QString localeName()
{
    QMutexLocker lock(&state().mutex);
    return state().locale.isEmpty() ? QLocale::system().name() : state().locale;
}

void setLocaleName(const QString& name)
{
    QMutexLocker lock(&state().mutex);
    state().locale = name;
}

void reset()
{
    QMutexLocker lock(&state().mutex);
    state().clock = nullptr;
    state().zone = QTimeZone();
    state().locale.clear();
}

QString format(const QDateTime& instant, const QString& pattern, const QString& locale, const QTimeZone& zone)
{
    if (!instant.isValid())
        return {};
    icu::SimpleDateFormat* fmt = cachedFormatter(pattern, locale, zone);
    if (!fmt)
        return {};
    icu::UnicodeString out;
    fmt->format(UDate(instant.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QDateTime parse(const QString& text, const QString& pattern, const QString& locale, const QTimeZone& zone)
{
    if (text.isEmpty())
        return {};
    auto fmt = formatter(pattern, locale, zone);
    if (!fmt)
        return {};
    fmt->setLenient(false);
    const icu::UnicodeString input = toIcu(text);
    icu::ParsePosition position(0);
    const UDate date = fmt->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(date), QTimeZone::utc());
}

QDateTime local(const QDateTime& instant)
{
    return instant.toTimeZone(timeZone());
}

}  // namespace DateClock

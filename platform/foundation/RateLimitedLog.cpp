/*
 * Limits repeated log lines per key with a counter and a time window. info decides under g_mutex
 * whether to write or count a line, then does the writing and the scheduling of flush after the
 * lock is released. flush reports what was held back and drops the counter. g_epoch ties a
 * scheduled flush to the settings it was made under.
 */
#include "platform/foundation/RateLimitedLog.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Dispatch.h"

#include <QHash>
#include <QMutex>

#include <algorithm>

namespace RateLimitedLog {
namespace {

struct Counter {
    bool windowOpen = false;
    qint64 windowStart = 0;  // on the UI clock
    int written = 0;
    qint64 suppressed = 0;
    QString sample;
    bool flushScheduled = false;
};

QMutex g_mutex;
QHash<QString, Counter> g_counters;
int g_windowMs = kDefaultWindowMs;
std::function<void(const QString&)> g_sink;
int g_epoch = 0;

void write(const QString& line)
{
    std::function<void(const QString&)> sink;
    {
        QMutexLocker lock(&g_mutex);
        // The sink is copied under the lock and called outside it, so a sink that logs through
        // info does not block on g_mutex.
        sink = g_sink;
    }
    if (sink)
        sink(line);
    else
        qInfo("%s", qPrintable(line));
}

QString summary(const QString& key, qint64 count, const QString& sample)
{
    return QStringLiteral("%1: %2 more like \"%3\" not written").arg(key).arg(count).arg(sample.left(200));
}

// Writes the count of a window that has ended; a key with nothing left over is forgotten.
void flush(const QString& key, int epoch)
{
    QString line;
    {
        QMutexLocker lock(&g_mutex);
        // setWindowMs and setSink raise the epoch; a flush scheduled before that must not touch
        // counters created since.
        if (epoch != g_epoch)
            return;
        const auto it = g_counters.find(key);
        if (it == g_counters.end())
            return;
        it->flushScheduled = false;
        if (it->suppressed > 0)
            line = summary(key, it->suppressed, it->sample);
        g_counters.erase(it);
    }
    if (!line.isEmpty())
        write(line);
}

}  // namespace

void info(const QString& key, const QString& line)
{
    const qint64 now = ClockTimer::nowMs();
    QString before;
    bool writeLine = false;
    bool schedule = false;
    int delay = 0;
    int epoch = 0;
    {
        QMutexLocker lock(&g_mutex);
        epoch = g_epoch;
        Counter& counter = g_counters[key];
        if (!counter.windowOpen || now - counter.windowStart >= g_windowMs) {
            // A new window: what the last one held back is told first.
            if (counter.suppressed > 0)
                before = summary(key, counter.suppressed, counter.sample);
            counter.windowOpen = true;
            counter.windowStart = now;
            counter.written = 0;
            counter.suppressed = 0;
        }
        // With kBurst at 5, eight lines in one window give five written and three counted, and the
        // eighth becomes the sample.
        if (counter.written < kBurst) {
            ++counter.written;
            writeLine = true;
        } else {
            ++counter.suppressed;
            counter.sample = line;
            if (!counter.flushScheduled) {
                counter.flushScheduled = true;
                schedule = true;
                // The time left in the window: started at 2000 with a length of 10000, a line at
                // 5000 gives 7000 ms.
                delay = int(std::max<qint64>(0, counter.windowStart + g_windowMs - now));
            }
        }
    }
    // Written after the lock is released, because write takes g_mutex itself.
    if (!before.isEmpty())
        write(before);
    if (writeLine)
        write(key + QStringLiteral(": ") + line);
    if (schedule)
        Dispatch::after(delay, [key, epoch] { flush(key, epoch); });
}

void setWindowMs(int ms)
{
    QMutexLocker lock(&g_mutex);
    // Zero or a negative length selects the default.
    g_windowMs = ms > 0 ? ms : kDefaultWindowMs;
    g_counters.clear();
    ++g_epoch;
}

void setSink(std::function<void(const QString&)> sink)
{
    QMutexLocker lock(&g_mutex);
    g_sink = std::move(sink);
    g_counters.clear();
    ++g_epoch;
}

}  // namespace RateLimitedLog

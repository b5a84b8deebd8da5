/*
 * Runs timers on one shared clock that can switch between real time and time moved by hand. Each
 * timer keeps a deadline on that clock and registers itself in the shared ClockState. In real time
 * armRealTimer sets a QTimer for the deadline; in manual time the QTimers rest and
 * ManualClock::advance looks for due deadlines itself. Both ways end in fireOnce, which emits the
 * signal and sets the next deadline of a repeating timer.
 */
#include "platform/foundation/ClockTimer.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

struct ClockState {
    QList<ClockTimer*> timers;  // every live timer
    bool manual = false;
    ManualClock* clock = nullptr;
    qint64 manualNowMs = 0;
    // The real clock, shifted so that it goes on from where a ManualClock left it.
    qint64 offsetMs = 0;
};

ClockState& state()
{
    // Created on first use, so a timer made while other static objects are being set up still
    // finds it.
    static ClockState s;
    return s;
}

qint64 realNowMs()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

}  // namespace

qint64 ClockTimer::nowMs()
{
    const ClockState& s = state();
    return s.manual ? s.manualNowMs : realNowMs() + s.offsetMs;
}

ClockTimer::ClockTimer(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setTimerType(Qt::PreciseTimer);
    // Single shot even for repeating timers, because fireOnce works out each next deadline and
    // arms the timer again.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (!state().manual)
            fireOnce();
    });
    state().timers.append(this);
}

ClockTimer::~ClockTimer()
{
    // Without this, advance() and the switches between clocks would follow a dangling pointer.
    state().timers.removeOne(this);
}

// A running timer keeps its current deadline; the new interval counts from the next start or the
// next period. Negative values become 0.
void ClockTimer::setInterval(int ms)
{
    m_intervalMs = std::max(0, ms);
}

void ClockTimer::start(int ms)
{
    setInterval(ms);
    start();
}

void ClockTimer::start()
{
    m_active = true;
    m_deadlineMs = nowMs() + m_intervalMs;
    armRealTimer();
}

void ClockTimer::stop()
{
    m_active = false;
    m_timer->stop();
}

int ClockTimer::remainingTime() const
{
    if (!m_active)
        return -1;
    return int(std::clamp<qint64>(m_deadlineMs - nowMs(), 0, std::numeric_limits<int>::max()));
}

// An overdue deadline arms the timer with 0, so it fires from the event loop and not inside this
// call.
void ClockTimer::armRealTimer()
{
    if (state().manual || !m_active) {
        m_timer->stop();
        return;
    }
    m_timer->start(int(std::clamp<qint64>(m_deadlineMs - nowMs(), 0, std::numeric_limits<int>::max())));
}

void ClockTimer::fireOnce()
{
    if (!m_active)
        return;
    const qint64 due = m_deadlineMs;
    // Cleared before the signal, so the handler sees a stopped timer and can start it again
    // without that being undone here.
    if (m_singleShot)
        m_active = false;
    // The handler may delete this timer, so no member may be touched afterwards unless the guard
    // still holds.
    QPointer<ClockTimer> self(this);
    Q_EMIT timeout();
    // A repeating timer its handler neither stopped nor started again: the next period (with the
    // interval the handler may have set); one already past starts from now.
    if (self && !m_singleShot && m_active && m_deadlineMs == due) {
        // Due at 1000 with interval 100, a handler that ends at 1030 gives 1100, while one that
        // ends at 1350 gives 1350 and the missed periods are dropped. The minimum step of 1 keeps
        // a zero interval from holding advance() at the same instant forever.
        m_deadlineMs = std::max(due + std::max(1, m_intervalMs), nowMs());
        armRealTimer();
    }
}

ManualClock::ManualClock()
{
    ClockState& s = state();
    Q_ASSERT(!s.manual);
    // Read before manual is set; afterwards nowMs() would return the stale manual time.
    s.manualNowMs = ClockTimer::nowMs();
    s.manual = true;
    s.clock = this;
    for (ClockTimer* timer : std::as_const(s.timers))
        timer->m_timer->stop();
}

ManualClock::~ManualClock()
{
    ClockState& s = state();
    // With the manual clock at 5000 and the real one at 1200 the offset is 3800, so nowMs() goes
    // on from 5000. The offset and the flag must be set before the timers are armed, as
    // armRealTimer uses both.
    s.offsetMs = s.manualNowMs - realNowMs();
    s.manual = false;
    s.clock = nullptr;
    for (ClockTimer* timer : std::as_const(s.timers))
        timer->armRealTimer();
}

qint64 ManualClock::now() const
{
    return state().manualNowMs;
}

ManualClock* ManualClock::current()
{
    return state().clock;
}

// A 100 ms repeating timer started at 0 fires at 100 and 200 during advance(250) and then has 50
// ms left. On equal deadlines the timer created first goes first.
void ManualClock::advance(int ms)
{
    ClockState& s = state();
    const qint64 target = s.manualNowMs + std::max(0, ms);
    for (;;) {
        // The earliest due timer fires first; a timer a timeout starts or stops is seen next round.
        ClockTimer* next = nullptr;
        for (ClockTimer* timer : std::as_const(s.timers)) {
            if (timer->m_active && timer->m_deadlineMs <= target && (!next || timer->m_deadlineMs < next->m_deadlineMs))
                next = timer;
        }
        if (!next)
            break;
        // A timer that was already overdue fires at the present time; the clock does not step back
        // to its deadline.
        s.manualNowMs = std::max(s.manualNowMs, next->m_deadlineMs);
        next->fireOnce();
    }
    s.manualNowMs = target;
}

#include "platform/foundation/Timer.h"

#include "platform/foundation/ClockTimer.h"

#include <QCoreApplication>

Timer* Timer::scheduledTimer(int intervalMs, bool repeats, QObject* target, Fire fire)
{
    Q_ASSERT(target);
    return new Timer(intervalMs, repeats, target, std::move(fire));
}

Timer::Timer(int intervalMs, bool repeats, QObject* target, Fire fire)
    : QObject(QCoreApplication::instance())
    , m_timer(new ClockTimer(this))
    , m_target(target)
    , m_fire(std::move(fire))
    , m_intervalMs(std::max(0, intervalMs))
    , m_repeats(repeats)
{
    m_timer->setSingleShot(!repeats);
    connect(m_timer, &ClockTimer::timeout, this, &Timer::fire);
    connect(target, &QObject::destroyed, this, &Timer::invalidate);
    m_timer->start(m_intervalMs);
}

void Timer::fire()
{
    if (!m_valid)
        return;
    if (!m_target) {
        invalidate();
        return;
    }
    if (!m_repeats)
        m_valid = false;
    QPointer<Timer> self(this);
    if (m_fire)
        m_fire(*this);
    if (self && !m_repeats)
        invalidate();
}

void Timer::invalidate()
{
    m_valid = false;
    m_timer->stop();
    m_fire = nullptr;
    deleteLater();
}

#include "app/BRTimerHolder.h"

#include "platform/foundation/Timer.h"

#include <cmath>

BRTimerHolder::BRTimerHolder(QObject* parent) : QObject(parent) {}

BRTimerHolder::~BRTimerHolder()
{
    stopTimer();
}

void BRTimerHolder::startTimer(double seconds, BRTimerHolderDelegate* delegate, QObject* delegateObject, bool repeats)
{
    setTimerDelegate(delegate, delegateObject);
    m_repeats = repeats;
    if (m_timer) {
        m_timer->invalidate();
        m_timer = nullptr;
    }
    const int ms = std::max(0, int(std::lround(seconds * 1000.0)));
    m_timer = Timer::scheduledTimer(ms, repeats, this, [this](Timer&) { onTimer(); });
}

void BRTimerHolder::stopTimer()
{
    if (m_timer) {
        m_timer->invalidate();
        m_timer = nullptr;
    }
    m_delegate = nullptr;
    m_delegateObject = nullptr;
}

double BRTimerHolder::interval() const
{
    return m_timer ? m_timer->interval() / 1000.0 : 0.0;
}

BRTimerHolderDelegate* BRTimerHolder::timerDelegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}

void BRTimerHolder::setTimerDelegate(BRTimerHolderDelegate* delegate, QObject* delegateObject)
{
    m_delegate = delegate;
    m_delegateObject = delegateObject;
}

void BRTimerHolder::onTimer()
{
    // A one-shot timer has ended itself; nothing is left to invalidate.
    if (!m_repeats)
        m_timer = nullptr;
    if (BRTimerHolderDelegate* delegate = timerDelegate())
        delegate->onBRTimerFired(*this);
}

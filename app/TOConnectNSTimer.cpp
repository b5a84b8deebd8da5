#include "app/TOConnectNSTimer.h"

#include "platform/foundation/Timer.h"

TOConnectNSTimer::TOConnectNSTimer(QObject* parent) : QObject(parent) {}

TOConnectNSTimer::~TOConnectNSTimer()
{
    timerStop();
}

void TOConnectNSTimer::setDelegate(TOConnectNSTimerDelegate* delegate, QObject* delegateObject)
{
    m_delegate = delegate;
    m_delegateObject = delegateObject;
}

void TOConnectNSTimer::countDownWithTimer()
{
    if (m_timerIsRun)
        return;
    m_timer = Timer::scheduledTimer(1000, true, this, [this](Timer&) { toStartTime(); });
    m_timerIsRun = true;
    m_timer->fire();
}

void TOConnectNSTimer::timerStop()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
    m_timerIsRun = false;
}

void TOConnectNSTimer::toStartTime()
{
    if (TOConnectNSTimerDelegate* d = delegate())
        d->toStartTimer();
}

/*
 * Counts touches that lift without straying, and ends when the required number is reached. Between
 * two taps the state stays Possible and a 350 ms timer runs: the next touch stops it, and its
 * timeout fails the run. The count outlives a single touch, so reset must clear it together with
 * the timer.
 */
#include "platform/ui/gestures/TapGesture.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/ui/kernel/Geometry.h"

#include <QLineF>

namespace {

constexpr double kSlop = 10;
constexpr int kBetweenTapsMs = 350;

}  // namespace

TapGesture::TapGesture(QWidget* view, Action action) : GestureRecognizer(view)
{
    if (action)
        addAction(std::move(action));
    m_between = new ClockTimer(this);
    m_between->setSingleShot(true);
    m_between->setInterval(kBetweenTapsMs);
    connect(m_between, &ClockTimer::timeout, this, [this] {
        if (state() == State::Possible && m_taps > 0)
            setState(State::Failed);
    });
}

bool TapGesture::acceptsTouchOn(const QWidget* hitView) const
{
    // A control inside the view keeps its own tap.
    for (const QWidget* w = hitView; w && w != view(); w = w->parentWidget())
        if (Geometry::isControl(w))
            return false;
    return true;
}

void TapGesture::touchBegan(const Touch& touch)
{
    m_between->stop();
    // m_start still holds the previous touch's point here, so the distance must be taken before it
    // is replaced.
    if (m_taps > 0 && QLineF(m_start, touch.windowLocation).length() > 45) {
        setState(State::Failed);
        return;
    }
    m_start = touch.windowLocation;
}

void TapGesture::touchMoved(const Touch& touch)
{
    if (QLineF(m_start, touch.windowLocation).length() > kSlop)
        setState(State::Failed);
}

void TapGesture::touchEnded(const Touch& touch)
{
    // A touch that strayed has already failed and must not count.
    if (state() != State::Possible)
        return;
    ++m_taps;
    if (m_taps >= m_tapsRequired)
        setState(State::Ended);
    else
        m_between->start();
}

void TapGesture::reset()
{
    m_taps = 0;
    m_between->stop();
}

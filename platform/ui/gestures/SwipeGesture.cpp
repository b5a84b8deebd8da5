/*
 * Judges a stroke when the finger lifts: its longer axis gives the direction, which must cover 50
 * points, be allowed and take no more than 600 ms. Moves only watch the time, so a slow stroke
 * fails before the lift.
 */
#include "platform/ui/gestures/SwipeGesture.h"

#include <cmath>

namespace {

constexpr double kMinimumDistance = 50;
constexpr qint64 kMaximumDurationMs = 600;

}  // namespace

SwipeGesture::SwipeGesture(QWidget* view, Action action) : GestureRecognizer(view)
{
    if (action)
        addAction(std::move(action));
}

void SwipeGesture::touchBegan(const Touch& touch)
{
    m_start = touch.windowLocation;
    m_startTime = touch.timestamp;
}

void SwipeGesture::touchMoved(const Touch& touch)
{
    if (touch.timestamp - m_startTime > kMaximumDurationMs)
        setState(State::Failed);
}

void SwipeGesture::touchEnded(const Touch& touch)
{
    if (state() != State::Possible)
        return;
    const QPointF d = touch.windowLocation - m_start;
    int direction = 0;
    // Equal distances count as horizontal: (60, -60) is Right, while (20, -70) is Up.
    if (std::abs(d.x()) >= std::abs(d.y()) && std::abs(d.x()) >= kMinimumDistance)
        direction = d.x() > 0 ? Right : Left;
    else if (std::abs(d.y()) > std::abs(d.x()) && std::abs(d.y()) >= kMinimumDistance)
        direction = d.y() > 0 ? Down : Up;
    if (direction && (m_direction & direction) && touch.timestamp - m_startTime <= kMaximumDurationMs)
        setState(State::Ended);
    else
        setState(State::Failed);
}

/*
 * Recognizes a held press with a one-shot timer started by the press. The timer, a move too far
 * and the lift compete, and whichever comes first while the state is Possible decides the outcome.
 */
#include "platform/ui/gestures/LongPressGesture.h"

#include "platform/foundation/ClockTimer.h"

#include <QLineF>

LongPressGesture::LongPressGesture(QWidget* view, Action action) : GestureRecognizer(view)
{
    if (action)
        addAction(std::move(action));
    m_timer = new ClockTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &ClockTimer::timeout, this, [this] {
        if (state() == State::Possible)
            setState(State::Began);
    });
}

void LongPressGesture::touchBegan(const Touch& touch)
{
    m_start = touch.windowLocation;
    m_timer->start(m_durationMs);
}

void LongPressGesture::touchMoved(const Touch& touch)
{
    if (state() == State::Possible) {
        // Measured from the press, not from the last move: with 10 allowed, an offset of (6, 8)
        // still holds and (6, 9) fails.
        if (QLineF(m_start, touch.windowLocation).length() > m_allowable) {
            m_timer->stop();
            setState(State::Failed);
        }
        return;
    }
    if (state() == State::Began || state() == State::Changed)
        setState(State::Changed);
}

void LongPressGesture::touchEnded(const Touch&)
{
    m_timer->stop();
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

void LongPressGesture::reset()
{
    // A press that lost to a rival is not fed the release, so its timer is stopped here; otherwise
    // it could begin with no finger down.
    m_timer->stop();
}

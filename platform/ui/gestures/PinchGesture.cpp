#include "platform/ui/gestures/PinchGesture.h"

PinchGesture::PinchGesture(QWidget* view, Action action) : GestureRecognizer(view)
{
    if (action)
        addAction(std::move(action));
}

void PinchGesture::pinchInput(double factor, int phase, const QPointF&)
{
    if (!isEnabled())
        return;
    switch (phase) {
    case 0:
        if (state() != State::Possible)
            return;
        m_scale = factor;
        m_velocity = factor - 1.0;
        setState(State::Began);
        break;
    case 1:
        if (state() != State::Began && state() != State::Changed)
            return;
        m_scale *= factor;
        m_velocity = factor - 1.0;
        setState(State::Changed);
        break;
    default:
        if (state() == State::Began || state() == State::Changed)
            setState(State::Ended);
        resetIfDone();
        m_scale = 1.0;
        break;
    }
}

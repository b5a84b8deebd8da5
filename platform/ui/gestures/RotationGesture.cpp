#include "platform/ui/gestures/RotationGesture.h"

RotationGesture::RotationGesture(QWidget* view, Action action) : GestureRecognizer(view)
{
    if (action)
        addAction(std::move(action));
}

void RotationGesture::rotationInput(double radians, int phase)
{
    if (!isEnabled())
        return;
    switch (phase) {
    case 0:
        if (state() != State::Possible)
            return;
        m_rotation = radians;
        setState(State::Began);
        break;
    case 1:
        if (state() != State::Began && state() != State::Changed)
            return;
        m_rotation += radians;
        setState(State::Changed);
        break;
    default:
        if (state() == State::Began || state() == State::Changed)
            setState(State::Ended);
        resetIfDone();
        m_rotation = 0.0;
        break;
    }
}

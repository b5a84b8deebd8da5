/*
 * Multiplies pinch steps into one scale: the first factor replaces it, later ones multiply it, so
 * 1.1 then 1.2 gives 1.32.
 */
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
    stepPhase(
        phase,
        [&](bool begin) {
            m_scale = begin ? factor : m_scale * factor;
            m_velocity = factor - 1.0;
        },
        [this] { m_scale = 1.0; });
}

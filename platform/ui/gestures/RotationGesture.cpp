/*
 * Sums rotation steps: the first replaces the angle and later ones add to it, so 0.1 then 0.2
 * gives 0.3.
 */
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
    stepPhase(
        phase, [&](bool begin) { m_rotation = begin ? radians : m_rotation + radians; }, [this] { m_rotation = 0.0; });
}

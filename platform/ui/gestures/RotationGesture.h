#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

// Two-finger rotation. rotation() is the angle in radians since the start (or since the last
// setRotation); rotationInput feeds it (a touchpad's rotate gesture, or a test).
class RotationGesture : public GestureRecognizer {
    Q_OBJECT
public:
    explicit RotationGesture(QWidget* view = nullptr, Action action = {});

    [[nodiscard]] double rotation() const { return m_rotation; }
    void setRotation(double radians) { m_rotation = radians; }

    // phase 0 begins, 1 changes, anything else ends; radians is the turn since the last input.
    void rotationInput(double radians, int phase);

private:
    double m_rotation = 0.0;
};

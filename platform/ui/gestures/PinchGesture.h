#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

// Two-finger pinch; on the desktop driven by ctrl + wheel or a touchpad's zoom. scale()
// is the factor since the start (or since the last setScale).
class PinchGesture : public GestureRecognizer {
    Q_OBJECT
public:
    explicit PinchGesture(QWidget* view = nullptr, Action action = {});

    [[nodiscard]] double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    [[nodiscard]] double velocity() const { return m_velocity; }

    void pinchInput(double factor, int phase, const QPointF& screenLocation) override;

private:
    double m_scale = 1.0;
    double m_velocity = 0.0;
};

#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

class ClockTimer;

// Begins when the finger has stayed down (within 10 points) for the minimum duration
// (500 ms); moves report Changed and lifting the finger Ended. Actions that want one call
// per press act on State::Began.
class LongPressGesture : public GestureRecognizer {
    Q_OBJECT
public:
    explicit LongPressGesture(QWidget* view = nullptr, Action action = {});

    [[nodiscard]] int minimumPressDuration() const { return m_durationMs; }
    void setMinimumPressDuration(int ms) { m_durationMs = std::max(0, ms); }
    [[nodiscard]] double allowableMovement() const { return m_allowable; }
    void setAllowableMovement(double points) { m_allowable = points; }

protected:
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void reset() override;

private:
    int m_durationMs = 500;
    double m_allowable = 10;
    QPointF m_start;
    ClockTimer* m_timer = nullptr;
};

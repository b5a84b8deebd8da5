/*
 * Declares a recognizer that carries a tap count and a timer from one touch to the next.
 */
#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

class ClockTimer;

// Recognizes a tap (or a run of taps) that stays within 10 points of where it began.
class TapGesture : public GestureRecognizer {
    Q_OBJECT
public:
    explicit TapGesture(QWidget* view = nullptr, Action action = {});

    [[nodiscard]] int numberOfTapsRequired() const { return m_tapsRequired; }
    // At least 1, so 0 or a negative number still asks for one tap.
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = std::max(1, taps); }

protected:
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void reset() override;
    [[nodiscard]] bool isDiscrete() const override { return true; }
    [[nodiscard]] bool acceptsTouchOn(const QWidget* hitView) const override;

private:
    int m_tapsRequired = 1;
    // Taps completed in the current run.
    int m_taps = 0;
    // Where the latest touch began; the next tap's distance is measured from it too.
    QPointF m_start;
    ClockTimer* m_between = nullptr;
};

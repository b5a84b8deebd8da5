/*
 * Declares a one-shot recognizer that needs only the start point and time of a touch to judge it.
 */
#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

// Recognizes a quick stroke of at least 50 points in one of the allowed directions.
class SwipeGesture : public GestureRecognizer {
    Q_OBJECT
public:
    // Single bits, so they can be combined: Right | Left is 3 and allows both.
    enum Direction { Right = 1, Left = 2, Up = 4, Down = 8 };

    explicit SwipeGesture(QWidget* view = nullptr, Action action = {});

    // The allowed directions, not the one the last stroke took.
    [[nodiscard]] int direction() const { return m_direction; }
    void setDirection(int directions) { m_direction = directions; }

protected:
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    [[nodiscard]] bool isDiscrete() const override { return true; }

private:
    int m_direction = Right;
    QPointF m_start;
    qint64 m_startTime = 0;
};

#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

#include <QElapsedTimer>

// Begins once the finger has moved 10 points; reports the translation since the start and
// the velocity, in points and points per second.
class PanGesture : public GestureRecognizer {
    Q_OBJECT
public:
    explicit PanGesture(QWidget* view = nullptr, Action action = {});

    // The same in every unscaled view; view is accepted for the phone's form.
    [[nodiscard]] QPointF translationIn(const QWidget* view = nullptr) const;
    void setTranslation(const QPointF& translation, const QWidget* view = nullptr);
    [[nodiscard]] QPointF velocityIn(const QWidget* view = nullptr) const { return m_velocity; }

protected:
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void reset() override;
    // Whether a pan that moved by delta from start may begin (subclasses narrow it).
    [[nodiscard]] virtual bool mayBegin(const QPointF& start, const QPointF& delta) const { return true; }

private:
    QPointF m_origin;      // the point translation is measured from
    QPointF m_start;
    QPointF m_last;
    QPointF m_velocity;
    qint64 m_lastTime = 0;
    QElapsedTimer m_clock;
};

/*
 * Turns a run of touches into a continuous drag. The first touch anchors the points and the time;
 * each move updates the velocity and the last point, and the pan begins once the finger is 10
 * points from its start and mayBegin agrees. Translation runs from a movable origin to the last
 * point, while the start stays fixed for mayBegin.
 */
#include "platform/ui/gestures/PanGesture.h"

#include <QLineF>

namespace {

constexpr double kHysteresis = 10;

}  // namespace

PanGesture::PanGesture(QWidget* view, Action action) : GestureRecognizer(view)
{
    if (action)
        addAction(std::move(action));
    m_clock.start();
}

QPointF PanGesture::translationIn(const QWidget*) const
{
    return m_last - m_origin;
}

void PanGesture::setTranslation(const QPointF& translation, const QWidget*)
{
    // Moves the origin, not the finger: set to 0 at x 130, a move to 135 then reports 5.
    m_origin = m_last - translation;
}

void PanGesture::touchBegan(const Touch& touch)
{
    m_start = touch.windowLocation;
    m_origin = m_start;
    m_last = m_start;
    m_velocity = QPointF();
    m_lastTime = m_clock.elapsed();
}

void PanGesture::touchMoved(const Touch& touch)
{
    const qint64 now = m_clock.elapsed();
    // At least 1 ms, so two moves within one millisecond do not divide by zero.
    const double dt = std::max<qint64>(1, now - m_lastTime) / 1000.0;
    const QPointF step = touch.windowLocation - m_last;
    // Smoothed, so one uneven step does not decide a fling.
    m_velocity = m_velocity * 0.3 + (step / dt) * 0.7;
    m_last = touch.windowLocation;
    m_lastTime = now;
    if (state() == State::Possible) {
        const QPointF delta = m_last - m_start;
        if (QLineF(QPointF(), delta).length() < kHysteresis)
            return;
        if (!mayBegin(m_start, delta)) {
            setState(State::Failed);
            return;
        }
        setState(State::Began);
        return;
    }
    if (state() == State::Began || state() == State::Changed)
        setState(State::Changed);
}

void PanGesture::touchEnded(const Touch& touch)
{
    if (m_clock.elapsed() - m_lastTime > 100)
        m_velocity = QPointF();  // the finger rested before lifting
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

void PanGesture::reset()
{
    m_velocity = QPointF();
}

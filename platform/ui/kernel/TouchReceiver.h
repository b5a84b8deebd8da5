#pragma once

#include "platform/ui/kernel/Touch.h"

#include <QList>

class QMouseEvent;
class QWidget;

// Raw touches for a widget: began, moved, ended and cancelled with the finger's location.
//
// A widget mixes this in and hands its mouse events to handleMouse() (View and
// Touchable<Base> do so). touchesBegan's base implementation passes the touch on: the
// widget below (its parent, or the controller whose root view this is) gets it instead,
// as on the phone's responder chain; an override that handles the touch does not call it
// and then receives the touch's moves and end. A gesture recognizer that recognizes
// cancels the touch (touchesCancelled).
class TouchReceiver {
public:
    virtual ~TouchReceiver() = default;

    virtual void touchesBegan(const QList<Touch>& touches) { passOn(); }
    virtual void touchesMoved(const QList<Touch>& touches) {}
    virtual void touchesEnded(const QList<Touch>& touches) {}
    virtual void touchesCancelled(const QList<Touch>& touches) {}

    // Ends the current touch with touchesCancelled (gesture recognizers call this).
    void cancelTouches();
    [[nodiscard]] bool isTracking() const { return m_route != Route::None; }

protected:
    // In touchesBegan: this receiver does not take the touch.
    void passOn() { m_passed = true; }
    // Turns a mouse event of self into touches; true when consumed.
    bool handleMouse(QWidget* self, QMouseEvent* event);

private:
    enum class Route { None, Self, Controller };
    Route m_route = Route::None;
    bool m_passed = false;
    Touch m_touch;
    QWidget* m_self = nullptr;
};

// Raw touches on any widget class: class MyImage : public Touchable<ImageView> { ... }.
template <class Base>
class Touchable : public Base, public TouchReceiver {
public:
    using Base::Base;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (!handleMouse(this, event))
            Base::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!handleMouse(this, event))
            Base::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!handleMouse(this, event))
            Base::mouseReleaseEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (!handleMouse(this, event))
            Base::mouseDoubleClickEvent(event);
    }
};

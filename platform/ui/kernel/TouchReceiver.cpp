#include "platform/ui/kernel/TouchReceiver.h"

#include "platform/ui/controllers/ViewController.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QWidget>

bool TouchReceiver::handleMouse(QWidget* self, QMouseEvent* event)
{
    m_self = self;
    const QPointF screenPos = self->window()->mapFromGlobal(event->globalPosition());
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // The press before it began the touch already.
        if (m_route == Route::None)
            event->ignore();
        else
            event->accept();
        return true;
    case QEvent::MouseButtonPress: {
        if (event->button() != Qt::LeftButton || m_route != Route::None) {
            event->accept();
            return true;
        }
        m_touch = Touch();
        m_touch.phase = Touch::Phase::Began;
        m_touch.windowLocation = screenPos;
        m_touch.previousWindowLocation = screenPos;
        m_touch.view = self;
        m_touch.timestamp = qint64(event->timestamp());
        m_passed = false;
        touchesBegan({m_touch});
        if (!m_passed) {
            m_route = Route::Self;
            event->accept();
            return true;
        }
        // Not taken here: a controller's root view offers it to its controller next.
        if (ViewController* controller = ViewController::forView(self)) {
            controller->clearPassedTouch();
            controller->touchesBegan({m_touch});
            if (!controller->passedTouchOn()) {
                m_route = Route::Controller;
                event->accept();
                return true;
            }
        }
        event->ignore();  // the parent widget gets it
        return true;
    }
    case QEvent::MouseMove: {
        if (m_route == Route::None)
            return false;
        m_touch.previousWindowLocation = m_touch.windowLocation;
        m_touch.windowLocation = screenPos;
        m_touch.phase = Touch::Phase::Moved;
        m_touch.timestamp = qint64(event->timestamp());
        if (m_route == Route::Self)
            touchesMoved({m_touch});
        else if (ViewController* controller = ViewController::forView(self))
            controller->touchesMoved({m_touch});
        event->accept();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (m_route == Route::None || event->button() != Qt::LeftButton)
            return false;
        const Route route = m_route;
        m_route = Route::None;
        m_touch.previousWindowLocation = m_touch.windowLocation;
        m_touch.windowLocation = screenPos;
        m_touch.phase = Touch::Phase::Ended;
        m_touch.timestamp = qint64(event->timestamp());
        if (route == Route::Self)
            touchesEnded({m_touch});
        else if (ViewController* controller = ViewController::forView(self))
            controller->touchesEnded({m_touch});
        event->accept();
        return true;
    }
    default:
        return false;
    }
}

void TouchReceiver::cancelTouches()
{
    if (m_route == Route::None)
        return;
    const Route route = m_route;
    m_route = Route::None;
    m_touch.phase = Touch::Phase::Cancelled;
    if (route == Route::Self)
        touchesCancelled({m_touch});
    else if (ViewController* controller = ViewController::forView(m_self))
        controller->touchesCancelled({m_touch});
}

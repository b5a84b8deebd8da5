/*
 * Sends a cancel synchronously and, if the widget does not accept it, follows with a left release
 * far outside the widget.
 */
#include "platform/ui/TouchCancelEvent.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

QEvent::Type TouchCancelEvent::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void TouchCancelEvent::send(QWidget* widget)
{
    if (!widget)
        return;
    TouchCancelEvent cancel;
    // Events start out accepted, so this must be cleared for acceptance to mean the widget handled
    // it.
    cancel.setAccepted(false);
    QApplication::sendEvent(widget, &cancel);
    if (cancel.isAccepted())
        return;
    const QPointF far(-100000, -100000);
    QMouseEvent release(QEvent::MouseButtonRelease, far, widget->mapToGlobal(far), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

#include "platform/ui/kernel/TouchCancelEvent.h"

#include "platform/ui/kernel/TouchReceiver.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

QEvent::Type TouchCancelEvent::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void TouchCancelEvent::send(QWidget* widget, const QWidget* stop)
{
    if (!widget)
        return;
    for (QWidget* w = widget; w && w != stop; w = w->parentWidget()) {
        TouchCancelEvent cancel;
        cancel.setAccepted(false);
        QApplication::sendEvent(w, &cancel);
        if (cancel.isAccepted())
            return;
        // Views with raw touches end theirs with a cancel.
        if (auto* receiver = dynamic_cast<TouchReceiver*>(w); receiver && receiver->isTracking()) {
            receiver->cancelTouches();
            return;
        }
        if (w->isWindow())
            break;
    }
    const QPointF far(-100000, -100000);
    QMouseEvent release(QEvent::MouseButtonRelease, far, widget->mapToGlobal(far), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

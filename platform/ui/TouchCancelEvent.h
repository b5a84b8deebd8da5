#pragma once

#include <QEvent>

class QWidget;

// Sent to the widget that is tracking a press when a scroll view or a gesture takes the
// touch over: the widget drops its pressed look and does not act on the release.
class TouchCancelEvent final : public QEvent {
public:
    TouchCancelEvent() : QEvent(eventType()) {}

    [[nodiscard]] static QEvent::Type eventType();
    // Cancels the touch widget is tracking. A widget that does not handle the event gets
    // a release far outside itself instead, so it does not click.
    static void send(QWidget* widget);
};

#pragma once

#include <QEvent>

class QWidget;

// Sent to the widget that is tracking a press when a scroll view or a gesture takes the
// touch over: the widget drops its pressed look and does not act on the release.
class TouchCancelEvent final : public QEvent {
public:
    TouchCancelEvent() : QEvent(eventType()) {}

    [[nodiscard]] static QEvent::Type eventType();
    // Cancels the touch that widget (the one pressed) or one of its ancestors below stop
    // is tracking: the event goes up from widget until one accepts it. When none does,
    // widget gets a release far outside itself instead, so nothing clicks.
    static void send(QWidget* widget, const QWidget* stop = nullptr);
};

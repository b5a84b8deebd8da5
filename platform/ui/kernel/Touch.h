#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

// One finger on the screen, as the raw touch callbacks of View and ViewController see it.
// The desktop has one finger: the left mouse button.
struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended, Cancelled };

    Phase phase = Phase::Began;
    QPointF windowLocation;          // in the coordinates of the window holding the view
    QPointF previousWindowLocation;
    QPointer<QWidget> view;          // the view the touch began in
    int tapCount = 1;
    qint64 timestamp = 0;            // milliseconds

    // The location in the coordinates of v (the window when v is null).
    [[nodiscard]] QPointF locationIn(const QWidget* v) const;
    [[nodiscard]] QPointF previousLocationIn(const QWidget* v) const;
};

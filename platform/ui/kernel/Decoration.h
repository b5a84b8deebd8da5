#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;
class QWidget;

// What the phone keeps on a view's layer and our views draw themselves: background
// fill, corner radius, border. The background colour is the one set with
// Geometry::setBackgroundColor (the palette's Window colour while autoFillBackground
// is on); views using this set Qt::WA_NoSystemBackground so Qt does not fill square.
struct Decoration {
    double cornerRadius = 0;
    bool circular = false;  // radius follows half the shorter side
    double borderWidth = 0;
    QColor borderColor = Qt::black;

    [[nodiscard]] double radiusFor(const QRectF& rect) const;
    [[nodiscard]] QPainterPath shape(const QRectF& rect) const;
    [[nodiscard]] bool clips(const QRectF& rect) const { return radiusFor(rect) > 0; }

    // Prepares a view that paints its own background.
    static void adopt(QWidget* view);
    [[nodiscard]] static QColor backgroundColor(const QWidget* view);
    void paintBackground(QPainter& painter, const QWidget* view) const;
    void paintBorder(QPainter& painter, const QWidget* view) const;
};

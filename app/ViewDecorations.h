#pragma once

#include <QColor>

class QWidget;

// Rounded corners, borders and one-edge lines of views.
namespace ViewRadius {
// The view clips to its bounds with that corner radius.
void radiusWithAngle(QWidget* view, double radius);
}  // namespace ViewRadius

namespace ViewBorder {
void setBorderWithWidth(QWidget* view, double width, const QColor& color);
}  // namespace ViewBorder

// Lines along one edge of a view, sized by the view's frame when added (they do not
// follow later size changes) and taking no touches. Each returns the line.
namespace LayerAddBorder {
QWidget* addTopSublayerWithColor(const QColor& color, double lineWidth, QWidget* view);
QWidget* addLeftSublayerWithColor(const QColor& color, double lineWidth, QWidget* view);
QWidget* addRightSublayerWithColor(const QColor& color, double lineWidth, QWidget* view);
// The bottom edge.
QWidget* addBoomSublayerWithColor(const QColor& color, double lineWidth, QWidget* view);
}  // namespace LayerAddBorder

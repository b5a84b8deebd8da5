/*
 * Gives views rounded corners, borders and lines along one edge. Corners and borders go straight
 * to Geometry, while each edge function turns the view's current size into a strip and has line()
 * build a child widget for it.
 */
#include "app/ViewDecorations.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"

namespace ViewRadius {

void radiusWithAngle(QWidget* view, double radius)
{
    Geometry::setCornerRadius(view, radius);
}

}  // namespace ViewRadius

namespace ViewBorder {

void setBorderWithWidth(QWidget* view, double width, const QColor& color)
{
    Geometry::setBorder(view, width, color);
}

}  // namespace ViewBorder

namespace LayerAddBorder {

namespace {

QWidget* line(QWidget* view, const QColor& color, const QRectF& frame)
{
    // The view is the parent, so Qt deletes the line together with it.
    auto* sublayer = new View(frame, view);
    sublayer->setObjectName(QStringLiteral("LayerAddBorder.line"));
    sublayer->setBackgroundColor(color);
    sublayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child added to a visible parent stays hidden until shown.
    sublayer->show();
    sublayer->raise();
    return sublayer;
}

}  // namespace

QWidget* addTopSublayerWithColor(const QColor& color, double lineWidth, QWidget* view)
{
    const QRectF f = Geometry::frame(view);
    return line(view, color, QRectF(0, 0, f.width(), lineWidth));
}

QWidget* addLeftSublayerWithColor(const QColor& color, double lineWidth, QWidget* view)
{
    const QRectF f = Geometry::frame(view);
    return line(view, color, QRectF(0, 0, lineWidth, f.height()));
}

QWidget* addRightSublayerWithColor(const QColor& color, double lineWidth, QWidget* view)
{
    const QRectF f = Geometry::frame(view);
    // Coordinates are the view's own, so only its size counts: at width 100, a line of 2 starts at
    // x 98.
    return line(view, color, QRectF(f.width() - lineWidth, 0, lineWidth, f.height()));
}

QWidget* addBoomSublayerWithColor(const QColor& color, double lineWidth, QWidget* view)
{
    const QRectF f = Geometry::frame(view);
    return line(view, color, QRectF(0, f.height() - lineWidth, f.width(), lineWidth));
}

}  // namespace LayerAddBorder

#include "platform/ui/kernel/Decoration.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

double Decoration::radiusFor(const QRectF& rect) const
{
    if (circular)
        return std::min(rect.width(), rect.height()) / 2.0;
    return std::clamp(cornerRadius, 0.0, std::min(rect.width(), rect.height()) / 2.0);
}

QPainterPath Decoration::shape(const QRectF& rect) const
{
    QPainterPath path;
    const double r = radiusFor(rect);
    if (r > 0)
        path.addRoundedRect(rect, r, r);
    else
        path.addRect(rect);
    return path;
}

void Decoration::adopt(QWidget* view)
{
    view->setAttribute(Qt::WA_NoSystemBackground, true);
}

QColor Decoration::backgroundColor(const QWidget* view)
{
    if (!view->autoFillBackground())
        return {};
    return view->palette().color(QPalette::Window);
}

void Decoration::paintBackground(QPainter& painter, const QWidget* view) const
{
    const QColor color = backgroundColor(view);
    if (!color.isValid() || color.alpha() == 0)
        return;
    const QRectF rect(view->rect());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, radiusFor(rect) > 0);
    painter.fillPath(shape(rect), color);
    painter.restore();
}

void Decoration::paintBorder(QPainter& painter, const QWidget* view) const
{
    if (borderWidth <= 0 || !borderColor.isValid() || borderColor.alpha() == 0)
        return;
    const double half = borderWidth / 2.0;
    const QRectF rect = QRectF(view->rect()).adjusted(half, half, -half, -half);
    Decoration inner = *this;
    inner.cornerRadius = std::max(0.0, cornerRadius - half);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(borderColor, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(inner.shape(rect));
    painter.restore();
}

#include "redpackets/PacketArt.h"

#include <QPainter>
#include <QPainterPath>

namespace PacketArt {

QImage roundBadge(double side, const QColor& colour, Mark mark)
{
    const int px = int(side * 2);
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(0, 0, side, side));
    QPen pen(Qt::white, side / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (mark == Mark::Tick) {
        QPainterPath path;
        path.moveTo(side * 0.28, side * 0.52);
        path.lineTo(side * 0.44, side * 0.67);
        path.lineTo(side * 0.73, side * 0.36);
        p.drawPath(path);
    } else {
        p.drawEllipse(QRectF(side * 0.25, side * 0.25, side * 0.5, side * 0.5));
        p.drawLine(QPointF(side * 0.5, side * 0.5), QPointF(side * 0.5, side * 0.34));
        p.drawLine(QPointF(side * 0.5, side * 0.5), QPointF(side * 0.62, side * 0.56));
    }
    return image;
}

}  // namespace PacketArt

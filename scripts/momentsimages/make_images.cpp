// Draws the moments screens' pictures at 2x into the folder given as argument: the white
// back arrow of the post detail and photo viewer head bars ("pback"), the praise and comment
// marks of the photo viewer's dark foot bar ("praise", "comment"), and the add cell of the
// publishing screen's photo grid ("add_pic").
// Build: g++ -std=c++20 -fPIC make_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

#include "../pictures/Canvas2x.h"

namespace {

using canvas2x::save;

QPen whiteLine(double width)
{
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    // A chevron pointing left, drawn on the blue and the dark head bars.
    save(out, QStringLiteral("pback"), 16, 16, [](QPainter& p) {
        p.setPen(whiteLine(2.2));
        p.drawPolyline(QPolygonF({QPointF(11, 2), QPointF(4.5, 8), QPointF(11, 14)}));
    });
    // A heart outline.
    save(out, QStringLiteral("praise"), 16, 16, [](QPainter& p) {
        QPainterPath heart;
        heart.moveTo(8, 14);
        heart.cubicTo(2, 10, 0.8, 6.8, 1.6, 4.6);
        heart.cubicTo(2.6, 1.8, 6.4, 1.2, 8, 4.4);
        heart.cubicTo(9.6, 1.2, 13.4, 1.8, 14.4, 4.6);
        heart.cubicTo(15.2, 6.8, 14, 10, 8, 14);
        p.setPen(whiteLine(1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(heart);
    });
    // A speech bubble with three dots.
    save(out, QStringLiteral("comment"), 16, 16, [](QPainter& p) {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(1.5, 2, 13, 9.5), 2.5, 2.5);
        QPainterPath tail;
        tail.moveTo(4.5, 11);
        tail.lineTo(4.5, 14.5);
        tail.lineTo(8.5, 11);
        p.setPen(whiteLine(1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bubble.united(tail));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (double x : {5.0, 8.0, 11.0})
            p.drawEllipse(QPointF(x, 6.75), 1, 1);
    });
    // A light tile with a dashed frame and a plus, as large as a grid item.
    save(out, QStringLiteral("add_pic"), 60, 60, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(244, 244, 244));
        p.drawRoundedRect(QRectF(0.5, 0.5, 59, 59), 3, 3);
        QPen frame(QColor(190, 190, 190), 1, Qt::DashLine);
        p.setPen(frame);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(0.5, 0.5, 59, 59), 3, 3);
        p.setPen(QPen(QColor(170, 170, 170), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(30, 18), QPointF(30, 42));
        p.drawLine(QPointF(18, 30), QPointF(42, 30));
    });
    return 0;
}

// Draws the Me tab's and the profile screens' images at 2x into the folder given as argument:
// the row icons, the QR button, the camera badge, the arrows, the sex chooser's buttons and
// the option rows' marks.
// Build: g++ -std=c++20 -fPIC make_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

#include "../pictures/Canvas2x.h"

namespace {

// The drawing lambdas in main use these colours without capturing them, because they have
// namespace scope.
const QColor kBlue(0, 175, 240);
const QColor kOrange(250, 157, 59);
const QColor kGreen(38, 184, 120);
const QColor kGrey(170, 170, 170);
const QColor kPink(240, 110, 150);

using canvas2x::save;

// Sizes and positions are fractions of s, so the same routine fills a square of any side from the
// painter's origin. For s = 18 a corner frame has side m = 6.84, and the far ones start at 18 -
// 6.84 = 11.16.
void qrMarks(QPainter& p, double s, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const double m = s * 0.38;
    for (QPointF at : {QPointF(0, 0), QPointF(s - m, 0), QPointF(0, s - m)}) {
        // QPainterPath fills by the odd-even rule by default, so the nested second rectangle
        // becomes a hole. What remains is a frame 0.2 m thick with the background showing inside
        // it.
        QPainterPath path;
        path.addRect(QRectF(at, QSizeF(m, m)));
        path.addRect(QRectF(at + QPointF(m * 0.2, m * 0.2), QSizeF(m * 0.6, m * 0.6)));
        p.drawPath(path);
        // The solid core runs from 0.35 m to 0.65 m within a hole from 0.2 m to 0.8 m, which
        // leaves a gap of 0.15 m all round.
        p.drawRect(QRectF(at + QPointF(m * 0.35, m * 0.35), QSizeF(m * 0.3, m * 0.3)));
    }
    // These blocks fill the corner without a frame. They begin at 0.62 s, in line with the far
    // frames at s - m, and the last two reach the right edge at s.
    p.drawRect(QRectF(s * 0.62, s * 0.62, s * 0.14, s * 0.14));
    p.drawRect(QRectF(s * 0.82, s * 0.82, s * 0.18, s * 0.18));
    p.drawRect(QRectF(s * 0.82, s * 0.62, s * 0.18, s * 0.1));
}

void sexButton(const QString& out, const QString& name, const QColor& ring, const QColor& fill, bool male)
{
    save(out, name, 48, 48, [&](QPainter& p) {
        // The pen is centred on the outline, so a width of 2 makes the ring cover 1 to 47 and stay
        // inside the 48 canvas.
        p.setPen(QPen(ring, 2));
        p.setBrush(fill);
        p.drawEllipse(QRectF(2, 2, 44, 44));
        // The sign has to stand out from the disc: on a white fill it takes the ring's colour, on
        // any other fill it is white.
        p.setPen(QPen(fill == Qt::white ? ring : Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Without this reset the sign's circle would be filled with the disc's colour instead of
        // being only an outline.
        p.setBrush(Qt::NoBrush);
        // The circle has centre (22, 24) and radius 7. The lines below start on its edge: (27, 19)
        // at the upper right for the arrow, (22, 31) at the bottom for the cross.
        p.drawEllipse(QRectF(15, 17, 14, 14));
        if (male) {
            p.drawLine(QPointF(27, 19), QPointF(34, 12));
            p.drawLine(QPointF(34, 12), QPointF(29, 12));
            p.drawLine(QPointF(34, 12), QPointF(34, 17));
        } else {
            p.drawLine(QPointF(22, 31), QPointF(22, 39));
            p.drawLine(QPointF(18, 35), QPointF(26, 35));
        }
    });
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    save(out, QStringLiteral("purse"), 24, 24, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawRoundedRect(QRectF(2, 5, 20, 15), 3, 3);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(14, 10, 8, 5), 2, 2);
        p.setBrush(kOrange);
        p.drawEllipse(QRectF(16, 11.5, 2, 2));
    });
    save(out, QStringLiteral("my_album"), 24, 24, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawRoundedRect(QRectF(2, 4, 20, 16), 3, 3);
        p.setBrush(Qt::white);
        QPainterPath hill;
        hill.moveTo(4, 18);
        hill.lineTo(10, 11);
        hill.lineTo(14, 15);
        hill.lineTo(16, 13);
        hill.lineTo(20, 18);
        hill.closeSubpath();
        p.drawPath(hill);
        p.drawEllipse(QRectF(15, 7, 3, 3));
    });
    save(out, QStringLiteral("system_settings"), 24, 24, [](QPainter& p) {
        // With the origin at the centre, each rotate turns the next tooth about the middle of the
        // icon. Eight turns of 45 degrees come back to the start.
        p.translate(12, 12);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        for (int i = 0; i < 8; ++i) {
            p.drawRoundedRect(QRectF(-2.2, -11, 4.4, 6), 1, 1);
            p.rotate(45);
        }
        // Drawn after the teeth, the disc of radius 8 hides their inner ends. The teeth reach from
        // 5 to 11, so 3 units stick out.
        p.drawEllipse(QRectF(-8, -8, 16, 16));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(-3.5, -3.5, 7, 7));
    });
    save(out, QStringLiteral("about_us"), 24, 24, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kPink);
        p.drawEllipse(QRectF(2, 2, 20, 20));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(10.8, 6, 2.4, 2.4));
        p.drawRoundedRect(QRectF(10.8, 10, 2.4, 8), 1, 1);
    });
    // The size is given twice: once for the canvas and once for the marks. The two must agree, or
    // the marks will not fill the canvas.
    save(out, QStringLiteral("qr_P"), 18, 18, [](QPainter& p) { qrMarks(p, 18, QColor(40, 40, 40)); });
    save(out, QStringLiteral("my_qr_small"), 24, 24, [](QPainter& p) { qrMarks(p, 24, QColor(90, 90, 90)); });
    save(out, QStringLiteral("photo_camera1"), 28, 28, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(1, 1, 26, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(7, 10, 14, 10), 2, 2);
        // The hump overlaps the camera body by one unit (y 10 to 11), so no gap shows between
        // them.
        p.drawRect(QRectF(11, 8, 6, 3));
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(11, 12, 6, 6));
    });
    save(out, QStringLiteral("right_arrow"), 12, 16, [](QPainter& p) {
        p.setPen(QPen(kGrey, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4, 2), QPointF(10, 8), QPointF(4, 14)}));
    });
    save(out, QStringLiteral("new_return"), 12, 20, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(10, 2), QPointF(2, 10), QPointF(10, 18)}));
    });
    // A white fill gives the outlined button with a coloured sign; the calls that pass one colour
    // twice give the solid button with a white sign.
    sexButton(out, QStringLiteral("my_Sex_nan"), kBlue, Qt::white, true);
    sexButton(out, QStringLiteral("my_Sex_nv"), kPink, Qt::white, false);
    // The chosen sex, filled; the person page, nearby and shake cards show it as a small badge.
    sexButton(out, QStringLiteral("my_Sex_nan_select"), kBlue, kBlue, true);
    sexButton(out, QStringLiteral("my_Sex_nv_select"), kPink, kPink, false);
    // The option rows' marks: an empty ring, and the chosen one filled with a tick.
    save(out, QStringLiteral("未选中"), 20, 20, [](QPainter& p) {
        p.setPen(QPen(QColor(175, 175, 175), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
    });
    save(out, QStringLiteral("选中"), 20, 20, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(1, 1, 18, 18));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5.5, 10.5), QPointF(8.5, 13.5), QPointF(14.5, 7)}));
    });
    return 0;
}

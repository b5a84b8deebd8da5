// Draws the photo and video screens' images at 2x into the folder given as argument: check
// marks of the grids and previews, the player's buttons and its slider thumb.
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

// Paints check marks and player controls, each as a small lambda that save from Canvas2x.h runs on
// a fresh transparent image and writes as a PNG. Coordinates are points, because that canvas
// scales its painter by two. This function serves the three pairs of check marks: on gives a disc
// of the fill colour with a white tick, off a translucent dark disc with a white ring, ignoring
// fill. The player shapes are drawn straight in main.
void check(QPainter& p, double side, bool on, const QColor& fill)
{
    // The inset of 2 leaves room for the ring, whose 1.6 wide pen reaches 0.8 beyond this edge.
    const QRectF disc(2, 2, side - 4, side - 4);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(disc);
        QPainterPath tick;
        // The tick is given in fractions of side, so it keeps its shape at every size: for 24 it
        // starts near (6.7, 12.5).
        tick.moveTo(side * 0.28, side * 0.52);
        tick.lineTo(side * 0.44, side * 0.67);
        tick.lineTo(side * 0.73, side * 0.36);
        p.setPen(QPen(Qt::white, side / 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(Qt::white, 1.6));
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawEllipse(disc);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Without an argument the pictures go to the current directory.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // The folder must exist before the first save, as QImage::save creates none.
    QDir().mkpath(folder);
    const QColor green(9, 187, 7);
    // The empty colour is harmless, as the off branch never reads it.
    save(folder, "check_button_unSelect", 24, 24, [](QPainter& p) { check(p, 24, false, {}); });
    save(folder, "check_button_select", 24, 24, [&](QPainter& p) { check(p, 24, true, green); });
    save(folder, "photo_unSelect", 26, 26, [](QPainter& p) { check(p, 26, false, {}); });
    save(folder, "photo_select", 26, 26, [&](QPainter& p) { check(p, 26, true, green); });
    save(folder, "sg_normal", 20, 20, [](QPainter& p) { check(p, 20, false, {}); });
    save(folder, "sg_seleted", 20, 20, [](QPainter& p) { check(p, 20, true, QColor(30, 144, 255)); });
    save(folder, "playBtn", 30, 30, [](QPainter& p) {
        QPainterPath tri;
        tri.moveTo(9, 6);
        tri.lineTo(24, 15);
        tri.lineTo(9, 24);
        tri.closeSubpath();
        p.fillPath(tri, Qt::white);
    });
    save(folder, "pauseBtn", 30, 30, [](QPainter& p) {
        // The bars cover 8 to 13 and 17 to 22, symmetric about the middle at 15.
        p.fillRect(QRectF(8, 6, 5, 18), Qt::white);
        p.fillRect(QRectF(17, 6, 5, 18), Qt::white);
    });
    save(folder, "nextPlayer", 25, 25, [](QPainter& p) {
        QPainterPath tri;
        tri.moveTo(5, 5);
        tri.lineTo(16, 12.5);
        tri.lineTo(5, 20);
        tri.closeSubpath();
        p.fillPath(tri, Qt::white);
        // The bar starts one point right of the triangle's tip at 16, so the two stay apart.
        p.fillRect(QRectF(17, 5, 3, 15), Qt::white);
    });
    save(folder, "iconfont-back", 30, 30, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(19, 6), QPointF(10, 15), QPointF(19, 24)}));
    });
    save(folder, "iconfont-yuan", 16, 16, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1, 1, 14, 14));
    });
    return 0;
}

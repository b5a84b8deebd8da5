// Draws the group screens' images at 2x into the folder given as argument: the grid's add and
// remove entries, the set-up screen's add button, the delete badge, the choose-group row icon,
// the row arrow and the QR row's code icon.
// Build: g++ -std=c++20 -fPIC make_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

#include "../pictures/Canvas2x.h"

namespace {

// Paints the icons one by one, each through a save call with its name, size in points and drawing
// callback. The plus and minus marks share one helper, and the dashed round tiles build on it, so
// a change there shows in several images. The other icons are drawn directly in their callbacks,
// where the order of painting decides what stays visible.
const QColor kBlue(0, 175, 240);
const QColor kGrey(190, 190, 190);
const QColor kRed(255, 80, 63);

using canvas2x::save;

// Draws a minus, or a plus when vertical is true. The round caps reach half of w beyond r.
void sign(QPainter& p, const QRectF& r, const QColor& c, double w, bool vertical)
{
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    if (vertical)
        p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
}

// The mark fills the middle 40% of the tile: for s 60 its box runs from 18 to 42. The circle is
// inset by 1 so that its 1.5-point outline is not cut off at the canvas edge.
void dashedTile(QPainter& p, double s, bool plus)
{
    p.setPen(QPen(kGrey, 1.5, Qt::DashLine));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
    sign(p, QRectF(s * 0.3, s * 0.3, s * 0.4, s * 0.4), kGrey, 2.5, plus);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    save(out, QStringLiteral("add"), 60, 60, [](QPainter& p) { dashedTile(p, 60, true); });
    save(out, QStringLiteral("reduce"), 60, 60, [](QPainter& p) { dashedTile(p, 60, false); });
    save(out, QStringLiteral("add_plus"), 48, 48, [](QPainter& p) { dashedTile(p, 48, true); });
    save(out, QStringLiteral("Group_delete"), 20, 20, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QRectF(0, 0, 20, 20));
        sign(p, QRectF(5, 5, 10, 10), Qt::white, 2, false);
    });
    save(out, QStringLiteral("group"), 34, 34, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(0, 0, 34, 34));
        p.setBrush(Qt::white);
        // The bodies span x 6 to 18 and 16 to 28. Both are plain white, so they merge where they
        // overlap.
        for (const double x : {12.0, 22.0}) {
            p.drawEllipse(QPointF(x, 13), 4, 4);
            QPainterPath body;
            body.addRoundedRect(QRectF(x - 6, 18, 12, 8), 4, 4);
            p.drawPath(body);
        }
    });
    save(out, QStringLiteral("arrow_right"), 8, 14, [](QPainter& p) {
        p.setPen(QPen(QColor(199, 199, 204), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(1.5, 1.5), QPointF(6.5, 7), QPointF(1.5, 12.5)}));
    });
    save(out, QStringLiteral("group_code"), 20, 20, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 60));
        // Each corner mark is three nested squares, painted from the outside in: 7 points dark, 4
        // white, 2 dark, all with the same centre.
        for (const QPointF at : {QPointF(1, 1), QPointF(12, 1), QPointF(1, 12)}) {
            p.drawRect(QRectF(at, QSizeF(7, 7)));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(at + QPointF(1.5, 1.5), QSizeF(4, 4)));
            // Back to dark for the inner square, and also for the next corner mark and the small
            // squares after the loop.
            p.setBrush(QColor(60, 60, 60));
            p.drawRect(QRectF(at + QPointF(2.5, 2.5), QSizeF(2, 2)));
        }
        // Four 3-point squares with 1-point gaps fill the remaining corner from 12 to 19, the same
        // 7 points as a corner mark.
        for (const QPointF at : {QPointF(12, 12), QPointF(16, 16), QPointF(12, 16), QPointF(16, 12)})
            p.drawRect(QRectF(at, QSizeF(3, 3)));
    });
    return 0;
}

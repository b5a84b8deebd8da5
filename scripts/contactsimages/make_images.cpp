// Draws the contacts screens' images at 2x into the folder given as argument: the fixed rows
// of the friend list, the add button and its menu, the person page's menu and sex icons.
// Build: g++ -std=c++20 -fPIC make_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

#include "../pictures/Canvas2x.h"

namespace {

// Paints a set of small icons, one call to save per image, each with a file name, a size in points
// and a callback that does the drawing. Discs, head-and-shoulders figures and plus signs come from
// shared helpers. Later shapes cover earlier ones, so a background disc has to be painted before
// the white marks on it. The helpers leave their pen and brush set on the painter.
const QColor kBlue(0, 175, 240);
const QColor kGreen(38, 184, 120);
const QColor kOrange(250, 157, 59);

using canvas2x::save;

void roundTile(QPainter& p, const QColor& c, double size)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(0, 0, size, size));
}

// The point given is the middle of the body's top edge, not the figure's centre. With at (20, 24)
// and s 20 the head is centred at y 17 with radius 5.6, and the body runs from y 24 to 35.
void person(QPainter& p, const QPointF& at, double s, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(at.x(), at.y() - s * 0.35), s * 0.28, s * 0.28);
    QPainterPath body;
    body.addRoundedRect(QRectF(at.x() - s * 0.45, at.y(), s * 0.9, s * 0.55), s * 0.25, s * 0.25);
    p.drawPath(body);
}

// Round caps add half the pen width at each end, so an 8-point box with a 2-point pen paints 10
// points across.
void plus(QPainter& p, const QRectF& r, const QColor& c, double w)
{
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    save(out, QStringLiteral("new_friend"), 45, 45, [](QPainter& p) {
        roundTile(p, kOrange, 45);
        person(p, QPointF(20, 24), 20, Qt::white);
        plus(p, QRectF(29, 13, 8, 8), Qt::white, 2);
    });
    save(out, QStringLiteral("群聊"), 45, 45, [](QPainter& p) {
        roundTile(p, kGreen, 45);
        // The rear figure is slightly transparent and goes first, so that the larger white one
        // overlaps it.
        person(p, QPointF(17, 25), 15, QColor(255, 255, 255, 200));
        person(p, QPointF(27, 25), 18, Qt::white);
    });
    save(out, QStringLiteral("Add"), 22, 22, [](QPainter& p) { plus(p, QRectF(3, 3, 16, 16), Qt::white, 2); });
    save(out, QStringLiteral("addx"), 22, 22, [](QPainter& p) {
        // Moving the origin to the middle of the 22-point canvas first makes the plus turn about
        // its own centre into a cross.
        p.translate(11, 11);
        p.rotate(45);
        plus(p, QRectF(-8, -8, 16, 16), Qt::white, 2);
    });
    save(out, QStringLiteral("drop_down_view"), 115, 130, [](QPainter& p) {
        QPainterPath path;
        // The panel starts at y 6 to leave room above it for the arrow, whose tip is at (101, 0).
        path.addRoundedRect(QRectF(0, 6, 115, 124), 4, 4);
        QPainterPath arrow;
        arrow.moveTo(95, 6);
        arrow.lineTo(101, 0);
        arrow.lineTo(107, 6);
        arrow.closeSubpath();
        p.fillPath(path.united(arrow), QColor(52, 52, 52));
    });
    save(out, QStringLiteral("Rectangle 7"), 18, 18, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 1.6));
        p.drawRect(QRectF(2, 2, 14, 14));
        p.drawLine(QPointF(2, 9), QPointF(16, 9));
    });
    save(out, QStringLiteral("Group Message"), 18, 18, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 1.6));
        p.drawRoundedRect(QRectF(1, 3, 16, 11), 3, 3);
    });
    save(out, QStringLiteral("Combined Shape"), 18, 18, [](QPainter& p) {
        person(p, QPointF(8, 10), 10, Qt::white);
        plus(p, QRectF(12, 2, 5, 5), Qt::white, 1.4);
    });
    save(out, QStringLiteral("detailSet"), 22, 22, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(4 + i * 7, 11), 2, 2);
    });
    save(out, QStringLiteral("menu_Icon"), 22, 22, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(3, 5 + i * 6), QPointF(19, 5 + i * 6));
    });
    // Returns a painting callback. It holds copies of c and male because both parameters are gone
    // once sex has returned.
    const auto sex = [](const QColor& c, bool male) {
        return [c, male](QPainter& p) {
            p.setPen(QPen(c, 1.6));
            p.setBrush(Qt::NoBrush);
            // The male circle sits lower to make room for the arrow at the top right. The female
            // one ends at y 6 + 4 = 10, where its stem begins.
            p.drawEllipse(QPointF(6.5, male ? 8.5 : 6), 4, 4);
            if (male) {
                p.drawLine(QPointF(9.5, 5.5), QPointF(13, 2));
                p.drawLine(QPointF(10, 2), QPointF(13, 2));
                p.drawLine(QPointF(13, 2), QPointF(13, 5));
            } else {
                p.drawLine(QPointF(6.5, 10), QPointF(6.5, 14));
                p.drawLine(QPointF(4.5, 12), QPointF(8.5, 12));
            }
        };
    };
    save(out, QStringLiteral("male"), 15, 15, sex(kBlue, true));
    save(out, QStringLiteral("female"), 15, 15, sex(QColor(240, 98, 146), false));
    save(out, QStringLiteral("矢量智能对象"), 45, 45, [](QPainter& p) {
        roundTile(p, kBlue, 45);
        p.fillRect(QRectF(14, 12, 17, 22), Qt::white);
    });
    return 0;
}

// Draws the chat screens' images at 2x into the folder given as argument: the input bar's
// buttons, the settings button and the tool panel's item icons.
// Build: g++ -std=c++20 -fPIC make_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

#include "../pictures/Canvas2x.h"

namespace {

const QColor kGrey(125, 128, 134);
const QColor kTileEdge(215, 216, 220);

using canvas2x::save;

QPen line(const QColor& c, double w = 1.4)
{
    QPen pen(c, w);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A ring of 26 points around the bar icons.
void ring(QPainter& p)
{
    p.setPen(line(kGrey));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1, 1, 26, 26));
}

void tile(QPainter& p)
{
    p.setPen(line(kTileEdge, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.5, 0.5, 59, 59), 10, 10);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    save(out, "chat_voice", 28, 28, [](QPainter& p) {
        ring(p);
        p.setPen(line(kGrey, 1.6));
        p.drawArc(QRectF(6, 9, 10, 10), -45 * 16, 90 * 16);
        p.drawArc(QRectF(2, 5, 18, 18), -45 * 16, 90 * 16);
        p.setBrush(kGrey);
        p.drawEllipse(QPointF(11, 14), 1.5, 1.5);
    });
    save(out, "chat_keyboard", 28, 28, [](QPainter& p) {
        ring(p);
        p.setPen(line(kGrey, 1.2));
        p.drawRoundedRect(QRectF(6, 9, 16, 10), 1.5, 1.5);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawPoint(QPointF(8.5 + c * 3.6, 11.5 + r * 2.6));
        p.drawLine(QPointF(10, 16.8), QPointF(18, 16.8));
    });
    save(out, "chat_emoji", 28, 28, [](QPainter& p) {
        ring(p);
        p.setPen(line(kGrey, 1.4));
        p.drawArc(QRectF(8, 8, 12, 11), -20 * 16, -140 * 16);
        p.setBrush(kGrey);
        p.drawEllipse(QPointF(10.5, 11), 1.2, 1.2);
        p.drawEllipse(QPointF(17.5, 11), 1.2, 1.2);
    });
    save(out, "chat_add", 28, 28, [](QPainter& p) {
        ring(p);
        p.setPen(line(kGrey, 1.6));
        p.drawLine(QPointF(14, 8), QPointF(14, 20));
        p.drawLine(QPointF(8, 14), QPointF(20, 14));
    });
    save(out, "emoji_delete_button", 44, 44, [](QPainter& p) {
        p.setPen(line(kGrey, 1.4));
        p.drawPolygon(QPolygonF({QPointF(12, 22), QPointF(18, 15), QPointF(33, 15), QPointF(33, 29), QPointF(18, 29)}));
        p.drawLine(QPointF(22, 19), QPointF(28, 25));
        p.drawLine(QPointF(28, 19), QPointF(22, 25));
    });
    save(out, "f1", 22, 22, [](QPainter& p) {
        p.setPen(line(kGrey, 1.3));
        p.drawEllipse(QRectF(2, 2, 18, 18));
        p.drawArc(QRectF(6, 6, 10, 9), -20 * 16, -140 * 16);
        p.setBrush(kGrey);
        p.drawEllipse(QPointF(8.5, 9), 1, 1);
        p.drawEllipse(QPointF(13.5, 9), 1, 1);
    });
    save(out, "chat_cell_arrow", 8, 13, [](QPainter& p) {
        p.setPen(line(QColor(199, 199, 204), 1.6));
        p.drawPolyline(QPolygonF({QPointF(1.5, 1.5), QPointF(6.5, 6.5), QPointF(1.5, 11.5)}));
    });
    save(out, "add", 60, 60, [](QPainter& p) {
        QPen pen = line(QColor(190, 192, 196), 1.2);
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.drawRoundedRect(QRectF(1, 1, 58, 58), 3, 3);
        p.setPen(line(QColor(170, 172, 176), 2));
        p.drawLine(QPointF(30, 18), QPointF(30, 42));
        p.drawLine(QPointF(18, 30), QPointF(42, 30));
    });
    save(out, "settings", 24, 24, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(5 + i * 7, 12), 2.2, 2.2);
    });

    // Tool panel items, 60 x 60 tiles.
    const QColor ink(110, 112, 118);
    save(out, "message_xc", 60, 60, [&](QPainter& p) {
        tile(p);
        p.setPen(line(ink, 1.6));
        p.drawRoundedRect(QRectF(16, 19, 28, 22), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(18, 38), QPointF(26, 29), QPointF(32, 35), QPointF(36, 31), QPointF(42, 38)}));
        p.drawEllipse(QPointF(36, 25), 2, 2);
    });
    save(out, "message_camera", 60, 60, [&](QPainter& p) {
        tile(p);
        p.setPen(line(ink, 1.6));
        p.drawRoundedRect(QRectF(15, 21, 30, 20), 3, 3);
        p.drawRect(QRectF(24, 17, 12, 4));
        p.drawEllipse(QPointF(30, 31), 6, 6);
    });
    save(out, "message_yhjf", 60, 60, [&](QPainter& p) {
        tile(p);
        p.setPen(line(ink, 1.6));
        QPainterPath flame;
        flame.moveTo(30, 16);
        flame.cubicTo(40, 26, 40, 34, 38, 38);
        flame.cubicTo(36, 44, 24, 44, 22, 38);
        flame.cubicTo(20, 32, 26, 28, 30, 16);
        p.drawPath(flame);
    });
    save(out, "message_xsp", 60, 60, [&](QPainter& p) {
        tile(p);
        p.setPen(line(ink, 1.6));
        p.drawRoundedRect(QRectF(14, 21, 22, 18), 3, 3);
        p.drawPolygon(QPolygonF({QPointF(37, 27), QPointF(46, 22), QPointF(46, 38), QPointF(37, 33)}));
    });
    save(out, "message_wz", 60, 60, [&](QPainter& p) {
        tile(p);
        p.setPen(line(ink, 1.6));
        QPainterPath pin;
        pin.moveTo(30, 44);
        pin.cubicTo(20, 32, 20, 28, 20, 26);
        pin.arcTo(QRectF(20, 16, 20, 20), 180, -180);
        pin.cubicTo(40, 28, 40, 32, 30, 44);
        p.drawPath(pin);
        p.drawEllipse(QPointF(30, 26), 3.5, 3.5);
    });
    save(out, "message_hb", 60, 60, [&](QPainter& p) {
        tile(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(232, 72, 62));
        p.drawRoundedRect(QRectF(19, 14, 22, 32), 3, 3);
        p.setBrush(QColor(250, 205, 90));
        p.drawEllipse(QPointF(30, 27), 4, 4);
    });
    save(out, "message_yy", 60, 60, [&](QPainter& p) {
        tile(p);
        p.setPen(line(ink, 1.6));
        QPainterPath handset;
        handset.moveTo(20, 19);
        handset.lineTo(25, 17);
        handset.lineTo(28, 24);
        handset.lineTo(25, 27);
        handset.cubicTo(27, 32, 29, 34, 33, 36);
        handset.lineTo(36, 33);
        handset.lineTo(43, 36);
        handset.lineTo(41, 41);
        handset.cubicTo(30, 42, 18, 30, 20, 19);
        p.drawPath(handset);
    });
    save(out, "message_spth", 60, 60, [&](QPainter& p) {
        tile(p);
        p.setPen(line(ink, 1.6));
        p.drawRoundedRect(QRectF(14, 22, 22, 16), 3, 3);
        p.drawPolygon(QPolygonF({QPointF(37, 27), QPointF(46, 23), QPointF(46, 37), QPointF(37, 33)}));
        p.drawEllipse(QPointF(25, 30), 3, 3);
    });
    // A place bubble's map while its snapshot loads or when it cannot: streets and a pin.
    save(out, "location_placeholder", 200, 140, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 200, 140), QColor(236, 233, 224));
        p.fillRect(QRectF(120, 78, 70, 50), QColor(205, 228, 196));
        p.setPen(line(Qt::white, 9));
        p.drawLine(QPointF(-5, 95), QPointF(205, 60));
        p.drawLine(QPointF(70, -5), QPointF(95, 145));
        p.setPen(line(Qt::white, 5));
        p.drawLine(QPointF(-5, 30), QPointF(205, 45));
        p.drawLine(QPointF(150, -5), QPointF(160, 145));
        QPainterPath pin;
        pin.moveTo(100, 92);
        pin.cubicTo(88, 76, 86, 70, 86, 64);
        pin.arcTo(QRectF(86, 50, 28, 28), 180, -180);
        pin.cubicTo(114, 70, 112, 76, 100, 92);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 80, 70));
        p.drawPath(pin);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(100, 64), 5, 5);
    });
    return 0;
}

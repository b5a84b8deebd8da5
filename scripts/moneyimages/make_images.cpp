// Draws the money screens' pictures at 2x into the folder given as argument: the payment
// success page's tick ("ispayed"), the opened red packet's header background, the waiting mark
// of a transfer and the placeholder of a grab record's avatar.
// Build: g++ -std=c++20 -fPIC make_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

#include "../pictures/Canvas2x.h"

namespace {

using canvas2x::save;

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    bool ok = true;

    // A green disc with a white tick.
    ok &= save(out, QStringLiteral("ispayed"), 60, 60, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(38, 184, 120));
        p.drawEllipse(QRectF(1, 1, 58, 58));
        QPainterPath tick;
        tick.moveTo(16, 31);
        tick.lineTo(26, 41);
        tick.lineTo(45, 21);
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    });

    // The opened packet's header, 375 x 300: the red packet with its rounded lower lip over a
    // pale band. The greeting, amount, avatar and sender line sit on the red; the note "已经存入
    // 我的钱包" (y 234 to 250) on the pale band below the lip, which reaches y 230 in the middle.
    ok &= save(out, QStringLiteral("redPacketDetailHeaderBkg"), 375, 300, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 375, 300), QColor(255, 248, 238));
        QPainterPath packet;
        packet.moveTo(0, 0);
        packet.lineTo(375, 0);
        packet.lineTo(375, 212);
        packet.quadTo(187.5, 248, 0, 212);
        packet.closeSubpath();
        QLinearGradient red(0, 0, 0, 230);
        red.setColorAt(0, QColor(226, 88, 72));
        red.setColorAt(1, QColor(207, 72, 60));
        p.fillPath(packet, red);
        // A thin golden seam along the lip.
        QPainterPath seam;
        seam.moveTo(0, 212);
        seam.quadTo(187.5, 248, 375, 212);
        p.setPen(QPen(QColor(240, 196, 110), 1.5));
        p.drawPath(seam);
    });

    // A transfer that waits (or waited) for its receiver: an orange clock.
    ok &= save(out, QStringLiteral("sign-right-icon"), 60, 60, [](QPainter& p) {
        const QColor orange(250, 157, 59);
        p.setPen(QPen(orange, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(6, 6, 48, 48));
        p.drawPolyline(QPolygonF({QPointF(30, 16), QPointF(30, 31), QPointF(40, 37)}));
    });

    // A grab record's avatar before its picture arrives: a grey figure on a light disc.
    ok &= save(out, QStringLiteral("my_accountManager"), 40, 40, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(226, 226, 226));
        p.drawEllipse(QRectF(0, 0, 40, 40));
        p.setBrush(QColor(170, 170, 170));
        p.drawEllipse(QRectF(13.5, 8, 13, 13));
        QPainterPath body;
        body.moveTo(7, 35);
        body.cubicTo(8, 25, 32, 25, 33, 35);
        body.quadTo(20, 42, 7, 35);
        p.drawPath(body);
    });
    return ok ? 0 : 1;
}

// Draws the wallet screens' pictures at 2x into the folder given as argument: the coin wallet's
// header background, back arrow, card buttons and check mark; the pay-password dots and the
// six-box entry's boxes; the change wallet's service icons, check boxes and card icon.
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

const QColor kBlue(0, 175, 240);
const QColor kGreen(24, 173, 24);
const QColor kOrange(250, 160, 40);
const QColor kRed(213, 80, 71);
const QColor kBoxLine(200, 200, 200);
const QColor kDot(40, 40, 40);

using canvas2x::save;

QPen line(const QColor& c, double w)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void disc(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
}

void tick(QPainter& p, const QPolygonF& points, const QColor& c, double w)
{
    p.setPen(line(c, w));
    p.drawPolyline(points);
}

// A small QR sign: three finder squares and a dot.
void qrSign(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c, 1.8));
    p.setBrush(Qt::NoBrush);
    for (const QPointF& at : {QPointF(8, 8), QPointF(16, 8), QPointF(8, 16)})
        p.drawRect(QRectF(at, QSizeF(6, 6)));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(17, 17, 4, 4));
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    // Coin wallet header: a square of light-to-deep blue.
    save(out, QStringLiteral("gradLayer"), 375, 375, [](QPainter& p) {
        QLinearGradient g(0, 0, 375, 375);
        g.setColorAt(0, QColor(0, 200, 250));
        g.setColorAt(1, QColor(0, 120, 220));
        p.fillRect(QRectF(0, 0, 375, 375), g);
    });
    save(out, QStringLiteral("rec_return"), 24, 24, [](QPainter& p) {
        p.setPen(line(Qt::white, 2.5));
        p.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(7, 12), QPointF(15, 20)}));
    });
    save(out, QStringLiteral("account_recharge"), 24, 24, [](QPainter& p) {
        p.setPen(line(kBlue, 2));
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(12, 7.5), QPointF(12, 16.5));
        p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
    });
    save(out, QStringLiteral("account_detail"), 24, 24, [](QPainter& p) {
        p.setPen(line(kBlue, 2));
        p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
        for (double y : {8.0, 12.0, 16.0})
            p.drawLine(QPointF(8, y), QPointF(16, y));
    });
    save(out, QStringLiteral("recharge_in"), 20, 20, [](QPainter& p) {
        disc(p, QRectF(1, 1, 18, 18), kBlue);
        tick(p, QPolygonF({QPointF(5.5, 10), QPointF(8.8, 13.3), QPointF(14.5, 7)}), Qt::white, 2);
    });

    // Pay-password sheet: one typed digit.
    save(out, QStringLiteral("yuan"), 20, 20, [](QPainter& p) { disc(p, QRectF(2, 2, 16, 16), kDot); });

    // Six-box entry: one 44 x 44 box, with or without its right border, empty or holding a dot.
    for (const bool filled : {false, true}) {
        for (const bool border : {true, false}) {
            const QString name = QStringLiteral("set_password_%1_%2")
                                     .arg(filled ? QStringLiteral("input") : QStringLiteral("empty"),
                                          border ? QStringLiteral("border") : QStringLiteral("no_border"));
            save(out, name, 44, 44, [filled, border](QPainter& p) {
                p.fillRect(QRectF(0, 0, 44, 44), Qt::white);
                if (border)
                    p.fillRect(QRectF(43, 0, 1, 44), kBoxLine);
                if (filled)
                    disc(p, QRectF(17, 17, 10, 10), kDot);
            });
        }
    }

    // Change wallet services and payment methods: round icons with a white sign.
    save(out, QStringLiteral("check_button_select"), 30, 30, [](QPainter& p) {
        disc(p, QRectF(1, 1, 28, 28), kGreen);
        tick(p, QPolygonF({QPointF(8, 15), QPointF(13, 20), QPointF(22, 10)}), Qt::white, 2.2);
    });
    save(out, QStringLiteral("充值"), 30, 30, [](QPainter& p) {
        disc(p, QRectF(1, 1, 28, 28), kOrange);
        // The yuan sign.
        p.setPen(line(Qt::white, 2));
        p.drawPolyline(QPolygonF({QPointF(10, 8), QPointF(15, 15), QPointF(20, 8)}));
        p.drawLine(QPointF(15, 15), QPointF(15, 23));
        p.drawLine(QPointF(10.5, 16), QPointF(19.5, 16));
        p.drawLine(QPointF(10.5, 19.5), QPointF(19.5, 19.5));
    });
    save(out, QStringLiteral("fukuan"), 30, 30, [](QPainter& p) {
        disc(p, QRectF(1, 1, 28, 28), QColor(0, 150, 220));
        qrSign(p, Qt::white);
    });
    save(out, QStringLiteral("shoukaun"), 30, 30, [](QPainter& p) {
        disc(p, QRectF(1, 1, 28, 28), kGreen);
        qrSign(p, Qt::white);
    });
    save(out, QStringLiteral("bank_card"), 30, 30, [](QPainter& p) {
        disc(p, QRectF(1, 1, 28, 28), kRed);
        p.setPen(QPen(Qt::white, 2));
        p.drawRoundedRect(QRectF(7, 9, 16, 12), 2, 2);
        p.drawLine(QPointF(7, 13), QPointF(23, 13));
    });
    for (const bool on : {true, false}) {
        save(out, on ? QStringLiteral("checkbox_partial") : QStringLiteral("checkbox_unchecked"), 22, 22, [on](QPainter& p) {
            p.setPen(QPen(on ? kBlue : QColor(180, 180, 180), 1.5));
            p.setBrush(on ? kBlue : QColor(Qt::white));
            p.drawEllipse(QRectF(2, 2, 18, 18));
            if (on)
                tick(p, QPolygonF({QPointF(6.5, 11), QPointF(10, 14.5), QPointF(15.5, 7.5)}), Qt::white, 2);
        });
    }
    // "CellGraySelected" is one picture for the whole app: scripts/placesimages draws it.
    return 0;
}

// Draws the discovery screens' images at 2x into the folder given as first argument: the shake
// logo halves, the older scanner's bar buttons, scan-window corners and moving line; writes
// the scan sound "sound.caf" (16-bit linear PCM) into the folder given as second argument.
// Build: g++ -std=c++20 -fPIC make_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_images
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <functional>

#include "../pictures/Canvas2x.h"

namespace {

using canvas2x::canvas;
using canvas2x::save;

// The shake logo, a phone between motion arcs, centred on (cx, cy).
void shakeLogo(QPainter& p, double cx, double cy)
{
    const QColor white(255, 255, 255);
    p.save();
    p.translate(cx, cy);
    p.rotate(-14);
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawRoundedRect(QRectF(-32, -58, 64, 116), 11, 11);
    p.setBrush(QColor(84, 124, 146));
    p.drawRoundedRect(QRectF(-26, -44, 52, 84), 3, 3);
    p.setBrush(QColor(84, 124, 146));
    p.drawEllipse(QPointF(0, 49), 4.5, 4.5);
    p.drawRoundedRect(QRectF(-9, -52, 18, 3), 1.5, 1.5);
    p.restore();
    p.setPen(QPen(white, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int side : {-1, 1}) {
        for (int i = 0; i < 2; ++i) {
            const double r = 58 + i * 16;
            const QRectF arc(cx - r, cy - r, 2 * r, 2 * r);
            const int start = side < 0 ? 150 : -30;
            p.drawArc(arc, start * 16, 60 * 16);
        }
    }
}

// A scan-window corner: an L of two bars; dx, dy point along the window's edges.
void corner(QPainter& p, bool left, bool top)
{
    const QColor green(0, 210, 80);
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    const double x = left ? 0 : 12;
    const double y = top ? 0 : 12;
    p.drawRect(QRectF(0, y, 15, 3));
    p.drawRect(QRectF(x, 0, 3, 15));
}

QByteArray scanSoundCaf()
{
    constexpr int rate = 22050;
    QByteArray samples;
    QDataStream pcm(&samples, QIODevice::WriteOnly);
    pcm.setByteOrder(QDataStream::BigEndian);
    const int count = rate * 120 / 1000;
    for (int i = 0; i < count; ++i) {
        const double fade = std::min(1.0, (count - i) / (count * 0.3));
        pcm << qint16(qSin(2 * M_PI * 1975.5 * i / rate) * 8000 * fade);
    }
    QByteArray caf;
    QDataStream out(&caf, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    out.writeRawData("caff", 4);
    out << quint16(1) << quint16(0);
    out.writeRawData("desc", 4);
    out << qint64(32) << double(rate);
    out.writeRawData("lpcm", 4);
    out << quint32(0) << quint32(2) << quint32(1) << quint32(1) << quint32(16);
    out.writeRawData("data", 4);
    out << qint64(4 + samples.size()) << quint32(0);
    out.writeRawData(samples.constData(), int(samples.size()));
    return caf;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString sounds = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(".");
    QDir().mkpath(folder);
    QDir().mkpath(sounds);

    // The logo drawn once across both halves; each half keeps its side of the seam.
    const QImage logo = canvas(375, 300, [](QPainter& p) { shakeLogo(p, 187.5, 150); });
    save(folder, QStringLiteral("Shake_Logo_Up"), logo.copy(0, 0, 750, 300));
    save(folder, QStringLiteral("Shake_Logo_Down"), logo.copy(0, 300, 750, 300));

    save(folder, QStringLiteral("左边角"), canvas(15, 15, [](QPainter& p) { corner(p, true, true); }));
    save(folder, QStringLiteral("右边角"), canvas(15, 15, [](QPainter& p) { corner(p, false, true); }));
    save(folder, QStringLiteral("左下角"), canvas(15, 15, [](QPainter& p) { corner(p, true, false); }));
    save(folder, QStringLiteral("右下角"), canvas(15, 15, [](QPainter& p) { corner(p, false, false); }));
    save(folder, QStringLiteral("扫描"), canvas(230, 2, [](QPainter& p) {
        QLinearGradient g(0, 0, 230, 0);
        g.setColorAt(0, QColor(0, 210, 80, 0));
        g.setColorAt(0.5, QColor(0, 230, 90));
        g.setColorAt(1, QColor(0, 210, 80, 0));
        p.fillRect(QRectF(0, 0, 230, 2), g);
    }));

    // The older scanner's bar buttons: album, close, torch (white on the dark bar).
    const QPen line(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    save(folder, QStringLiteral("照片"), canvas(55, 55, [&](QPainter& p) {
        p.setPen(line);
        p.drawEllipse(QRectF(2, 2, 51, 51));
        p.drawRoundedRect(QRectF(15, 18, 25, 19), 2, 2);
        QPainterPath hills;
        hills.moveTo(16, 35);
        hills.lineTo(24, 27);
        hills.lineTo(29, 31);
        hills.lineTo(33, 26);
        hills.lineTo(39, 35);
        p.drawPath(hills);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(21, 23), 1.6, 1.6);
    }));
    save(folder, QStringLiteral("扫一扫-关闭"), canvas(55, 55, [&](QPainter& p) {
        p.setPen(line);
        p.drawEllipse(QRectF(2, 2, 51, 51));
        p.drawLine(QPointF(19, 19), QPointF(36, 36));
        p.drawLine(QPointF(36, 19), QPointF(19, 36));
    }));
    save(folder, QStringLiteral("闪光灯-拷贝-2"), canvas(55, 55, [&](QPainter& p) {
        p.setPen(line);
        p.drawEllipse(QRectF(2, 2, 51, 51));
        QPainterPath bolt;
        bolt.moveTo(30, 13);
        bolt.lineTo(20, 30);
        bolt.lineTo(27, 30);
        bolt.lineTo(24, 42);
        bolt.lineTo(35, 25);
        bolt.lineTo(28, 25);
        bolt.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(bolt);
    }));

    QFile sound(QDir(sounds).filePath(QStringLiteral("sound.caf")));
    if (sound.open(QIODevice::WriteOnly))
        sound.write(scanSoundCaf());
    return 0;
}

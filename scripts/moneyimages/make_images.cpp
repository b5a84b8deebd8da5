// Draws the payment success page's picture at 2x into the folder given as argument: a green
// disc with a white tick ("ispayed").
// Build: g++ -std=c++20 -fPIC make_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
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
    p.end();
    return image.save(QDir(out).filePath(QStringLiteral("ispayed@2x.png"))) ? 0 : 1;
}

// Draws the place list's two row marks at 2x into the folder given as argument:
// "CellGraySelected" (the chosen place: a filled green disc with a white tick) and
// "CellNotSelected" (every other place: an empty grey ring).
// Build: g++ -std=c++20 -fPIC make_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <functional>

#include "../pictures/Canvas2x.h"

namespace {

constexpr int kSide = 22;

void save(const QString& folder, const QString& name, const std::function<void(QPainter&)>& draw)
{
    canvas2x::save(folder, name, kSide, kSide, draw);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    save(out, QStringLiteral("CellGraySelected"), [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(26, 173, 25));
        p.drawEllipse(QRectF(1, 1, 20, 20));
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(6, 11), QPointF(9.5, 14.5), QPointF(16, 7.5)}));
    });
    save(out, QStringLiteral("CellNotSelected"), [](QPainter& p) {
        p.setPen(QPen(QColor(200, 200, 200), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 19, 19));
    });
    return 0;
}

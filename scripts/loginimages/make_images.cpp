// Draws the registration screen's images at 2x into the folder given as argument:
// the operator logo "Group 2" and the agreement check box, clear ("Rectangle 5") and
// ticked ("Group 4").
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QColor blue(0, 175, 240);

    {
        QImage logo = canvas(280, 78);
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        // A speech bubble with two dots, then the operator's name.
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(4, 8, 62, 50), 16, 16);
        QPainterPath tail;
        tail.moveTo(18, 52);
        tail.lineTo(12, 72);
        tail.lineTo(34, 56);
        tail.closeSubpath();
        p.fillPath(bubble.united(tail), blue);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(24, 33), 6, 6);
        p.drawEllipse(QPointF(46, 33), 6, 6);
        QFont font(QStringLiteral("Noto Sans"));
        font.setPixelSize(40);
        font.setWeight(QFont::Bold);
        p.setFont(font);
        p.setPen(QColor(40, 40, 40));
        p.drawText(QRectF(78, 0, 202, 72), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Norvane"));
        p.end();
        logo.save(dir + QStringLiteral("/Group 2@2x.png"));
    }
    {
        QImage box = canvas(40, 40);
        QPainter p(&box);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(180, 180, 180), 3));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(3, 3, 34, 34), 6, 6);
        p.end();
        box.save(dir + QStringLiteral("/Rectangle 5@2x.png"));
    }
    {
        QImage box = canvas(40, 40);
        QPainter p(&box);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawRoundedRect(QRectF(1.5, 1.5, 37, 37), 7, 7);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(10, 20.5);
        tick.lineTo(17, 27.5);
        tick.lineTo(30, 13);
        p.drawPath(tick);
        p.end();
        box.save(dir + QStringLiteral("/Group 4@2x.png"));
    }
    return 0;
}

// Draws the registration screen's images at 2x into the folder given as argument:
// the operator logo "Group 2" and the agreement check box, clear ("Rectangle 5") and
// ticked ("Group 4"); the found-account tick "ShapeOK", the reset success mark "Fill 1",
// the binding card's "icon_binding_success", the older reset screen's logos "login_logo"
// and "title_logo_small", and the test account picture "message_chat_icon".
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

// A tick through the three points (fractions of the square side), drawn in pen.
void drawTick(QPainter& p, const QRectF& box, const QPen& pen)
{
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.27, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.44, box.top() + box.height() * 0.68);
    tick.lineTo(box.left() + box.width() * 0.74, box.top() + box.height() * 0.35);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

// The app's speech bubble with three dots, filling box.
void drawBubble(QPainter& p, const QRectF& box, const QColor& bubbleColour, const QColor& dotColour)
{
    QPainterPath bubble;
    const QRectF body(box.left(), box.top(), box.width(), box.height() * 0.8);
    bubble.addRoundedRect(body, body.height() * 0.32, body.height() * 0.32);
    QPainterPath tail;
    tail.moveTo(box.left() + box.width() * 0.2, body.bottom() - 2);
    tail.lineTo(box.left() + box.width() * 0.12, box.bottom());
    tail.lineTo(box.left() + box.width() * 0.45, body.bottom() - 1);
    tail.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(bubble.united(tail), bubbleColour);
    p.setBrush(dotColour);
    const double r = body.height() * 0.09;
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(body.center().x() + i * body.width() * 0.24, body.center().y()), r, r);
}

void drawName(QPainter& p, const QRectF& box, int pixelSize, const QColor& colour)
{
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Brisel"));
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
    const QColor green(38, 190, 110);
    {
        // 18 x 10.5 points: a bare tick.
        QImage tick = canvas(36, 21);
        QPainter p(&tick);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.moveTo(3, 10);
        path.lineTo(13, 18);
        path.lineTo(33, 3);
        p.setPen(QPen(green, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        p.end();
        tick.save(dir + QStringLiteral("/ShapeOK@2x.png"));
    }
    {
        // 70 x 70 points: a green disc with a white tick.
        QImage mark = canvas(140, 140);
        QPainter p(&mark);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawEllipse(QRectF(4, 4, 132, 132));
        drawTick(p, QRectF(4, 4, 132, 132), QPen(Qt::white, 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.end();
        mark.save(dir + QStringLiteral("/Fill 1@2x.png"));
    }
    {
        // 48 x 48 points: a phone in a blue disc with a tick badge.
        QImage icon = canvas(96, 96);
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawEllipse(QRectF(2, 2, 92, 92));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(32, 20, 32, 54), 6, 6);
        p.setBrush(blue);
        p.drawRect(QRectF(36, 28, 24, 36));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(48, 69), 2.5, 2.5);
        p.setBrush(green);
        p.setPen(QPen(Qt::white, 3));
        p.drawEllipse(QRectF(56, 52, 32, 32));
        drawTick(p, QRectF(56, 52, 32, 32), QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.end();
        icon.save(dir + QStringLiteral("/icon_binding_success@2x.png"));
    }
    {
        // 170 x 100 points, on the screen's red: a white bubble over the app's name.
        QImage logo = canvas(340, 200);
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        drawBubble(p, QRectF(120, 8, 100, 100), Qt::white, QColor(220, 50, 50));
        QFont font(QStringLiteral("Noto Sans"));
        font.setPixelSize(48);
        font.setWeight(QFont::Bold);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 116, 340, 76), Qt::AlignCenter, QStringLiteral("Brisel"));
        p.end();
        logo.save(dir + QStringLiteral("/login_logo@2x.png"));
    }
    {
        // 100 x 40 points, on a dark bar: a small bubble and the name.
        QImage logo = canvas(200, 80);
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        drawBubble(p, QRectF(4, 18, 46, 46), Qt::white, QColor(60, 60, 60));
        drawName(p, QRectF(56, 0, 144, 80), 25, Qt::white);
        p.end();
        logo.save(dir + QStringLiteral("/title_logo_small@2x.png"));
    }
    {
        // A test account's picture: a blue bubble on a light square.
        QImage picture = canvas(120, 120);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(225, 243, 252));
        p.drawRoundedRect(QRectF(0, 0, 120, 120), 14, 14);
        drawBubble(p, QRectF(22, 26, 76, 72), blue, Qt::white);
        p.end();
        picture.save(dir + QStringLiteral("/message_chat_icon@2x.png"));
    }
    return 0;
}

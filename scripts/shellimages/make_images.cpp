// Draws the app shell's images at 2x into the folder given as argument: tab icons (grey and
// blue), drawer menu icons, the back arrows, the title image, the profile placeholder, the
// launch picture and the three guide pictures.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor kBlue(0, 175, 240);
const QColor kGrey(146, 146, 146);
const QColor kDark(90, 90, 90);

// A new QImage has uninitialised pixels, so the transparent fill is needed before drawing shapes
// that leave part of the image uncovered.
QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

using Glyph = std::function<void(QPainter&, const QColor&)>;

// A 25-point icon (50 px) drawn with the glyph in the colour.
QImage icon(int px, const QColor& colour, const Glyph& glyph)
{
    QImage image = canvas(px, px);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(px / 50.0, px / 50.0);
    glyph(p, colour);
    return image;
}

// Draws in the 50-unit square under whatever transform the painter already has, which lets both
// icon and bubbleArt use it. It leaves the painter with no pen and a white brush.
void chatGlyph(QPainter& p, const QColor& c)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(5, 8, 40, 28), 10, 10);
    QPainterPath tail;
    tail.moveTo(14, 33);
    tail.lineTo(10, 44);
    tail.lineTo(24, 35);
    tail.closeSubpath();
    // The tail starts at y = 33, inside the bubble that ends at y = 36. Uniting the two gives one
    // outline, so the overlap is not cut out by the odd-even rule.
    p.fillPath(bubble.united(tail), c);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(15 + i * 10, 22), 3, 3);
}

// The head ends at y = 25 and the shoulder curve peaks at y = 30.5, which keeps the two parts
// apart. Besides serving icon, it is called directly for the profile placeholder under a different
// scale.
void contactGlyph(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(25, 16), 9, 9);
    QPainterPath body;
    body.moveTo(8, 44);
    body.cubicTo(8, 26, 42, 26, 42, 44);
    body.closeSubpath();
    p.drawPath(body);
}

// The pen of 4 straddles the circle of radius 18, so the ring reaches 20 units from the centre.
// Opposite needle corners add up to (50, 50), for example (33, 17) and (17, 33), which keeps the
// needle balanced about (25, 25).
void findGlyph(QPainter& p, const QColor& c)
{
    QPen pen(c, 4);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(25, 25), 18, 18);
    QPainterPath needle;
    needle.moveTo(33, 17);
    needle.lineTo(27, 28);
    needle.lineTo(17, 33);
    needle.lineTo(23, 22);
    needle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(needle, c);
}

// Path arithmetic builds the whole sign as a single shape, so the spaces between its parts stay
// transparent.
void mineGlyph(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath outer;
    outer.addEllipse(QPointF(25, 25), 20, 20);
    QPainterPath face;
    face.addEllipse(QPointF(25, 20), 7, 7);
    QPainterPath shoulders;
    shoulders.moveTo(12, 38);
    shoulders.cubicTo(14, 27, 36, 27, 38, 38);
    shoulders.closeSubpath();
    QPainterPath ring;
    ring.addEllipse(QPointF(25, 25), 17, 17);
    // Taking the disc of radius 17 from the one of radius 20 leaves a band 3 wide. The same inner
    // disc then clips the shoulders, whose lower corners at (12, 38) and (38, 38) lie about 18.4
    // from the centre and would otherwise run into the band.
    p.drawPath(outer.subtracted(ring).united(face).united(shoulders.intersected(ring)));
}

void settingGlyph(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The saved state keeps the move and the turns to the teeth; the wheel below uses plain
    // coordinates around (25, 25) again.
    p.save();
    p.translate(25, 25);
    for (int i = 0; i < 8; ++i) {
        p.drawRoundedRect(QRectF(-4, -21, 8, 10), 2, 2);
        p.rotate(45);
    }
    p.restore();
    QPainterPath wheel;
    wheel.addEllipse(QPointF(25, 25), 14, 14);
    QPainterPath hole;
    hole.addEllipse(QPointF(25, 25), 6, 6);
    // The wheel of radius 14 covers the inner ends of the teeth, which start 11 from the centre.
    // The hole of radius 6 stops short of them, so it stays open and transparent.
    p.drawPath(wheel.subtracted(hole));
}

// The arrow points left, with its tip at a fifth of the width. The same arm length is used across
// and down, so both strokes run at 45 degrees. For 44 by 44 the tip is (8.8, 22), arm is 14.08 and
// the ends are at x = 22.88.
QImage backArrow(int w, int h, const QColor& c, double stroke)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(c, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const double mid = h / 2.0;
    const double arm = h * 0.32;
    p.drawPolyline(QPolygonF({QPointF(w * 0.2 + arm, mid - arm), QPointF(w * 0.2, mid), QPointF(w * 0.2 + arm, mid + arm)}));
    return image;
}

// A full-screen picture: a soft gradient with a few rounded shapes.
QImage picture(const QColor& top, const QColor& bottom, const std::function<void(QPainter&)>& art)
{
    // No transparent fill is needed here: the gradient paints the full rectangle before art runs.
    // The art callback works in plain pixels of this 750 by 1334 image.
    QImage image(750, 1334, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 1334);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(image.rect(), g);
    art(p);
    return image;
}

// The point (x, y) is the top left corner of the scaled 50-unit square, not its centre. The launch
// picture passes x = 275 and scale 4, so the square spans 275 to 475, centred in a width of 750.
void bubbleArt(QPainter& p, double x, double y, double scale, const QColor& c)
{
    p.save();
    // The move comes before the scale so that x and y are not multiplied by it. The restore also
    // undoes the pen and brush changes made by chatGlyph.
    p.translate(x, y);
    p.scale(scale, scale);
    chatGlyph(p, c);
    p.restore();
}

// Qt recognises the @2x suffix as the double-density variant when it loads the plain name. The
// result tells whether the file was written.
bool save(const QImage& image, const QString& dir, const QString& name)
{
    return image.save(QDir(dir).filePath(name + QStringLiteral("@2x.png")));
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    // Results are gathered with &=, which does not short-circuit: after a failed write the
    // remaining images are still tried, and the exit code becomes 1.
    bool ok = true;

    // Tab icons: grey, and blue when selected.
    ok &= save(icon(50, kGrey, chatGlyph), dir, QStringLiteral("chat"));
    ok &= save(icon(50, kBlue, chatGlyph), dir, QStringLiteral("chat_a"));
    ok &= save(icon(50, kGrey, contactGlyph), dir, QStringLiteral("contact"));
    ok &= save(icon(50, kBlue, contactGlyph), dir, QStringLiteral("contact_a"));
    ok &= save(icon(50, kGrey, findGlyph), dir, QStringLiteral("find"));
    ok &= save(icon(50, kBlue, findGlyph), dir, QStringLiteral("find_a"));
    ok &= save(icon(50, kGrey, mineGlyph), dir, QStringLiteral("mine"));
    ok &= save(icon(50, kBlue, mineGlyph), dir, QStringLiteral("mine_a"));

    // Drawer menu icons (26 points).
    ok &= save(icon(52, kDark, contactGlyph), dir, QStringLiteral("Contact person"));
    ok &= save(icon(52, kDark, findGlyph), dir, QStringLiteral("Find"));
    ok &= save(icon(52, kDark, settingGlyph), dir, QStringLiteral("setting"));

    // Back arrows: the navigation bar's (22 points) and the collection screens' (30 points).
    ok &= save(backArrow(44, 44, Qt::black, 5), dir, QStringLiteral("return"));
    ok &= save(backArrow(60, 60, QColor(51, 51, 51), 5), dir, QStringLiteral("new_back"));

    // The title image: the app's bubble in blue (30 points).
    ok &= save(icon(60, kBlue, chatGlyph), dir, QStringLiteral("1024-"));

    // Profile placeholder: a grey person on light grey (100 points).
    {
        QImage image = canvas(200, 200);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(224, 228, 232));
        p.drawEllipse(QRectF(0, 0, 200, 200));
        // The scale maps the glyph's 50 units to the 200 pixel disc. The shift follows it and is
        // therefore scaled too: 3 units move the person down by 12 pixels.
        p.scale(4, 4);
        p.translate(0, 3);
        contactGlyph(p, QColor(160, 168, 176));
        // Painting has to be finished before the image is written.
        p.end();
        ok &= save(image, dir, QStringLiteral("my_placeholder_image"));
    }

    // Launch picture: white, the blue bubble in the middle.
    ok &= save(picture(Qt::white, QColor(235, 247, 253),
                       [](QPainter& p) { bubbleArt(p, 275, 520, 4, kBlue); }),
               dir, QStringLiteral("LaunchImage"));

    // Guide pictures; their titles are drawn by the app over the lower part.
    ok &= save(picture(QColor(225, 245, 254), Qt::white,
                       [](QPainter& p) {
                           bubbleArt(p, 150, 300, 5, kBlue);
                           bubbleArt(p, 380, 520, 4, QColor(120, 205, 240));
                       }),
               dir, QStringLiteral("briselyd_one"));
    ok &= save(picture(QColor(232, 248, 240), Qt::white,
                       [](QPainter& p) {
                           p.setPen(Qt::NoPen);
                           const QColor colours[] = {QColor(0, 175, 240), QColor(255, 183, 77), QColor(129, 199, 132)};
                           // The cards start at x = 135, 305 and 475, and the last ends at 615,
                           // leaving 135 pixels on both sides. The remainder i % 2 lowers just the
                           // middle card, by 80.
                           for (int i = 0; i < 3; ++i) {
                               p.setBrush(colours[i]);
                               p.drawRoundedRect(QRectF(135 + i * 170, 380 + (i % 2) * 80, 140, 180), 18, 18);
                           }
                       }),
               dir, QStringLiteral("briselyd_two"));
    ok &= save(picture(QColor(255, 243, 224), Qt::white,
                       [](QPainter& p) {
                           p.setPen(Qt::NoPen);
                           p.setBrush(QColor(255, 255, 255));
                           p.drawRoundedRect(QRectF(175, 300, 400, 300), 24, 24);
                           p.setBrush(QColor(0, 175, 240));
                           p.drawEllipse(QPointF(375, 450), 90, 90);
                           // The white disc turns the blue one into a ring 40 wide; this works
                           // because the card behind is white as well.
                           p.setBrush(Qt::white);
                           p.drawEllipse(QPointF(375, 450), 50, 50);
                           p.setBrush(QColor(255, 183, 77));
                           p.drawRoundedRect(QRectF(215, 640, 320, 40), 12, 12);
                       }),
               dir, QStringLiteral("briselyd_three"));
    // The six operating-guide pages: a phone outline with the page's step highlighted.
    for (int k = 1; k <= 6; ++k) {
        // The page number k runs from 1 to 6 and also ends the file name. The lambda can take it
        // by value because picture calls it at once.
        ok &= save(picture(QColor(236, 248, 253), Qt::white,
                           [k](QPainter& p) {
                               p.setPen(QPen(QColor(180, 190, 200), 6));
                               p.setBrush(Qt::white);
                               p.drawRoundedRect(QRectF(215, 260, 320, 600), 36, 36);
                               p.setPen(Qt::NoPen);
                               for (int i = 0; i < 6; ++i) {
                                   // Rows count from 0 and pages from 1. On page 3 the row with i
                                   // = 2, at y = 480, is the blue one.
                                   p.setBrush(i + 1 == k ? kBlue : QColor(220, 226, 232));
                                   p.drawRoundedRect(QRectF(255, 310 + i * 85, 240, 60), 14, 14);
                               }
                           }),
                   dir, QStringLiteral("操作引导页%1").arg(k));
    }
    // The start button over the last guide page: a blue pill near the bottom.
    {
        // The canvas has the same size as the guide pictures, so laying it over one at full size
        // puts the pill in its place. The rest stays transparent.
        QImage image = canvas(750, 1334);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        // A corner radius of 45 is half the height of 90, which makes the ends full half circles.
        p.drawRoundedRect(QRectF(215, 1090, 320, 90), 45, 45);
        p.setBrush(Qt::white);
        QPainterPath arrow;
        arrow.moveTo(360, 1110);
        arrow.lineTo(400, 1135);
        arrow.lineTo(360, 1160);
        arrow.closeSubpath();
        p.drawPath(arrow);
        p.end();
        ok &= save(image, dir, QStringLiteral("btn"));
    }
    return ok ? 0 : 1;
}

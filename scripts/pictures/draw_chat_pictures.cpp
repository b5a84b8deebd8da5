// Draws the chat and conversation-list pictures and the emoji set into resources/.
// Build and run once when a picture changes:
//   g++ -std=c++20 -fPIC draw_chat_pictures.cpp $(pkg-config --cflags --libs Qt6Gui Qt6Core) -o /tmp/draw
//   QT_QPA_PLATFORM=offscreen /tmp/draw <repository>/resources
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <functional>

namespace {

// Paints the chat and conversation-list pictures and renders a set of emoji, then writes a
// property list that maps text tokens to the emoji images. main stores the resources folder here
// before anything is drawn, and save reads it to build each path. main hands save a lambda per
// picture, which draws in points, often through shared shapes such as bubble, person or card.
// drawEmoji runs last and works apart from save, in plain pixels and with the root passed as an
// argument.
QString g_root;

// Makes a transparent image of twice the size in points, lets draw paint it through a painter
// scaled by two, and writes it below images/folder, creating that folder when needed. Sizes round
// up so that a fractional one loses no edge: 115 x 130.5 points give 230 x 261 pixels. The inner
// block ends the painter before the image is saved.
void save(const QString& folder, const QString& name, double w, double h, const std::function<void(QPainter&)>& draw)
{
    QImage image(int(std::ceil(w * 2)), int(std::ceil(h * 2)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(2, 2);
        draw(p);
    }
    QDir().mkpath(g_root + "/images/" + folder);
    image.save(g_root + "/images/" + folder + "/" + name + "@2x.png");
}

// Round caps let strokes drawn as separate lines meet without a notch, and turn a single drawPoint
// into a round dot.
QPen pen(const QColor& c, double w) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A bubble with its tail at the top, on the right (own) or the left (others).
void bubble(QPainter& p, double w, double h, bool right, const QColor& fill, const QColor& border)
{
    QPainterPath path;
    const double tail = 6;
    // The body gives up the tail's width on one side and half a point all round for the border. At
    // w = 40 it spans 0.5 to 33.5 when the tail is on the right, 6.5 to 39.5 when on the left.
    QRectF body = right ? QRectF(0.5, 0.5, w - tail - 1, h - 1) : QRectF(tail + 0.5, 0.5, w - tail - 1, h - 1);
    path.addRoundedRect(body, 6, 6);
    QPainterPath t;
    if (right) {
        // The tail's root lies one point inside the body, so that the two shapes overlap and can
        // merge.
        t.moveTo(body.right() - 1, 10);
        t.lineTo(w - 0.5, 14);
        t.lineTo(body.right() - 1, 18);
    } else {
        t.moveTo(body.left() + 1, 10);
        t.lineTo(0.5, 14);
        t.lineTo(body.left() + 1, 18);
    }
    t.closeSubpath();
    // Uniting the shapes gives one outline; drawn separately, the border would cut between body
    // and tail.
    path = path.united(t);
    // An invalid colour, such as a default-constructed one, means no border.
    p.setPen(border.isValid() ? QPen(border, 0.5) : Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

// Draws a head and shoulders about s wide around c, without an outline. The shoulder curve peaks
// at 0.1 s below c and the head ends 0.07 s above it, which keeps a gap between them. For s = 20
// and c = (21, 25) the head ends at y 23.6 and the shoulders start at 27.
void person(QPainter& p, QPointF c, double s, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(c.x(), c.y() - s * 0.35), s * 0.28, s * 0.28);
    QPainterPath body;
    body.moveTo(c.x() - s * 0.5, c.y() + s * 0.55);
    body.cubicTo(c.x() - s * 0.5, c.y() - s * 0.05, c.x() + s * 0.5, c.y() - s * 0.05, c.x() + s * 0.5, c.y() + s * 0.55);
    body.closeSubpath();
    p.drawPath(body);
}

// s is the full length of each arm, not half; the pen's round caps add half its width at every
// end. The pen stays set on the painter afterwards.
void plus(QPainter& p, QPointF c, double s, const QPen& pn)
{
    p.setPen(pn);
    p.drawLine(QPointF(c.x() - s / 2, c.y()), QPointF(c.x() + s / 2, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - s / 2), QPointF(c.x(), c.y() + s / 2));
}

// Everything scales with s, including the stroke. The lens is centred at 0.39 s with a radius of
// 0.29 s, so the handle, starting at 0.6 s on the diagonal, begins within the rim's stroke and
// joins it.
void magnifier(QPainter& p, double s, const QColor& color)
{
    p.setPen(pen(color, s / 10));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.58, s * 0.58));
    p.drawLine(QPointF(s * 0.6, s * 0.6), QPointF(s * 0.9, s * 0.9));
}

// bars counts the dot as the first mark: 1 draws the dot alone, 3 adds arcs of radius 5 and 10
// around it. Painter state is saved and restored so that the mirroring does not leak to the
// caller.
void voiceWaves(QPainter& p, int bars, bool mirrored, const QColor& color)
{
    p.save();
    if (mirrored) {
        // Together these map x to 19 - x, putting the dot at 16 instead of 3. The 19 must equal
        // the picture width that main passes to save.
        p.translate(19, 0);
        p.scale(-1, 1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(3, 9), 2, 2);
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i < bars; ++i) {
        p.setPen(pen(color, 1.8));
        const double r = 5.0 * i;
        // A quarter circle from 45 degrees below to 45 above three o'clock, centred on the dot.
        p.drawArc(QRectF(3 - r, 9 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    p.restore();
}

// A red-packet or transfer card: orange with a white foot, its tail at the top on the right
// (own) or the left (others), as the text bubbles have theirs.
void card(QPainter& p, bool mine)
{
    // The size is fixed here, so main has to ask save for the same 220 x 100.
    const double w = 220, h = 100, tail = 6;
    // No half-point inset as in bubble, because the shape is filled without a border.
    const QRectF body = mine ? QRectF(0, 0, w - tail, h) : QRectF(tail, 0, w - tail, h);
    QPainterPath shape;
    shape.addRoundedRect(body, 4, 4);
    QPainterPath t;
    if (mine) {
        t.moveTo(body.right() - 1, 9);
        t.lineTo(w, 14);
        t.lineTo(body.right() - 1, 19);
    } else {
        t.moveTo(body.left() + 1, 9);
        t.lineTo(0, 14);
        t.lineTo(body.left() + 1, 19);
    }
    t.closeSubpath();
    shape = shape.united(t);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 157, 59));
    p.drawPath(shape);
    p.save();
    // The foot is a plain rectangle over the full width; the clip trims it to the card's rounded
    // lower corners and keeps it out of the strip beside the body. Restoring afterwards lifts the
    // clip before the dividing line is drawn.
    p.setClipPath(shape);
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRectF(0, h - 22, w, 22));
    p.restore();
    p.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
    p.drawLine(QPointF(body.left(), h - 22), QPointF(body.right(), h - 22));
}

// Draws the packet, a darker flap and a golden seal, in that order, so that each covers the one
// before. Positions follow r, but the corner radius is a fixed 3 points.
void redPacket(QPainter& p, QRectF r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 60, 50));
    p.drawRoundedRect(r, 3, 3);
    p.setBrush(QColor(200, 40, 35));
    QPainterPath flap;
    flap.moveTo(r.left(), r.top() + r.height() * 0.25);
    // The control point at 55% pulls the edge down to 40% of the height in the middle (half of 25%
    // plus half of 55%), just above the seal's centre at 42%.
    flap.quadTo(r.center().x(), r.top() + r.height() * 0.55, r.right(), r.top() + r.height() * 0.25);
    flap.lineTo(r.right(), r.top() + 3);
    // These bends of 3 points follow the packet's own corner radius, so the flap does not stick
    // out at the top.
    flap.quadTo(r.right(), r.top(), r.right() - 3, r.top());
    flap.lineTo(r.left() + 3, r.top());
    flap.quadTo(r.left(), r.top(), r.left(), r.top() + 3);
    flap.closeSubpath();
    p.drawPath(flap);
    p.setBrush(QColor(255, 208, 80));
    p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.42), r.width() * 0.16, r.width() * 0.16);
}

// Fills the whole w x h tile with bg, then adds a flame and a caption. The flame's top and bottom
// follow h while its curves use fixed offsets, so the shape is tuned to tiles near the 100 x 120
// that main uses.
void flame(QPainter& p, double w, double h, const QColor& bg)
{
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRect(QRectF(0, 0, w, h));
    QPainterPath f;
    const double cx = w / 2, top = h * 0.22, bottom = h * 0.72;
    f.moveTo(cx, top);
    // The outline runs down the right side to the base, up the left side, through a notch near the
    // top and back to the tip.
    f.cubicTo(cx + 26, top + 24, cx + 24, bottom - 6, cx, bottom);
    f.cubicTo(cx - 24, bottom - 6, cx - 22, top + 30, cx - 6, top + 22);
    f.cubicTo(cx - 6, top + 32, cx - 2, top + 34, cx + 2, top + 30);
    f.cubicTo(cx + 6, top + 20, cx + 2, top + 10, cx, top);
    p.setBrush(QColor(255, 120, 40));
    p.drawPath(f);
    p.setPen(QColor(255, 255, 255));
    QFont font("Noto Sans CJK SC");
    // Pixel size counts in painter units, so under the scale of two the caption is 22 image pixels
    // high.
    font.setPixelSize(11);
    p.setFont(font);
    p.drawText(QRectF(0, h * 0.78, w, 16), Qt::AlignCenter, QString::fromUtf8("阅后即焚"));
}

// One emoji: name forms both the image's file name and the text token, glyph is the UTF-8 text
// that gets rendered.
struct Emoji {
    const char* name;
    const char* glyph;
};

// Names must be unique, since a repeated one would overwrite the earlier image and repeat its key
// in the list. They are written into the XML unescaped and read as Latin-1, so keep them to plain
// letters and underscores.
const Emoji kEmoji[] = {
    {"smile", "😄"}, {"grin", "😁"}, {"joy", "😂"}, {"wink", "😉"}, {"blush", "😊"}, {"heart_eyes", "😍"},
    {"kiss", "😘"}, {"tongue", "😛"}, {"cool", "😎"}, {"smirk", "😏"}, {"neutral", "😐"}, {"sweat", "😓"},
    {"pensive", "😔"}, {"confused", "😕"}, {"sad", "😞"}, {"angry", "😠"}, {"rage", "😡"}, {"cry", "😢"},
    {"sob", "😭"}, {"fear", "😨"}, {"scream", "😱"}, {"sleepy", "😪"}, {"sleep", "😴"}, {"mask", "😷"},
    {"thinking", "🤔"}, {"hug", "🤗"}, {"thumbsup", "👍"}, {"thumbsdown", "👎"}, {"clap", "👏"}, {"ok", "👌"},
    {"pray", "🙏"}, {"muscle", "💪"}, {"heart", "❤️"}, {"broken_heart", "💔"}, {"rose", "🌹"}, {"cake", "🎂"},
    {"gift", "🎁"}, {"beer", "🍺"}, {"coffee", "☕"}, {"sun", "☀️"}, {"moon", "🌙"}, {"star", "⭐"},
    {"fire", "🔥"}, {"party", "🎉"}, {"moneybag", "💰"}, {"bomb", "💣"}, {"poop", "💩"}, {"pig", "🐷"},
};

// Renders each entry of kEmoji to a PNG and collects the matching list entries in a string, which
// is written to Face.plist once the loop is done. The glyphs come from the named colour font, so
// the result depends on the fonts installed; Qt substitutes another family when it is absent.
void drawEmoji(const QString& root)
{
    QFont font("Noto Color Emoji");
    font.setPixelSize(54);
    QString plist;
    QTextStream out(&plist);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n";
    for (const Emoji& e : kEmoji) {
        const QString name = QStringLiteral("emoji_") + QString::fromLatin1(e.name);
        // There is no scaling here: 72 pixels make a 36 point picture at 2x, and the 54 pixel font
        // leaves a margin around the glyph.
        QImage image(72, 72, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(font);
            p.drawText(QRectF(0, 0, 72, 72), Qt::AlignCenter, QString::fromUtf8(e.glyph));
        }
        QDir().mkpath(root + "/images/emoji");
        image.save(root + "/images/emoji/" + name + "@2x.png");
        // The entry for smile has the key [:smile] and the value emoji_smile, without the @2x
        // suffix or the extension.
        out << "\t<key>[:" << e.name << "]</key>\n\t<string>" << name << "</string>\n";
    }
    out << "</dict>\n</plist>\n";
    QFile file(root + "/Face.plist");
    // An existing list is replaced whole. The loop's mkpath has already created the root folder by
    // now.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(plist.toUtf8());
}

}  // namespace

// Creates the application object first, as drawing text needs it, then writes the pictures group
// by group and the emoji last. Pictures do not depend on each other, so their order is free.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Qt removes the options it recognises from argc and argv, so this counts what is left;
    // without a folder the program exits with 1 before writing anything.
    if (argc < 2)
        return 1;
    g_root = QString::fromLocal8Bit(argv[1]);
    const QColor white(255, 255, 255);
    const QColor grey(150, 150, 150);
    const QColor blue(0, 175, 240);

    // Bubbles and their marks.
    save("chat", "message_me", 40, 40, [](QPainter& p) { bubble(p, 40, 40, true, QColor(158, 234, 106), {}); });
    // White fill, so unlike the own bubble it gets a thin translucent border to mark its edge.
    save("chat", "message_other", 40, 40,
         [](QPainter& p) { bubble(p, 40, 40, false, QColor(255, 255, 255), QColor(0, 0, 0, 40)); });
    save("chat", "叹号", 20, 20, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 65, 52));
        p.drawEllipse(QRectF(1, 1, 18, 18));
        p.setPen(pen(Qt::white, 2.2));
        p.drawLine(QPointF(10, 5.5), QPointF(10, 11.5));
        // The round cap makes this point a dot 2.2 wide, the stroke's own width.
        p.drawPoint(QPointF(10, 14.8));
    });
    save("chat", "发送中", 11, 13, [grey](QPainter& p) {
        p.setPen(pen(grey, 1.2));
        p.drawEllipse(QRectF(0.8, 1.8, 9.4, 9.4));
        // The hands meet at (5.5, 6.5), the centre of the circle above.
        p.drawLine(QPointF(5.5, 3.8), QPointF(5.5, 6.5));
        p.drawLine(QPointF(5.5, 6.5), QPointF(7.5, 7.8));
    });
    save("chat", "message_videoplay", 40, 40, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawEllipse(QRectF(2, 2, 36, 36));
        QPainterPath tri;
        // The corners average to x = (16 + 28 + 16) / 3 = 20, which balances the triangle on the
        // disc's centre.
        tri.moveTo(16, 12);
        tri.lineTo(28, 20);
        tri.lineTo(16, 28);
        tri.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(tri);
    });
    save("chat", "hb_zz_bkg_mine", 220, 100, [](QPainter& p) { card(p, true); });
    save("chat", "hb_zz_bkg_other", 220, 100, [](QPainter& p) { card(p, false); });
    save("chat", "small_hbImg", 30, 40, [](QPainter& p) { redPacket(p, QRectF(1, 1, 28, 38)); });
    save("chat", "small_zzImg", 35, 30, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(3, 0.5, 29, 29));
        p.setPen(pen(QColor(250, 157, 59), 2.4));
        // Two opposite arrows with half heads; the second is the first turned by 180 degrees about
        // the disc's centre (17.5, 15).
        p.drawLine(QPointF(10, 11), QPointF(25, 11));
        p.drawLine(QPointF(21, 7), QPointF(25, 11));
        p.drawLine(QPointF(10, 19), QPointF(25, 19));
        p.drawLine(QPointF(10, 19), QPointF(14, 23));
    });
    save("chat", "small_receiveImg", 35, 35, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1, 1, 33, 33));
        p.setPen(pen(QColor(250, 157, 59), 3));
        p.drawLine(QPointF(9, 18), QPointF(15, 24));
        p.drawLine(QPointF(15, 24), QPointF(26, 11));
    });
    save("chat", "self_burn", 100, 120, [](QPainter& p) { flame(p, 100, 120, QColor(90, 90, 100)); });
    save("chat", "he_burn", 100, 120, [](QPainter& p) { flame(p, 100, 120, QColor(60, 60, 70)); });
    // Three frames per side, named 01 to 03, with one more mark in each.
    for (int i = 1; i <= 3; ++i) {
        save("chat", QStringLiteral("me_voice_0%1").arg(i), 19, 18,
             [i](QPainter& p) { voiceWaves(p, i, true, QColor(60, 60, 60)); });
        save("chat", QStringLiteral("other_voice_0%1").arg(i), 19, 18,
             [i](QPainter& p) { voiceWaves(p, i, false, QColor(60, 60, 60)); });
    }
    save("chat", "play", 26, 26, [blue](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawEllipse(QRectF(0, 0, 26, 26));
        QPainterPath spk;
        spk.moveTo(7, 10);
        spk.lineTo(10, 10);
        spk.lineTo(14, 6);
        spk.lineTo(14, 20);
        spk.lineTo(10, 16);
        spk.lineTo(7, 16);
        spk.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(spk);
        p.setPen(pen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(12, 8, 8, 10), -60 * 16, 120 * 16);
    });
    save("chat", "not_play", 26, 26, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 200, 200));
        p.drawEllipse(QRectF(0, 0, 26, 26));
        p.setPen(pen(Qt::white, 2));
        p.drawLine(QPointF(8, 8), QPointF(18, 18));
        p.drawLine(QPointF(18, 8), QPointF(8, 18));
    });
    save("chat", "switch", 26, 26, [blue](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawEllipse(QRectF(0, 0, 26, 26));
        QFont font("Noto Sans CJK SC");
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 26, 26), Qt::AlignCenter, QStringLiteral("A"));
    });
    save("chat", "sticker_error", 140, 140, [grey](QPainter& p) {
        p.setPen(QPen(grey, 2, Qt::DashLine));
        p.setBrush(QColor(245, 245, 245));
        p.drawRoundedRect(QRectF(20, 20, 100, 100), 10, 10);
        p.setPen(pen(grey, 3));
        p.drawLine(QPointF(50, 50), QPointF(90, 90));
        p.drawLine(QPointF(90, 50), QPointF(50, 90));
    });

    // Conversation list.
    save("conversations", "new_friend", 48, 48, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 157, 59));
        p.drawRoundedRect(QRectF(0, 0, 48, 48), 5, 5);
        // The figure sits left of the middle, ending at x 31, where the plus begins.
        person(p, QPointF(21, 25), 20, Qt::white);
        plus(p, QPointF(35, 16), 8, pen(Qt::white, 2));
    });
    save("conversations", "群聊", 48, 48, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(86, 160, 230));
        p.drawRoundedRect(QRectF(0, 0, 48, 48), 5, 5);
        // The translucent figure goes first so that the front one covers part of it.
        person(p, QPointF(30, 25), 16, QColor(255, 255, 255, 170));
        person(p, QPointF(19, 27), 20, Qt::white);
    });
    // Bar pictures sit on the white navigation bar.
    const QColor bar(51, 51, 51);
    save("conversations", "Add", 22, 22, [bar](QPainter& p) { plus(p, QPointF(11, 11), 16, pen(bar, 2)); });
    save("conversations", "add_icon", 22, 22, [bar](QPainter& p) { plus(p, QPointF(11, 11), 16, pen(bar, 2)); });
    save("conversations", "addx", 22, 22, [bar](QPainter& p) {
        p.setPen(pen(bar, 2));
        p.drawLine(QPointF(5, 5), QPointF(17, 17));
        p.drawLine(QPointF(17, 5), QPointF(5, 17));
    });
    save("conversations", "menu_Icon", 22, 16, [bar](QPainter& p) {
        p.setPen(pen(bar, 2));
        // The lines are 6 points apart and centred on the height of 16.
        for (double y : {2.0, 8.0, 14.0})
            p.drawLine(QPointF(2, y), QPointF(20, y));
    });
    save("conversations", "message_list_null", 185, 169, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(232, 238, 242));
        p.drawEllipse(QRectF(12, 130, 160, 30));
        p.setBrush(QColor(200, 228, 245));
        p.drawRoundedRect(QRectF(30, 20, 110, 80), 16, 16);
        QPainterPath tail;
        // The tail starts 2 points above the bubble's lower edge at 100, so no gap shows between
        // them.
        tail.moveTo(55, 98);
        tail.lineTo(48, 122);
        tail.lineTo(78, 98);
        p.drawPath(tail);
        p.setBrush(QColor(0, 175, 240));
        p.drawRoundedRect(QRectF(80, 55, 80, 56), 14, 14);
        p.setBrush(Qt::white);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(102 + i * 18, 83), 4.5, 4.5);
    });
    save("conversations", "message_drop_down_view", 115, 130.5, [](QPainter& p) {
        QPainterPath path;
        path.addRoundedRect(QRectF(0.5, 8, 114, 122), 4, 4);
        QPainterPath arrow;
        // The arrow's base lies half a point below the panel's top edge, so that uniting them
        // leaves one outline without a line across the opening.
        arrow.moveTo(92, 8.5);
        arrow.lineTo(99, 1);
        arrow.lineTo(106, 8.5);
        arrow.closeSubpath();
        path = path.united(arrow);
        p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
        p.setBrush(Qt::white);
        p.drawPath(path);
    });
    const QColor iconGrey(70, 70, 70);
    save("conversations", "Rectangle 7", 20, 20, [iconGrey](QPainter& p) {
        p.setPen(pen(iconGrey, 1.6));
        for (QPointF c : {QPointF(2, 2), QPointF(18, 2), QPointF(2, 18), QPointF(18, 18)}) {
            // The signs turn both strokes of a corner inwards: from (18, 2) they run to (13, 2)
            // and (18, 7).
            const double sx = c.x() < 10 ? 1 : -1, sy = c.y() < 10 ? 1 : -1;
            p.drawLine(c, QPointF(c.x() + sx * 5, c.y()));
            p.drawLine(c, QPointF(c.x(), c.y() + sy * 5));
        }
        p.drawLine(QPointF(4, 10), QPointF(16, 10));
    });
    save("conversations", "Group Message", 20, 20, [iconGrey](QPainter& p) {
        // Back figure first, at reduced alpha, then the solid one over it.
        person(p, QPointF(13, 10), 10, QColor(70, 70, 70, 140));
        person(p, QPointF(8, 11), 12, iconGrey);
    });
    save("conversations", "Combined Shape", 20, 20, [iconGrey](QPainter& p) {
        person(p, QPointF(8, 11), 13, iconGrey);
        plus(p, QPointF(16, 6), 6, pen(iconGrey, 1.6));
    });
    save("conversations", "search", 14, 14, [](QPainter& p) { magnifier(p, 14, QColor(199, 199, 199)); });
    save("conversations", "icon_sessionlist_search", 21, 21, [](QPainter& p) { magnifier(p, 21, QColor(151, 151, 151)); });
    save("conversations", "messageDelete", 24, 24, [white](QPainter& p) {
        p.setPen(pen(white, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(4, 6), QPointF(20, 6));
        p.drawLine(QPointF(9, 6), QPointF(10, 3));
        p.drawLine(QPointF(10, 3), QPointF(14, 3));
        p.drawLine(QPointF(14, 3), QPointF(15, 6));
        // The can's top edge lies on the lid line at y 6, so both read as one shape.
        p.drawRoundedRect(QRectF(6, 6, 12, 15), 2, 2);
        p.drawLine(QPointF(10, 10), QPointF(10, 17));
        p.drawLine(QPointF(14, 10), QPointF(14, 17));
    });
    save("conversations", "messageuP", 24, 24, [white](QPainter& p) {
        p.setPen(pen(white, 1.8));
        p.drawLine(QPointF(4, 3), QPointF(20, 3));
        p.drawLine(QPointF(12, 8), QPointF(12, 21));
        // Both halves of the arrow head end at the shaft's tip (12, 8), 5 points below the bar.
        p.drawLine(QPointF(6, 14), QPointF(12, 8));
        p.drawLine(QPointF(18, 14), QPointF(12, 8));
    });
    drawEmoji(g_root);
    return 0;
}

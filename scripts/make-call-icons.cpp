// Draws the call windows' icons at 2x into the folder given as argument.
// Build: g++ -std=c++20 -fPIC make-call-icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o make-call-icons
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>
// Paints a fixed set of call icons (arrows, microphones, loudspeakers, round handset buttons, a
// camera) with QPainter and stores them as PNG files. main puts the target folder into this shared
// string before the first icon, because save builds its paths from it. An icon starts as a
// transparent image from canvas, is drawn on directly or through mic and handset, and ends in
// save. Coordinates are pixels of the doubled image, since canvas sets no painter scale. White
// line icons pass through haloed between drawing and saving.
static QString out;
static void save(const QImage& img, const char* name) { img.save(out + "/" + name + "@2x.png"); }
// A white glyph drawn over the video: a soft dark rim keeps it readable on light pictures too.
static QImage haloed(const QImage& glyph) {
    // SourceIn keeps the glyph's coverage but swaps its colours for black at alpha 140, so a red
    // stroke gets the same rim as a white one.
    QImage rim = glyph;
    { QPainter t(&rim); t.setCompositionMode(QPainter::CompositionMode_SourceIn); t.fillRect(rim.rect(), QColor(0, 0, 0, 140)); }
    QImage out = glyph; out.fill(Qt::transparent);
    QPainter p(&out);
    // The limit of 5 drops the grid's four corners (4 + 4 = 8) and the second test drops the
    // centre, leaving 20 faint copies that overlap into a soft edge.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if (dx * dx + dy * dy <= 5 && (dx || dy)) { p.setOpacity(0.35); p.drawImage(dx, dy, rim); }
    // The glyph goes on last and at full opacity, or the rim copies would darken it.
    p.setOpacity(1); p.drawImage(0, 0, glyph);
    return out;
}
// Sizes come in points: 28 x 41.4 gives 56 x 83 pixels, 82.8 being rounded. A new QImage holds
// undefined pixels, hence the fill.
static QImage canvas(double w, double h) { QImage i(int(std::round(w * 2)), int(std::round(h * 2)), QImage::Format_ARGB32_Premultiplied); i.fill(Qt::transparent); return i; }
static void mic(QPainter& p, QRectF r, QColor c, bool filled) {
    // All measures are fractions of r, so the stroke scales too: a 28 pixel wide r gives a line of
    // about 3 pixels.
    QPen pen(c, r.width() * 0.11); pen.setCapStyle(Qt::RoundCap); p.setPen(pen);
    QRectF body(r.x() + r.width() * 0.28, r.y() + r.height() * 0.04, r.width() * 0.44, r.height() * 0.56);
    if (filled) p.setBrush(c); else p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, body.width() / 2, body.width() / 2);
    p.setBrush(Qt::NoBrush);
    QRectF arc(r.x() + r.width() * 0.1, r.y() + r.height() * 0.2, r.width() * 0.8, r.height() * 0.56);
    // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock, so this is
    // the lower half. It ends at 0.2 + 0.56 = 0.76 of the height, where the stem begins.
    p.drawArc(arc, 180 * 16, 180 * 16);
    p.drawLine(QPointF(r.center().x(), r.y() + r.height() * 0.76), QPointF(r.center().x(), r.y() + r.height() * 0.92));
    p.drawLine(QPointF(r.x() + r.width() * 0.25, r.y() + r.height() * 0.94), QPointF(r.x() + r.width() * 0.75, r.y() + r.height() * 0.94));
}
// A handset of half-length s turned by angle, its outline centred on c.
static void handset(QPainter& p, QPointF c, double s, double angle) {
    QPainterPath path;
    path.moveTo(-s, -s * 0.15);
    path.cubicTo(-s * 0.5, -s * 0.75, s * 0.5, -s * 0.75, s, -s * 0.15);
    path.lineTo(s * 0.95, s * 0.25); path.lineTo(s * 0.45, s * 0.2); path.lineTo(s * 0.4, -s * 0.1);
    path.cubicTo(s * 0.15, -s * 0.25, -s * 0.15, -s * 0.25, -s * 0.4, -s * 0.1);
    path.lineTo(-s * 0.45, s * 0.2); path.lineTo(-s * 0.95, s * 0.25); path.closeSubpath();
    // Rotation is about the origin, which is not the middle of the outline, so centring must come
    // after it, using the turned bounds.
    path = QTransform().rotate(angle).map(path);
    path.translate(c - path.boundingRect().center());
    p.setPen(Qt::NoPen); p.setBrush(Qt::white); p.drawPath(path);
}
static void shrink(const char* name, QColor c) {
    QImage i = canvas(34, 34); QPainter p(&i); p.setRenderHint(QPainter::Antialiasing);
    QPen pen(c, 4); pen.setCapStyle(Qt::RoundCap); pen.setJoinStyle(Qt::RoundJoin); p.setPen(pen);
    // The two arrows mirror each other through the centre (34, 34): 12 becomes 56 and 30 becomes
    // 38, so both heads point inwards.
    p.drawLine(QPointF(12, 12), QPointF(30, 30)); p.drawPolyline(QPolygonF({QPointF(30, 18), QPointF(30, 30), QPointF(18, 30)}));
    p.drawLine(QPointF(56, 56), QPointF(38, 38)); p.drawPolyline(QPolygonF({QPointF(38, 50), QPointF(38, 38), QPointF(50, 38)}));
    p.end(); save(c == QColor(Qt::white) ? haloed(i) : i, name);
}
static void speaker(const char* name, QColor c, bool on) {
    QImage i = canvas(26, 24); QPainter p(&i); p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen); p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(2, 16), QPointF(10, 16), QPointF(22, 6), QPointF(22, 42), QPointF(10, 32), QPointF(2, 32)}));
    QPen pen(c, 3.2); pen.setCapStyle(Qt::RoundCap); p.setPen(pen); p.setBrush(Qt::NoBrush);
    // Both arcs span 60 degrees either side of three o'clock; the cross below takes their place
    // when off.
    if (on) { p.drawArc(QRectF(18, 14, 14, 20), -60 * 16, 120 * 16); p.drawArc(QRectF(16, 6, 28, 36), -60 * 16, 120 * 16); }
    else { p.drawLine(QPointF(30, 17), QPointF(46, 31)); p.drawLine(QPointF(46, 17), QPointF(30, 31)); }
    save(i, name);
}
static void voice(const char* name, QColor c, bool on) {
    QImage i = canvas(14, 25); QPainter p(&i); p.setRenderHint(QPainter::Antialiasing);
    mic(p, QRectF(0, 0, 28, 50), c, false);
    // The slash is drawn before haloed runs, so in the white variant it gets the rim as well.
    if (!on) { QPen pen(QColor(230, 60, 60), 3); pen.setCapStyle(Qt::RoundCap); p.setPen(pen); p.drawLine(QPointF(2, 4), QPointF(26, 46)); }
    p.end(); save(c == QColor(Qt::white) ? haloed(i) : i, name);
}
static void button(const char* name, QColor fill, double angle) {
    QImage i = canvas(70, 70); QPainter p(&i); p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen); p.setBrush(fill); p.drawEllipse(QRectF(2, 2, 136, 136));
    handset(p, QPointF(70, 70), 38, angle); save(i, name);
}
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv); out = argv[1];
    { QImage i = canvas(28, 41.4); QPainter p(&i); p.setRenderHint(QPainter::Antialiasing); mic(p, QRectF(4, 2, 48, 78), QColor(74, 74, 74), true); save(i, "mic_Icon"); }
    shrink("shrink", QColor(110, 110, 110)); shrink("video_shrink", Qt::white);
    // Hang-up: the handset lying down; answer: the handset tilted as when lifted.
    button("video_disconnect", QColor(236, 67, 58), 0); button("video_connect", QColor(46, 184, 90), 135);
    voice("voice_enable", QColor(90, 90, 90), true); voice("voice_disable", QColor(90, 90, 90), false);
    voice("video_voice_enable", Qt::white, true); voice("video_voice_disable", Qt::white, false);
    speaker("voice_speaker_enable", QColor(90, 90, 90), true); speaker("voice_speaker_disable", QColor(90, 90, 90), false);
    { QImage i = canvas(18, 18); QPainter p(&i); p.setRenderHint(QPainter::Antialiasing);
      QPen pen(Qt::white, 2.6); pen.setJoinStyle(Qt::RoundJoin); p.setPen(pen); p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(3, 9, 30, 21), 3, 3); p.drawRect(QRectF(12, 5, 12, 4));
      p.drawArc(QRectF(11, 13, 14, 14), 30 * 16, 150 * 16); p.drawArc(QRectF(11, 13, 14, 14), 210 * 16, 150 * 16);
      p.end(); save(haloed(i), "Change_Camera"); }
    return 0;
}

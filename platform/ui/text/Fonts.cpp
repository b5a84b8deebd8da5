/*
 * Maps font names to a few installed families and measures text with QTextLayout. Every font is
 * built by make(), so size and rendering settings agree whichever function asked for it. Measuring
 * goes through displayText() and layout(): the first turns line breaks into separators the layout
 * engine obeys, the second places the lines and adds up their height. A caller that draws must use
 * the same text conversion and the same layout arguments to get the measured size.
 */
#include "platform/ui/text/Fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

#include <cmath>

namespace Fonts {

namespace {

const QString kCjk = QStringLiteral("Noto Sans CJK SC");
const QString kLatin = QStringLiteral("DejaVu Sans");
const QString kMono = QStringLiteral("DejaVu Sans Mono");
const QString kEmoji = QStringLiteral("Noto Color Emoji");

QFont make(const QStringList& families, double pt, int weight, bool italic = false)
{
    QFont f;
    // The order is the fallback order: a glyph missing from one family is looked up in the next.
    f.setFamilies(families);
    // One point is one logical pixel; QFont's point sizes would scale by the screen's DPI.
    f.setPixelSize(std::max(1, int(std::lround(pt))));
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

struct Face {
    QStringList families;
    int weight = QFont::Normal;
    bool italic = false;
};

// Reads weight, slant and family group from parts of the name, ignoring case. "Helvetica-Bold"
// gives the Latin-first list in Bold, and "Menlo-Italic" the monospaced list in italics.
Face faceForName(const QString& name)
{
    const QString n = name.trimmed().toLower();
    const QStringList cjkFirst{kCjk, kLatin, kEmoji};
    const QStringList latinFirst{kLatin, kCjk, kEmoji};
    const QStringList mono{kMono, kCjk, kEmoji};

    int weight = QFont::Normal;
    bool italic = n.contains(QLatin1String("italic")) || n.contains(QLatin1String("oblique"));
    // Longer words are tested before the ones they contain: "ultralight" would otherwise match
    // "light", and "semibold" would match "bold".
    if (n.contains(QLatin1String("ultralight")) || n.contains(QLatin1String("thin")))
        weight = QFont::Thin;
    else if (n.contains(QLatin1String("light")))
        weight = QFont::Light;
    else if (n.contains(QLatin1String("semibold")) || n.contains(QLatin1String("demibold")))
        weight = QFont::DemiBold;
    else if (n.contains(QLatin1String("medium")))
        weight = QFont::Medium;
    else if (n.contains(QLatin1String("heavy")) || n.contains(QLatin1String("black")))
        weight = QFont::Black;
    else if (n.contains(QLatin1String("bold")))
        weight = QFont::Bold;

    if (n.startsWith(QLatin1String("courier")) || n.startsWith(QLatin1String("menlo"))
        || n.contains(QLatin1String("mono")))
        return {mono, weight, italic};
    if (n.startsWith(QLatin1String("helvetica")) || n.startsWith(QLatin1String("arial"))
        || n.startsWith(QLatin1String("avenir")) || n.startsWith(QLatin1String("georgia"))
        || n.startsWith(QLatin1String("verdana")) || n.startsWith(QLatin1String("din")))
        return {latinFirst, weight, italic};
    // PingFang, Heiti, STHeiti, the system fonts and anything unknown.
    return {cjkFirst, weight, italic};
}

}  // namespace

QStringList systemFamilies()
{
    return {kCjk, kLatin, kEmoji};
}

QFont systemFont(double pt)
{
    return make(systemFamilies(), pt, QFont::Normal);
}

QFont boldSystemFont(double pt)
{
    return make(systemFamilies(), pt, QFont::Bold);
}

QFont systemFontOfWeight(double pt, int weight)
{
    return make(systemFamilies(), pt, weight);
}

QFont font(const QString& name, double pt)
{
    const Face face = faceForName(name);
    return make(face.families, pt, face.weight, face.italic);
}

double pointSize(const QFont& font)
{
    // pixelSize() is -1 for a font that was given a point size; QFontInfo then supplies the size
    // in pixels.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return QFontInfo(font).pixelSize();
}

double lineHeight(const QFont& font)
{
    // The height of a laid-out line, which is what text takes when drawn.
    static QHash<QString, double> cache;
    // The key describes the whole font, so sizes and weights get their own entries. The cache is
    // shared without a lock, so calls must come from one thread.
    const QString key = font.key();
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QTextLayout layout(QStringLiteral("X"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The line has no height until its width is set; the value only needs to exceed one letter.
    line.setLineWidth(1e6);
    layout.endLayout();
    const double height = line.isValid() ? line.height() : QFontMetricsF(font).height();
    cache.insert(key, height);
    return height;
}

QString displayText(const QString& text)
{
    QString out = text;
    // A "\r\n" pair keeps its length: the return breaks the line, the feed becomes a
    // zero-width space.
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c == QLatin1Char('\n')) {
            // Looks at text, not out, because the return before it has already been replaced in
            // out. "a\r\nb" becomes a, separator, zero-width space, b: still four units.
            if (i > 0 && text.at(i - 1) == QLatin1Char('\r'))
                out[i] = QChar(0x200B);  // zero-width space after the break
            else
                out[i] = QChar::LineSeparator;
        } else if (c == QLatin1Char('\r')) {
            out[i] = QChar::LineSeparator;
        }
    }
    return out;
}

double layout(QTextLayout& textLayout, double width, double lineSpacing, WrapMode wrapMode,
              int maxLines, bool* truncated)
{
    // Starts from the layout's own option, so alignment and other settings made by the caller
    // survive.
    QTextOption option = textLayout.textOption();
    const bool bounded = width > 0;
    if (!bounded)
        option.setWrapMode(QTextOption::NoWrap);
    else if (wrapMode == WrapMode::Character)
        option.setWrapMode(QTextOption::WrapAnywhere);
    else
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    textLayout.setTextOption(option);

    const int textLength = int(textLayout.text().size());
    double y = 0;
    int count = 0;
    bool cut = false;
    textLayout.beginLayout();
    while (true) {
        if (maxLines > 0 && count == maxLines) {
            const QTextLine last = textLayout.lineAt(count - 1);
            // Text left over after the last permitted line means truncation: a last line starting
            // at 10 with 12 units ends at 22, which is short of a text of 30.
            cut = last.textStart() + last.textLength() < textLength;
            break;
        }
        QTextLine line = textLayout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(bounded ? width : 1e7);
        // Spacing goes between lines only, so three lines of 20 with a spacing of 4 give 68, not
        // 72.
        if (count > 0)
            y += lineSpacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++count;
    }
    textLayout.endLayout();
    if (truncated)
        *truncated = cut;
    return y;
}

QSizeF boundingSize(const QString& text, const QFont& font, double maxWidth, double lineSpacing,
                    WrapMode wrapMode, int maxLines)
{
    // Empty text takes no space at all, not the height of one line.
    if (text.isEmpty())
        return {0, 0};
    QTextLayout textLayout(displayText(text), font);
    const double height = layout(textLayout, maxWidth, lineSpacing, wrapMode, maxLines);
    double width = 0;
    for (int i = 0; i < textLayout.lineCount(); ++i)
        width = std::max(width, textLayout.lineAt(i).naturalTextWidth());
    if (maxWidth > 0)
        width = std::min(width, maxWidth);
    // Rounding up keeps a frame of this size from being narrower than the text: 57.2 becomes 58.
    return {std::ceil(width), std::ceil(height)};
}

}  // namespace Fonts

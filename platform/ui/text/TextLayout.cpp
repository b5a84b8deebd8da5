#include "platform/ui/text/TextLayout.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/images/Images.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>
#include <deque>

namespace {

constexpr QChar kAttachmentStandIn(0x00A0);  // no-break space, widened to the image
constexpr QChar kEmojiStandIn(0x4E00);        // an ideograph, which breaks as emoji do; drawn clear
constexpr QChar kEmojiMark(0x0300);           // a combining mark: zero width, one cluster with the stand-in
constexpr QChar kWordJoiner(0x2060);          // zero width, no break
constexpr QChar kZeroWidthSpace(0x200B);      // zero width, a break after it

bool isRegionalIndicator(QStringView cluster)
{
    if (cluster.size() != 2 || !cluster.at(0).isHighSurrogate())
        return false;
    const char32_t c = QChar::surrogateToUcs4(cluster.at(0), cluster.at(1));
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// A colour emoji: a character beyond the basic plane's symbols, or a sequence asking for the
// emoji form (U+FE0F) or a keycap (U+20E3).
bool isColourEmoji(QStringView cluster)
{
    if (cluster.size() < 2)
        return false;
    if (cluster.at(0).isHighSurrogate() && QChar::surrogateToUcs4(cluster.at(0), cluster.at(1)) >= 0x1F000)
        return true;
    return cluster.contains(QChar(0xFE0F)) || cluster.contains(QChar(0x20E3));
}

// Colour emoji are drawn from pictures the font decodes for each glyph it measures or draws,
// each time: a text of many would decode thousands. Each emoji is laid out once a font, drawn
// once a font, colour and pixel ratio into a picture from the line it was measured on, and laid
// out as a stand-in of its width.
struct MeasuredEmoji {
    double advance = 0;
    // The emoji laid out alone with its glyphs kept: drawing it shapes and measures nothing again.
    std::shared_ptr<const QTextLayout> line;
};

struct EmojiPictures {
    static constexpr int kMaxKept = 512;
    QHash<QString, QHash<QString, MeasuredEmoji>> measured;  // by font key, then emoji
    int measuredCount = 0;
    QHash<QString, QImage> pictures;
    // The font last asked, its key and its emoji: a font's key takes long to make, and a text's
    // emoji are mostly of one font.
    QFont lastFont;
    QString lastFontKey;
    QHash<QString, MeasuredEmoji>* lastFontEmoji = nullptr;
};

EmojiPictures& emojiPictures()
{
    thread_local EmojiPictures kept;
    return kept;
}

// The emoji laid out alone, as a text holding it lays it out.
std::shared_ptr<const QTextLayout> emojiLine(const QString& cluster, const QFont& font)
{
    auto layout = std::make_shared<QTextLayout>(cluster, font);
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout->endLayout();
    return layout;
}

QString fontKey(const QFont& font)
{
    EmojiPictures& kept = emojiPictures();
    if (kept.lastFontKey.isNull() || !(font == kept.lastFont) || font.resolveMask() != kept.lastFont.resolveMask()) {
        kept.lastFont = font;
        kept.lastFontKey = font.key();
        kept.lastFontEmoji = nullptr;
    }
    return kept.lastFontKey;
}

MeasuredEmoji measuredEmoji(const QString& cluster, const QFont& font)
{
    EmojiPictures& kept = emojiPictures();
    const QString key = fontKey(font);
    if (!kept.lastFontEmoji)
        kept.lastFontEmoji = &kept.measured[key];
    if (auto it = kept.lastFontEmoji->constFind(cluster); it != kept.lastFontEmoji->constEnd())
        return *it;
    if (kept.measuredCount >= EmojiPictures::kMaxKept) {
        kept.measured.clear();
        kept.measuredCount = 0;
        kept.lastFontEmoji = &kept.measured[key];
    }
    MeasuredEmoji emoji;
    emoji.line = emojiLine(cluster, font);
    emoji.advance = emoji.line->lineCount() > 0 ? emoji.line->lineAt(0).horizontalAdvance() : 0;
    kept.lastFontEmoji->insert(cluster, emoji);
    ++kept.measuredCount;
    return emoji;
}

double emojiAdvance(const QString& cluster, const QFont& font)
{
    return measuredEmoji(cluster, font).advance;
}

// The emoji drawn into a picture with room around it; origin gets where its pen position on the
// baseline lies in the picture.
QImage emojiPicture(const QString& cluster, const QFont& font, const QColor& color, double ratio, QPointF* origin)
{
    const QFontMetricsF metrics(font);
    // Room for a picture a little larger than the line.
    const double margin = std::ceil(metrics.height() / 4);
    *origin = QPointF(margin, margin + metrics.ascent());
    EmojiPictures& kept = emojiPictures();
    const QString key = cluster + QLatin1Char('\n') + fontKey(font) + QLatin1Char('\n') + QString::number(color.rgba())
                        + QLatin1Char('\n') + QString::number(ratio);
    if (auto it = kept.pictures.constFind(key); it != kept.pictures.constEnd())
        return *it;
    if (kept.pictures.size() >= EmojiPictures::kMaxKept)
        kept.pictures.clear();
    const MeasuredEmoji emoji = measuredEmoji(cluster, font);
    const QSizeF size(emoji.advance + 2 * margin, metrics.height() + 2 * margin);
    QImage picture((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(color);
    if (emoji.line->lineCount() > 0) {
        const QTextLine line = emoji.line->lineAt(0);
        line.draw(&painter, *origin - QPointF(0, line.ascent()));
    }
    painter.end();
    kept.pictures.insert(key, picture);
    return picture;
}

Qt::Alignment qtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center:
        return Qt::AlignHCenter;
    case TextAlignment::Right:
        return Qt::AlignRight;
    case TextAlignment::Justified:
        return Qt::AlignJustify;
    case TextAlignment::Left:
    case TextAlignment::Natural:
        break;
    }
    return Qt::AlignLeft;
}

// A font for the stand-in character whose advance is the image's width and whose line
// box holds the image.
QFont attachmentFont(const QFont& base, const TextAttachment& attachment)
{
    const QSizeF size = attachment.displaySize();
    const double above = size.height() + attachment.bounds.y();
    const double below = -attachment.bounds.y();
    QFont font = base;
    QFontMetricsF metrics(font);
    double k = 1.0;
    if (above > metrics.ascent())
        k = std::max(k, above / metrics.ascent());
    if (below > metrics.descent() && metrics.descent() > 0)
        k = std::max(k, below / metrics.descent());
    if (k > 1.0) {
        font.setPixelSize(std::max(1, int(std::ceil(Fonts::pointSize(base) * k))));
        metrics = QFontMetricsF(font);
    }
    const double advance = metrics.horizontalAdvance(kAttachmentStandIn);
    font.setLetterSpacing(QFont::AbsoluteSpacing, size.width() - advance);
    return font;
}

QTextCharFormat formatFor(const TextAttributes& a, const QFont& defaultFont, const QColor& defaultColor)
{
    QTextCharFormat format;
    QFont font = a.font.value_or(defaultFont);
    if (a.kern)
        font.setLetterSpacing(QFont::AbsoluteSpacing, *a.kern);
    if (a.attachment)
        font = attachmentFont(font, *a.attachment);
    // A range in the layout's own font sets none: Qt then takes the layout's font as it is, where
    // a font set here is looked up again for each piece of text shaped.
    if (a.font || a.kern || a.attachment)
        format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(a.foregroundColor.value_or(defaultColor));
    if (a.underline.value_or(false)) {
        format.setFontUnderline(true);
        if (a.underlineColor)
            format.setUnderlineColor(*a.underlineColor);
    }
    if (a.strikethrough.value_or(false))
        format.setFontStrikeOut(true);
    if (a.baselineOffset && *a.baselineOffset != 0) {
        const double height = QFontMetricsF(font).height();
        if (height > 0)
            format.setBaselineOffset(*a.baselineOffset / height * 100.0);
    }
    return format;
}

QList<QTextLayout::FormatRange> formatsFor(const AttributedString& text, const QFont& font, const QColor& color,
                                           int from, int to)
{
    QList<QTextLayout::FormatRange> formats;
    for (const auto& run : text.runs()) {
        const int a = std::max(run.start, from);
        const int b = std::min(run.start + run.length, to);
        if (b <= a)
            continue;
        QTextLayout::FormatRange range;
        range.start = a - from;
        range.length = b - a;
        range.format = formatFor(run.attributes, font, color);
        formats << range;
    }
    return formats;
}

// The stand-in of a colour emoji in font, as wide as the emoji and not seen.
QTextCharFormat emojiStandInFormat(QTextCharFormat format, QFont font, double advance)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const double standIn = QFontMetricsF(font).horizontalAdvance(kEmojiStandIn);
    font.setLetterSpacing(QFont::AbsoluteSpacing, advance - standIn);
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(Qt::transparent);
    return format;
}

// The formats with the emoji's stand-ins in ranges of their own; attachments in text order.
// Emoji in a row of one width share one range: Qt shapes each range apart, at a cost a range.
template <typename Attachments, typename Styles>
QList<QTextLayout::FormatRange> withStandIns(const QList<QTextLayout::FormatRange>& formats, const Attachments& attachments,
                                             const Styles& styles, int from)
{
    const bool any = std::any_of(attachments.begin(), attachments.end(), [](const auto& a) { return a.isEmoji(); });
    if (!any)
        return formats;
    // The ranges are in order and do not overlap. An emoji's range holds all of its characters, its
    // marks too, even where the text's next range starts among them: a mark drawn would be seen.
    QList<QTextLayout::FormatRange> result;
    auto emoji = attachments.begin();
    int covered = 0;
    for (QTextLayout::FormatRange range : formats) {
        const int end = range.start + range.length;
        if (range.start < covered) {
            range.start = covered;
            range.length = end - covered;
        }
        if (range.length <= 0)
            continue;
        // The emoji of a range are mostly few, each many times.
        QHash<double, QTextCharFormat> standIns;
        double lastAdvance = -1;
        int lastEnd = -1;  // end of the last stand-in range made for this range
        for (; emoji != attachments.end() && emoji->position - from < end; ++emoji) {
            const int at = emoji->position - from;
            if (!emoji->isEmoji() || at < range.start)
                continue;
            const int length = emoji->standInLength;
            if (at == lastEnd && emoji->advance == lastAdvance) {
                result.last().length += length;
            } else {
                if (at > range.start)
                    result.append({range.start, at - range.start, range.format});
                auto standIn = standIns.find(emoji->advance);
                if (standIn == standIns.end())
                    standIn = standIns.insert(
                        emoji->advance, emojiStandInFormat(range.format, styles[size_t(emoji->style)].font, emoji->advance));
                result.append({at, length, *standIn});
            }
            lastAdvance = emoji->advance;
            lastEnd = at + length;
            covered = lastEnd;
            range.length = end - lastEnd;
            range.start = lastEnd;
        }
        if (range.length > 0)
            result.append(range);
    }
    return result;
}

// Largest cursor position on line whose x is at most limit.
int cursorAtMost(const QTextLine& line, double limit)
{
    int i = line.xToCursor(limit, QTextLine::CursorBetweenCharacters);
    const int first = line.textStart();
    while (i > first && line.cursorToX(i) > limit + 0.01)
        --i;
    return i;
}

}  // namespace

TextLayout::TextLayout() = default;
TextLayout::~TextLayout() = default;

void TextLayout::setText(const AttributedString& text, const QFont& font, const QColor& color)
{
    m_text = text;
    m_font = font;
    m_color = color;
    m_layout.reset();
    m_tail.reset();
}

int TextLayout::lineCount() const
{
    return m_visibleLines + (m_tail ? 1 : 0);
}

void TextLayout::layout(const Options& options)
{
    m_options = options;
    build();
}

void TextLayout::build()
{
    m_tail.reset();
    m_attachments.clear();
    m_images.clear();
    m_emoji.clear();
    m_emojiStyles.clear();
    m_truncated = false;
    m_visibleLines = 0;
    m_size = {};

    AttributedString source = m_text;
    const LineBreakMode mode = m_options.lineBreakMode;
    const bool bounded = m_options.width > 0;

    // Head and middle truncation apply to one-line labels, on the plain text.
    if (bounded && m_options.maxLines == 1
        && (mode == LineBreakMode::TruncatingHead || mode == LineBreakMode::TruncatingMiddle)
        && !source.hasAttachments()) {
        QString plain = source.string();
        plain.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QFont font = source.runs().empty() ? m_font : source.runs().front().attributes.font.value_or(m_font);
        QFontMetricsF metrics(font);
        if (metrics.horizontalAdvance(plain) > m_options.width) {
            const QString elided = metrics.elidedText(
                plain, mode == LineBreakMode::TruncatingHead ? Qt::ElideLeft : Qt::ElideMiddle, m_options.width);
            TextAttributes attributes = source.runs().empty() ? TextAttributes() : source.runs().front().attributes;
            source = AttributedString(elided, attributes);
            m_truncated = true;
        }
    }

    m_source = source;
    m_display = Fonts::displayText(source.string());
    for (const auto& run : source.runs()) {
        if (run.attributes.attachment) {
            m_display[run.start] = kAttachmentStandIn;
            Attachment image;
            image.position = run.start;
            image.image = int(m_images.size());
            m_images.push_back(*run.attributes.attachment);
            m_attachments.push_back(image);
        }
    }
    standInColourEmoji();
    m_layout = std::make_unique<QTextLayout>(m_display, m_font);
    m_layout->setCacheEnabled(true);
    QTextOption option;
    option.setAlignment(qtAlignment(m_options.alignment));
    // The direction Qt would find by itself, found once: left to itself it looks for it again
    // in the whole text at every cursor position asked for.
    m_rightToLeft = m_display.isRightToLeft();
    option.setTextDirection(m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    m_layout->setTextOption(option);
    m_layout->setFormats(
        withStandIns(formatsFor(source, m_font, m_color, 0, source.length()), m_attachments, m_emojiStyles, 0));

    const Fonts::WrapMode wrap =
        mode == LineBreakMode::CharWrapping ? Fonts::WrapMode::Character : Fonts::WrapMode::Word;
    bool cut = false;
    const double height = Fonts::layout(*m_layout, m_options.width, m_options.lineSpacing, wrap, m_options.maxLines, &cut);
    m_visibleLines = m_layout->lineCount();

    double width = 0;
    for (int i = 0; i < m_visibleLines; ++i)
        width = std::max(width, m_layout->lineAt(i).naturalTextWidth());

    const bool truncates = mode == LineBreakMode::TruncatingTail || mode == LineBreakMode::TruncatingHead
                           || mode == LineBreakMode::TruncatingMiddle;
    if (cut && bounded && truncates && m_visibleLines > 0) {
        m_truncated = true;
        const QTextLine last = m_layout->lineAt(m_visibleLines - 1);
        m_tailY = last.y();
        buildTail(last.textStart());
        --m_visibleLines;
        width = 0;
        for (int i = 0; i < m_visibleLines; ++i)
            width = std::max(width, m_layout->lineAt(i).naturalTextWidth());
        width = std::max(width, m_tailCutX + QFontMetricsF(m_ellipsisFont).horizontalAdvance(m_ellipsis));
    } else if (cut) {
        m_truncated = true;
    }
    if (bounded)
        width = std::min(width, m_options.width);
    m_size = QSizeF(std::ceil(width), std::ceil(height));
}

void TextLayout::standInColourEmoji()
{
    const auto candidates = std::count_if(m_display.cbegin(), m_display.cend(), [](QChar c) {
        return c.isHighSurrogate() || c == QChar(0xFE0F) || c == QChar(0x20E3);
    });
    if (candidates == 0)
        return;
    m_attachments.reserve(m_attachments.size() + size_t(candidates));
    // Each emoji becomes a stand-in of its width, the rest of its characters zero-width marks that
    // Qt keeps in one cluster with it, and the last emoji of a row ends in a break opportunity:
    // the text keeps its length, so indexes stay the text's.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, m_display);
    const bool hadAttachments = !m_attachments.empty();
    const auto& runs = m_source.runs();
    size_t run = 0;
    size_t lastEmoji = m_attachments.size();  // none yet
    // The kinds of emoji met in one font, with their widths: a text's emoji are mostly of a few
    // kinds, each many times.
    struct Kind {
        size_t hash = 0;
        int emoji = 0;  // in m_emoji
        double advance = 0;
    };
    std::vector<Kind> kinds;
    QFont kindsFont = m_font;
    const TextAttributes* styleAttributes = nullptr;  // the attributes the style was found for
    int style = 0;
    static const TextAttributes kNoAttributes;
    for (qsizetype start = 0, end = clusters.toNextBoundary(); end > start; start = end, end = clusters.toNextBoundary()) {
        // Two regional indicators are one flag.
        if (isRegionalIndicator(QStringView(m_display).mid(start, end - start))) {
            const qsizetype next = clusters.toNextBoundary();
            if (next > end && isRegionalIndicator(QStringView(m_display).mid(end, next - end)))
                end = next;
            else if (next > end)
                clusters.setPosition(end);
        }
        if (!isColourEmoji(QStringView(m_display).mid(start, end - start)))
            continue;
        while (run < runs.size() && runs[run].start + runs[run].length <= start)
            ++run;
        const TextAttributes& attributes = run < runs.size() && runs[run].start <= start ? runs[run].attributes : kNoAttributes;
        if (attributes.attachment)
            continue;
        // The emoji of one run share a style, found once the run.
        if (&attributes != styleAttributes) {
            styleAttributes = &attributes;
            EmojiStyle made{attributes.font.value_or(m_font), attributes.foregroundColor.value_or(m_color)};
            const auto same = std::find_if(m_emojiStyles.begin(), m_emojiStyles.end(), [&](const EmojiStyle& s) {
                return s.font == made.font && s.font.resolveMask() == made.font.resolveMask() && s.color == made.color;
            });
            style = int(same - m_emojiStyles.begin());
            if (same == m_emojiStyles.end())
                m_emojiStyles.push_back(std::move(made));
        }
        const QFont& font = m_emojiStyles[size_t(style)].font;
        Attachment emoji;
        emoji.position = int(start);
        emoji.style = style;
        if (!(font == kindsFont) || font.resolveMask() != kindsFont.resolveMask()) {
            kinds.clear();
            kindsFont = font;
        }
        const QStringView cluster = QStringView(m_display).mid(start, end - start);
        const size_t hash = qHash(cluster);
        auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) {
            return k.hash == hash && m_emoji[size_t(k.emoji)] == cluster;
        });
        if (kind == kinds.end()) {
            if (kinds.size() >= 64)
                kinds.clear();
            m_emoji.push_back(cluster.toString());
            kinds.push_back({hash, int(m_emoji.size() - 1), emojiAdvance(m_emoji.back(), font)});
            kind = kinds.end() - 1;
        }
        emoji.emoji = kind->emoji;
        emoji.advance = kind->advance;
        // An emoji the text's attributes change within keeps its stand-in alone in a range and the
        // characters after it in their own attributes, as zero-width joiners that draw nothing.
        const bool inOneRun = run >= runs.size() || runs[run].start + runs[run].length >= end;
        // The emoji right before this one needs no break opportunity of its own: the two
        // stand-ins break as the emoji do.
        if (inOneRun && lastEmoji < m_attachments.size()
            && m_attachments[lastEmoji].position + lengthOf(m_attachments[lastEmoji]) == start) {
            m_display[start - 1] = kEmojiMark;
            m_attachments[lastEmoji].standInLength = lengthOf(m_attachments[lastEmoji]);
        }
        m_display[start] = kEmojiStandIn;
        for (qsizetype i = start + 1; i < end; ++i)
            m_display[i] = i + 1 == end ? kZeroWidthSpace : (inOneRun ? kEmojiMark : kWordJoiner);
        emoji.standInLength = inOneRun ? int(end - start - 1) : 1;
        lastEmoji = inOneRun ? m_attachments.size() : m_attachments.size() + 1;
        m_attachments.push_back(emoji);
    }
    if (hadAttachments)
        std::stable_sort(m_attachments.begin(), m_attachments.end(),
                         [](const Attachment& a, const Attachment& b) { return a.position < b.position; });
}

void TextLayout::buildTail(int start)
{
    m_tailStart = start;
    const QString rest = m_display.mid(start);
    m_tail = std::make_unique<QTextLayout>(rest, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    m_tail->setTextOption(option);
    m_tail->setFormats(withStandIns(formatsFor(m_source, m_font, m_color, start, int(m_display.size())), m_attachments,
                                    m_emojiStyles, start));
    m_tail->beginLayout();
    QTextLine line = m_tail->createLine();
    if (line.isValid()) {
        line.setLineWidth(1e7);
        line.setPosition(QPointF(0, 0));
    }
    m_tail->endLayout();

    m_ellipsis = QString(QChar(0x2026));
    if (!line.isValid()) {
        m_tailEnd = start;
        m_tailCutX = 0;
        m_ellipsisFont = m_font;
        m_ellipsisColor = m_color;
        return;
    }
    // Attributes of the last shown character dress the ellipsis.
    auto dress = [&](int absoluteIndex) {
        const TextAttributes a = m_source.attributesAt(std::max(0, absoluteIndex));
        m_ellipsisFont = a.font.value_or(m_font);
        m_ellipsisColor = a.foregroundColor.value_or(m_color);
    };
    dress(start);
    double ellipsisWidth = QFontMetricsF(m_ellipsisFont).horizontalAdvance(m_ellipsis);
    const double available = std::max(0.0, m_options.width - ellipsisWidth);
    int end = cursorAtMost(line, available);
    const int lineEnd = line.textStart() + line.textLength();
    end = std::min(end, lineEnd);
    // No space before the ellipsis, and a line break ends the shown text.
    while (end > 0 && (rest.at(end - 1).isSpace() || rest.at(end - 1) == QChar::LineSeparator))
        --end;
    dress(start + std::max(0, end - 1));
    m_tailEnd = start + end;
    m_tailCutX = line.cursorToX(end);
}

double TextLayout::tailOffsetX() const
{
    const double used = m_tailCutX + QFontMetricsF(m_ellipsisFont).horizontalAdvance(m_ellipsis);
    const double spare = std::max(0.0, m_options.width - used);
    switch (m_options.alignment) {
    case TextAlignment::Center:
        return spare / 2.0;
    case TextAlignment::Right:
        return spare;
    default:
        return 0;
    }
}

void TextLayout::draw(QPainter& painter, const QPointF& origin) const
{
    if (!m_layout)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Lines outside the painter's clip are not drawn: a long text is mostly off screen.
    const bool clipped = painter.hasClipping();
    const QRectF clip = clipped ? painter.clipBoundingRect().translated(-origin) : QRectF();
    auto shown = [&](const QTextLine& line) {
        return !clipped || (line.y() < clip.bottom() + 1 && line.y() + line.height() > clip.top() - 1);
    };
    // Run backgrounds first.
    for (const auto& run : m_source.runs()) {
        if (!run.attributes.backgroundColor)
            continue;
        for (const QRectF& r : rectsForRange(run.start, run.length))
            painter.fillRect(r.translated(origin), *run.attributes.backgroundColor);
    }
    // A line of colour emoji alone draws nothing of its own: its stand-ins are clear, and only
    // an underline or a strike through them would be seen.
    const auto standInsAlone = [this](const QTextLine& line) {
        const int end = line.textStart() + line.textLength();
        auto emoji = std::lower_bound(m_attachments.begin(), m_attachments.end(), line.textStart(),
                                      [](const Attachment& a, int index) { return a.position < index; });
        int covered = line.textStart();
        for (; emoji != m_attachments.end() && emoji->position == covered && covered < end; ++emoji) {
            if (!emoji->isEmoji())
                return false;
            covered += lengthOf(*emoji);
        }
        if (covered < end)
            return false;
        return std::none_of(m_source.runs().begin(), m_source.runs().end(), [&](const AttributedString::Run& run) {
            return run.start < end && run.start + run.length > line.textStart()
                   && (run.attributes.underline.value_or(false) || run.attributes.strikethrough.value_or(false));
        });
    };
    for (int i = 0; i < m_visibleLines; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        if (shown(line) && !standInsAlone(line))
            line.draw(&painter, origin);
    }
    if (m_tail && m_tail->lineCount() > 0) {
        const double x = origin.x() + tailOffsetX();
        const QPointF tailOrigin(x, origin.y() + m_tailY);
        painter.save();
        painter.setClipRect(QRectF(x - 1000, tailOrigin.y() - 1000, 1000 + m_tailCutX, 100000), Qt::IntersectClip);
        m_tail->lineAt(0).draw(&painter, tailOrigin);
        painter.restore();
        const QTextLine line = m_tail->lineAt(0);
        painter.setFont(m_ellipsisFont);
        painter.setPen(m_ellipsisColor);
        painter.drawText(QPointF(x + m_tailCutX, tailOrigin.y() + line.ascent()), m_ellipsis);
    }
    // Inline images and emoji, in text order: the line of each is found walking down from the last
    // one's. Emoji pictures are made for the pixels the painter draws, in steps of a half.
    const QTransform scale = painter.deviceTransform();
    const double ratio = std::max(1.0, std::round(std::hypot(scale.m21(), scale.m22()) * 2) / 2);
    int lineIndex = 0;
    for (const Attachment& a : m_attachments) {
        QPointF position;
        double baseline = 0;
        bool shownHere = false;
        while (lineIndex < m_visibleLines) {
            const QTextLine line = m_layout->lineAt(lineIndex);
            if (a.position < line.textStart())
                break;
            if (a.position < line.textStart() + line.textLength()) {
                if (shown(line)) {
                    position = QPointF(line.cursorToX(a.position), line.y());
                    baseline = line.y() + line.ascent();
                    shownHere = true;
                }
                break;
            }
            ++lineIndex;
        }
        if (!shownHere && lineIndex >= m_visibleLines && m_tail && m_tail->lineCount() > 0 && a.position >= m_tailStart
            && a.position < m_tailEnd) {
            const QTextLine line = m_tail->lineAt(0);
            position = QPointF(tailOffsetX() + line.cursorToX(a.position - m_tailStart), m_tailY);
            baseline = m_tailY + line.ascent();
            shownHere = true;
        }
        if (!shownHere)
            continue;
        if (a.isEmoji()) {
            QPointF at;
            const EmojiStyle& style = m_emojiStyles[size_t(a.style)];
            const QImage picture = emojiPicture(m_emoji[size_t(a.emoji)], style.font, style.color, ratio, &at);
            painter.drawImage(QPointF(origin.x() + position.x(), origin.y() + baseline) - at, picture);
            continue;
        }
        const TextAttachment& image = m_images[size_t(a.image)];
        const QSizeF size = image.displaySize();
        const QRectF target(origin.x() + position.x() + image.bounds.x(),
                            origin.y() + baseline - (image.bounds.y() + size.height()), size.width(), size.height());
        Images::draw(painter, target, image.image);
    }
    painter.restore();
}

int TextLayout::characterIndexAt(const QPointF& point) const
{
    if (!m_layout)
        return -1;
    // Qt shares an emoji's stand-in out among the characters it stands in for; a hit anywhere on
    // it is the emoji's.
    const auto emojiAt = [this](int i) -> const Attachment* {
        auto after = std::upper_bound(m_attachments.begin(), m_attachments.end(), i,
                                      [](int index, const Attachment& a) { return index < a.position; });
        if (after == m_attachments.begin())
            return nullptr;
        const Attachment& a = *(after - 1);
        return a.isEmoji() && i < a.position + lengthOf(a) ? &a : nullptr;
    };
    // The character at x on line, or -1.
    const auto at = [&](const QTextLine& line, double x, int offset, int limit) -> int {
        const int i = line.xToCursor(x, QTextLine::CursorOnCharacter);
        const int lineEnd = line.textStart() + line.textLength();
        if (i < line.textStart() || i >= lineEnd || i + offset >= limit)
            return -1;
        const auto under = [&](int from, int to) {
            const double left = line.cursorToX(from);
            const double right = line.cursorToX(to);
            return x >= std::min(left, right) - 1 && x <= std::max(left, right) + 1;
        };
        // Qt may place a point on an emoji at the character after it.
        for (const int c : {i, i - 1}) {
            if (const Attachment* emoji = c >= line.textStart() ? emojiAt(c + offset) : nullptr) {
                const int from = std::max(line.textStart(), emoji->position - offset);
                const int to = std::min(lineEnd, emoji->position + lengthOf(*emoji) - offset);
                if (under(from, to))
                    return from + offset;
            } else if (c == i && under(i, i + 1)) {
                return i + offset;
            }
        }
        return -1;
    };
    auto hit = [&](const QTextLine& line, double dx, int offset, int limit) -> int {
        const double x = point.x() - dx;
        const int i = at(line, x, offset, limit);
        if (i >= 0)
            return i;
        // On the edge between two emoji Qt may answer a place off the line: the point belongs to
        // the left one.
        const int left = at(line, x - 0.5, offset, limit);
        return left >= 0 && emojiAt(left) ? left : -1;
    };
    for (int i = 0; i < m_visibleLines; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        if (point.y() >= line.y() && point.y() < line.y() + line.height())
            return hit(line, 0, 0, int(m_display.size()));
    }
    if (m_tail && m_tail->lineCount() > 0) {
        const QTextLine line = m_tail->lineAt(0);
        if (point.y() >= m_tailY && point.y() < m_tailY + line.height())
            return hit(line, tailOffsetX(), m_tailStart, m_tailEnd);
    }
    return -1;
}

QList<QRectF> TextLayout::rectsForRange(int start, int length) const
{
    QList<QRectF> rects;
    if (!m_layout || length <= 0)
        return rects;
    const int end = start + length;
    for (int i = 0; i < m_visibleLines; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        const int a = std::max(start, line.textStart());
        const int b = std::min(end, line.textStart() + line.textLength());
        if (b <= a)
            continue;
        const double x1 = line.cursorToX(a);
        const double x2 = line.cursorToX(b);
        rects << QRectF(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height());
    }
    if (m_tail && m_tail->lineCount() > 0) {
        const QTextLine line = m_tail->lineAt(0);
        const int a = std::max(start, m_tailStart);
        const int b = std::min(end, m_tailEnd);
        if (b > a) {
            const double dx = tailOffsetX();
            const double x1 = line.cursorToX(a - m_tailStart);
            const double x2 = line.cursorToX(b - m_tailStart);
            rects << QRectF(dx + std::min(x1, x2), m_tailY, std::abs(x2 - x1), line.height());
        }
    }
    return rects;
}

namespace {

struct MeasuredLayouts {
    static constexpr size_t kMaxLayouts = 64;
    static constexpr qsizetype kMaxCharacters = 128 * 1024;
    std::deque<std::shared_ptr<const TextLayout>> layouts;  // oldest first
    qsizetype characters = 0;
};

MeasuredLayouts& measuredLayouts()
{
    // QTextLayout belongs to the thread that made it: each thread keeps its own.
    thread_local MeasuredLayouts kept;
    return kept;
}

bool leftAligned(TextAlignment alignment)
{
    return alignment == TextAlignment::Left || alignment == TextAlignment::Natural;
}

}  // namespace

void TextLayout::keepMeasured(std::shared_ptr<const TextLayout> layout)
{
    if (!layout || layout->m_text.length() > MeasuredLayouts::kMaxCharacters)
        return;
    MeasuredLayouts& kept = measuredLayouts();
    kept.characters += layout->m_text.length();
    kept.layouts.push_back(std::move(layout));
    while (kept.layouts.size() > MeasuredLayouts::kMaxLayouts || kept.characters > MeasuredLayouts::kMaxCharacters) {
        kept.characters -= kept.layouts.front()->m_text.length();
        kept.layouts.pop_front();
    }
}

std::shared_ptr<const TextLayout> TextLayout::measured(const AttributedString& text, const QFont& font, const QColor& color,
                                                       const Options& options)
{
    if (options.width <= 0 || !leftAligned(options.alignment))
        return nullptr;
    const MeasuredLayouts& kept = measuredLayouts();
    for (auto it = kept.layouts.rbegin(); it != kept.layouts.rend(); ++it) {
        const TextLayout& layout = **it;
        const Options& o = layout.m_options;
        // Left to right and left-aligned, lines that fit the narrower width break there alike
        // and keep their places.
        if (layout.m_text.length() != text.length() || layout.m_truncated || layout.m_rightToLeft
            || !leftAligned(o.alignment) || o.width < options.width || layout.m_size.width() > options.width
            || o.maxLines != options.maxLines || o.lineBreakMode != options.lineBreakMode
            || o.lineSpacing != options.lineSpacing || layout.m_font != font || layout.m_color != color
            || !(layout.m_text == text))
            continue;
        return *it;
    }
    return nullptr;
}


/*
 * Lays out, measures, draws and hit-tests the text of one widget. Changes to the text or its looks
 * go through textChanged(), which empties the layout cache and asks for new geometry and a
 * repaint. Measuring and painting both get their layouts from layoutFor(), so they agree on line
 * breaks. placeIn() settles font scale, line count and origin for a rectangle; drawTextInRect()
 * remembers that placement, and the point and range queries use it to map between widget and text
 * coordinates. A reference from layoutFor() is good only until its cache entry goes, so it is used
 * at once and not kept.
 */
#include "platform/ui/text/Label.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/TextLayout.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

// A few layouts by (width, lines, font scale): drawing and measuring often ask for the same.
struct Label::Cache {
    // The key is compared exactly, which works because repeated requests pass the same widths and
    // compute the same scale. Text, font and colours are not part of the key, so a change to them
    // has to clear the cache.
    struct Entry {
        double width = 0;
        int lines = 0;
        double fontScale = 1.0;
        std::shared_ptr<const TextLayout> layout;
    };
    std::vector<Entry> entries;
};

Label::Label(QWidget* parent) : QWidget(parent), m_cache(std::make_unique<Cache>())
{
    Decoration::adopt(this);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Setting the font can send a FontChange event straight into changeEvent() and textChanged(),
    // so m_cache must exist by now; the initialiser list sees to that.
    QWidget::setFont(Fonts::systemFont(17));
}

Label::Label(const QString& text, QWidget* parent) : Label(parent)
{
    setText(text);
}

// Defined here because Cache is an incomplete type in the header, and unique_ptr needs the full
// type to delete it.
Label::~Label() = default;

QString Label::text() const
{
    return m_attributed ? m_attributedText.string() : m_text;
}

void Label::setText(const QString& text)
{
    // The shortcut holds for plain text only: the same string set over attributed text still has
    // to drop the attributes.
    if (!m_attributed && text == m_text)
        return;
    m_text = text;
    m_attributed = false;
    m_attributedText = AttributedString();
    textChanged();
}

AttributedString Label::attributedText() const
{
    if (m_attributed)
        return m_attributedText;
    // Plain text is handed out with the label's font and normal colour as attributes; the
    // highlighted colour is not reported.
    TextAttributes attributes;
    attributes.font = font();
    attributes.foregroundColor = m_textColor;
    return AttributedString(m_text, attributes);
}

void Label::setAttributedText(const AttributedString& text)
{
    m_attributedText = text;
    m_attributed = true;
    m_text = text.string();
    textChanged();
}

void Label::setTextColor(const QColor& color)
{
    if (m_textColor == color)
        return;
    m_textColor = color;
    // The colour is built into the finished layouts, so even a change of colour alone has to
    // discard them.
    textChanged();
}

void Label::setHighlightedTextColor(const QColor& color)
{
    m_highlightedTextColor = color;
    // Without the highlight this colour is in no layout, so nothing needs to be redone.
    if (m_highlighted)
        textChanged();
}

void Label::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    textChanged();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    textChanged();
}

void Label::setNumberOfLines(int lines)
{
    // Negative counts become 0, which means as many lines as needed.
    m_numberOfLines = std::max(0, lines);
    textChanged();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    textChanged();
}

void Label::setLineSpacing(double spacing)
{
    m_lineSpacing = spacing;
    textChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSize = adjusts;
    textChanged();
}

void Label::setMinimumScaleFactor(double factor)
{
    m_minimumScaleFactor = std::clamp(factor, 0.0, 1.0);
    textChanged();
}

void Label::setPreferredMaxLayoutWidth(double width)
{
    m_preferredMaxLayoutWidth = width;
    // Only sizeToFit() and intrinsicContentSize() read this width. They pass it to layoutFor() as
    // part of the key, so the cached layouts stay valid.
    updateGeometry();
}

bool Label::isUserInteractionEnabled() const
{
    return !testAttribute(Qt::WA_TransparentForMouseEvents);
}

void Label::setUserInteractionEnabled(bool enabled)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void Label::setCornerRadius(double radius)
{
    m_decoration.cornerRadius = std::max(0.0, radius);
    // As for Button: the layer clips the label to the rounded shape, so Qt does not take a
    // label with a filled background for opaque and leave its corners unpainted.
    Geometry::setCornerRadius(this, m_decoration.cornerRadius);
    update();
}

void Label::setBorder(double width, const QColor& color)
{
    m_decoration.borderWidth = width;
    m_decoration.borderColor = color;
    update();
}

void Label::invalidateText()
{
    textChanged();
}

void Label::textChanged()
{
    // This ends every reference layoutFor() has handed out. With m_drawn false, currentPlacement()
    // computes a fresh placement until the next paint instead of using one made for the old text.
    m_cache->entries.clear();
    m_drawn = false;
    updateGeometry();
    update();
}

AttributedString Label::textForLayout() const
{
    if (m_attributed)
        return m_attributedText;
    // No font or colour is attached here: layoutFor() passes them separately, so that it can put
    // in the scaled font and the highlighted colour.
    return AttributedString(m_text);
}

const TextLayout& Label::layoutFor(double width, int lines, double fontScale) const
{
    for (auto& entry : m_cache->entries) {
        if (entry.width == width && entry.lines == lines && entry.fontScale == fontScale)
            return *entry.layout;
    }
    // At most four layouts are kept. The one made first goes first, even if it was asked for a
    // moment ago, since a hit does not move its entry.
    if (m_cache->entries.size() >= 4)
        m_cache->entries.erase(m_cache->entries.begin());
    QFont baseFont = font();
    AttributedString text = textForLayout();
    if (fontScale < 1.0) {
        // Rounded down to whole pixels so the text does not come out wider than the scale asks,
        // and never below 1: size 17 at scale 0.8 is 13.6 and becomes 13.
        baseFont.setPixelSize(std::max(1, int(std::floor(Fonts::pointSize(baseFont) * fontScale))));
        // Scale fonts set on runs too.
        AttributedString scaled = text;
        // The smaller fonts go into the copy, so the runs being walked do not change under the
        // loop. Runs without a font of their own follow baseFont.
        for (const auto& run : text.runs()) {
            if (run.attributes.font) {
                QFont f = *run.attributes.font;
                f.setPixelSize(std::max(1, int(std::floor(Fonts::pointSize(f) * fontScale))));
                scaled.setFont(f, run.start, run.length);
            }
        }
        text = scaled;
    }
    QColor color = m_textColor;
    // An invalid highlighted colour means none was set, and the normal one stays.
    if (m_highlighted && m_highlightedTextColor.isValid())
        color = m_highlightedTextColor;
    TextLayout::Options options;
    options.width = width;
    options.maxLines = lines;
    options.lineBreakMode = m_lineBreakMode;
    // Alignment and line spacing carried by the text itself win over the label's settings.
    options.alignment = text.alignment().value_or(m_alignment);
    options.lineSpacing = text.lineSpacing().value_or(m_lineSpacing);
    // Text measured lately for a frame this label now has was laid out then already.
    std::shared_ptr<const TextLayout> layout = TextLayout::measured(text, baseFont, color, options);
    if (!layout) {
        auto made = std::make_shared<TextLayout>();
        made->setText(text, baseFont, color);
        made->layout(options);
        layout = std::move(made);
    }
    m_cache->entries.push_back({width, lines, fontScale, std::move(layout)});
    // The reference is to the layout on the heap, not to the vector's element, so growth of the
    // vector does not disturb it.
    return *m_cache->entries.back().layout;
}

double Label::fontScaleFor(double width) const
{
    // Shrinking is for one-line labels only; others wrap at full size.
    if (!m_adjustsFontSize || m_numberOfLines != 1 || width <= 0)
        return 1.0;
    // Width 0 asks for the unbounded width. The scale stays at its default of 1.0, so this
    // measurement does not depend on the result being worked out.
    const double natural = layoutFor(0, 1).size().width();
    if (natural <= width || natural <= 0)
        return 1.0;
    const double minimum = m_minimumScaleFactor > 0 ? m_minimumScaleFactor : 0.0;
    // Text 200 wide in 150 gets 0.75. With a minimum of 0.5, a width of 80 would need 0.4 but gets
    // 0.5, and the text is then still too wide for the frame.
    return std::max(minimum, width / natural);
}

QSizeF Label::sizeThatFits(const QSizeF& size) const
{
    if (text().isEmpty())
        return {0, 0};
    // The height of size plays no part, and the font is measured unscaled, so a label that shrinks
    // its text still reports its full width here.
    const double width = size.width() > 0 ? size.width() : 0;
    return layoutFor(width, m_numberOfLines).size();
}

void Label::sizeToFit()
{
    double width = 0;
    // A one-line label is measured unbounded. Others need a limit to wrap at: the preferred width
    // if there is one, otherwise the width they have now.
    if (m_numberOfLines != 1) {
        width = m_preferredMaxLayoutWidth > 0 ? m_preferredMaxLayoutWidth : Geometry::frame(this).width();
    }
    Geometry::setSize(this, sizeThatFits(QSizeF(width, 0)));
}

QSizeF Label::intrinsicContentSize() const
{
    // Unlike sizeToFit() this does not fall back on the current frame, so the result does not
    // depend on the size the label happens to have.
    const double width = m_numberOfLines != 1 && m_preferredMaxLayoutWidth > 0 ? m_preferredMaxLayoutWidth : 0;
    return sizeThatFits(QSizeF(width, 0));
}

QSize Label::sizeHint() const
{
    const QSizeF s = intrinsicContentSize();
    // Rounded up, as a width of 40.2 cut to 40 could wrap or truncate the text.
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

bool Label::isTruncated() const
{
    // Not all of the text fits the frame on the lines it may take.
    const Placement placement = placeIn(QRectF(rect()));
    // Goes through placeIn() so that lines dropped for lack of height count as well. Empty text or
    // a frame without width has no valid placement and is not truncated.
    return placement.valid && layoutFor(placement.width, placement.lines, placement.scale).isTruncated();
}

QRectF Label::textRectForBounds(const QRectF& bounds, int numberOfLines) const
{
    if (text().isEmpty())
        return QRectF(bounds.topLeft(), QSizeF(0, 0));
    const QSizeF size = layoutFor(bounds.width(), numberOfLines, fontScaleFor(bounds.width())).size();
    return QRectF(bounds.x(), bounds.y(), std::min(size.width(), bounds.width()), std::min(size.height(), bounds.height()));
}

Label::Placement Label::placeIn(const QRectF& rect) const
{
    Placement placement;
    if (text().isEmpty() || rect.width() <= 0)
        return placement;
    const double scale = fontScaleFor(rect.width());
    // As many of the lines as fit the height, at least one.
    int lines = m_numberOfLines;
    const TextLayout* layout = &layoutFor(rect.width(), lines, scale);
    // The half point of slack keeps rounding in the measured height from costing a line.
    if (layout->size().height() > rect.height() + 0.5 && layout->lineCount() > 1) {
        int fit = layout->lineCount() - 1;
        while (fit > 1) {
            // With five lines of 20 points in a height of 50, four (80) and three (60) are too
            // tall and two (40) fit. The loop ends at one line without measuring it, so one line
            // is kept however low the rectangle is.
            if (layoutFor(rect.width(), fit, scale).size().height() <= rect.height() + 0.5)
                break;
            --fit;
        }
        lines = fit;
        // Fetched again because the attempts above may have pushed the first layout out of the
        // cache, leaving the old pointer dangling.
        layout = &layoutFor(rect.width(), lines, scale);
    }
    placement.valid = true;
    placement.width = rect.width();
    placement.lines = lines;
    placement.scale = scale;
    // A layout of 40 in a height of 50 starts 5 below the top. One taller than the rectangle gets
    // a negative offset and sticks out equally above and below.
    placement.origin = QPointF(rect.x(), rect.y() + (rect.height() - layout->size().height()) / 2.0);
    return placement;
}

void Label::drawTextInRect(QPainter& painter, const QRectF& rect)
{
    const Placement placement = placeIn(rect);
    if (!placement.valid)
        return;
    m_placement = placement;
    m_drawn = true;
    // Multiplied, not set, so an opacity already on the painter is kept: 0.8 becomes 0.4.
    if (!isEnabled())
        painter.setOpacity(painter.opacity() * 0.5);
    layoutFor(placement.width, placement.lines, placement.scale).draw(painter, placement.origin);
}

Label::Placement Label::currentPlacement() const
{
    // Until the label is drawn, where drawing its bounds would put the text.
    return m_drawn ? m_placement : placeIn(QRectF(rect()));
}

int Label::characterIndexAt(const QPointF& point) const
{
    const Placement placement = currentPlacement();
    if (!placement.valid)
        return -1;
    const TextLayout& layout = layoutFor(placement.width, placement.lines, placement.scale);
    // The layout counts from its own top left corner, so the origin is taken off here and added
    // back in rectsForRange().
    return layout.characterIndexAt(point - placement.origin);
}

QList<QRectF> Label::rectsForRange(int start, int length) const
{
    QList<QRectF> rects;
    const Placement placement = currentPlacement();
    if (!placement.valid)
        return rects;
    const TextLayout& layout = layoutFor(placement.width, placement.lines, placement.scale);
    for (const QRectF& r : layout.rectsForRange(start, length))
        rects << r.translated(placement.origin);
    return rects;
}

void Label::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_decoration.paintBackground(painter, this);
    // The text is drawn only where it was exposed: of a long text, the lines on screen.
    painter.setClipRect(event->rect());
    if (m_decoration.clips(QRectF(rect()))) {
        painter.setRenderHint(QPainter::Antialiasing);
        // Intersected, since replacing the clip would lose the limit to the exposed area.
        painter.setClipPath(m_decoration.shape(QRectF(rect())), Qt::IntersectClip);
    }
    drawTextInRect(painter, QRectF(rect()));
    // The border runs along the edge of the shape and would be cut by the clip.
    painter.setClipping(false);
    m_decoration.paintBorder(painter, this);
}

void Label::changeEvent(QEvent* event)
{
    // Cached layouts hold the old font. The enabled state only affects the opacity when drawing,
    // but it needs the repaint that textChanged() asks for.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        textChanged();
    QWidget::changeEvent(event);
}

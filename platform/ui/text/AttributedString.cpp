/*
 * Keeps a string together with a list of runs, each giving the attributes of a stretch of it.
 * Edits clamp their range, split runs at its two ends so that none straddles an edge, change or
 * replace the runs between, and call normalize() to join equal neighbours again. append() skips
 * that and merges at the join. Attribute setters all pass through changeRuns(). Outside these
 * steps the runs are in order, do not overlap and cover the text, which comparison and lookup rely
 * on.
 */
#include "platform/ui/text/AttributedString.h"

#include "platform/ui/images/Images.h"
#include "platform/ui/text/TextLayout.h"

#include <algorithm>
#include <memory>
#include <tuple>

// Explicit bounds count only if both width and height are positive; with either one zero the
// image's own size is used.
QSizeF TextAttachment::displaySize() const
{
    if (bounds.width() > 0 && bounds.height() > 0)
        return bounds.size();
    return Images::size(image);
}

namespace {

// Every attribute, in one list for merging and for the empty check.
constexpr auto kAttributeFields = std::make_tuple(
    &TextAttributes::font, &TextAttributes::foregroundColor, &TextAttributes::backgroundColor, &TextAttributes::underline,
    &TextAttributes::strikethrough, &TextAttributes::underlineColor, &TextAttributes::baselineOffset, &TextAttributes::kern,
    &TextAttributes::link, &TextAttributes::attachment);

}  // namespace

void TextAttributes::merge(const TextAttributes& o)
{
    // Expands to one test and assignment per listed field. What counts is whether a value is set,
    // not what it is: underline set to false overrides true, while an unset underline leaves it
    // alone. A merge therefore cannot unset a field.
    std::apply([&](auto... field) { ((o.*field ? void(this->*field = o.*field) : void()), ...); }, kAttributeFields);
}

bool TextAttributes::isEmpty() const
{
    // An attribute set to false or 0 still counts as present here.
    return std::apply([&](auto... field) { return !(bool(this->*field) || ...); }, kAttributeFields);
}

namespace {

// Compares fields by hand, apart from kAttributeFields, so a new attribute has to be added in both
// places; left out here, runs that differ in it would be merged.
bool sameAttributes(const TextAttributes& a, const TextAttributes& b)
{
    auto sameAttachment = [](const std::optional<TextAttachment>& x, const std::optional<TextAttachment>& y) {
        if (x.has_value() != y.has_value())
            return false;
        // Images are compared by cache key, not by pixels: copies of one QImage match, while the
        // same picture loaded twice does not.
        return !x || (x->image.cacheKey() == y->image.cacheKey() && x->bounds == y->bounds);
    };
    return a.font == b.font && a.foregroundColor == b.foregroundColor && a.backgroundColor == b.backgroundColor
           && a.underline == b.underline && a.strikethrough == b.strikethrough && a.underlineColor == b.underlineColor
           && a.baselineOffset == b.baselineOffset && a.kern == b.kern && a.link == b.link
           && sameAttachment(a.attachment, b.attachment);
}

// Clamps (start, length) to the text; length -1 means to the end.
std::pair<int, int> clampRange(int start, int length, int total)
{
    // The start is clamped first because the length depends on it. With a total of 10, (4, -1)
    // gives (4, 6), (8, 5) gives (8, 2) and (12, 3) gives (10, 0).
    start = std::clamp(start, 0, total);
    if (length < 0)
        length = total - start;
    length = std::clamp(length, 0, total - start);
    return {start, length};
}

}  // namespace

AttributedString::AttributedString(const QString& text, const TextAttributes& attributes) : m_text(text)
{
    // Empty text gets no run, so attributes passed with it are dropped.
    if (!m_text.isEmpty())
        m_runs.push_back({0, int(m_text.size()), attributes});
}

AttributedString AttributedString::fromAttachment(const TextAttachment& attachment)
{
    TextAttributes attributes;
    attributes.attachment = attachment;
    // The object replacement character, U+FFFC, holds the image's place, so an attachment counts
    // as one character in ranges.
    return AttributedString(QString(QChar::ObjectReplacementCharacter), attributes);
}

AttributedString AttributedString::fromImage(const QImage& image, const QRectF& bounds)
{
    return fromAttachment({image, bounds});
}

// Joins the text and runs of other, but keeps this string's own paragraph settings. Appending "cd"
// to "ab" with equal attributes turns the run (0, 2) into (0, 4).
void AttributedString::append(const AttributedString& other)
{
    // At the end only the runs either side of the join may merge: no need to walk the text.
    const int base = length();
    m_text.append(other.m_text);
    for (Run run : other.m_runs) {
        if (run.length <= 0)
            continue;
        run.start += base;
        if (!m_runs.empty()) {
            Run& last = m_runs.back();
            if (last.start + last.length == run.start && !last.attributes.attachment && !run.attributes.attachment
                && sameAttributes(last.attributes, run.attributes)) {
                last.length += run.length;
                continue;
            }
        }
        m_runs.push_back(std::move(run));
    }
}

void AttributedString::appendString(const QString& text, const TextAttributes& attributes)
{
    append(AttributedString(text, attributes));
}

void AttributedString::insert(int position, const AttributedString& other)
{
    replaceCharacters(position, 0, other);
}

// Cuts the run that contains position in two, so (0, 10) split at 4 becomes (0, 4) and (4, 6). At
// a run's edge or the end of the text nothing happens. The result has equal neighbours, so callers
// finish with normalize().
void AttributedString::splitAt(int position)
{
    for (size_t i = 0; i < m_runs.size(); ++i) {
        Run& run = m_runs[i];
        if (position > run.start && position < run.start + run.length) {
            Run tail = run;
            tail.start = position;
            tail.length = run.start + run.length - position;
            run.length = position - run.start;
            // Inserting may move the vector's storage, so run must not be used after this.
            m_runs.insert(m_runs.begin() + long(i) + 1, tail);
            return;
        }
    }
}

// Rebuilds the runs from those before the range, those of with, and those after it. Replacing 2
// characters at 2 in a single run of 6 by 3 others splits it into (0, 2), (2, 2), (4, 2) and gives
// (0, 2), (2, 3), (5, 2). With len 0 it is an insertion. New text keeps its own attributes and
// takes none from its neighbours.
void AttributedString::replaceCharacters(int start, int len, const AttributedString& with)
{
    std::tie(start, len) = clampRange(start, len, length());
    splitAt(start);
    splitAt(start + len);
    std::vector<Run> runs;
    const int delta = with.length() - len;
    for (const Run& run : m_runs) {
        if (run.start + run.length <= start)
            runs.push_back(run);
    }
    for (Run run : with.m_runs) {
        run.start += start;
        runs.push_back(run);
    }
    for (Run run : m_runs) {
        if (run.start >= start + len) {
            run.start += delta;
            runs.push_back(run);
        }
    }
    m_text.replace(start, len, with.m_text);
    m_runs = std::move(runs);
    // Must come after the text is replaced, since normalize() fills up to the current length.
    normalize();
}

void AttributedString::deleteCharacters(int start, int len)
{
    replaceCharacters(start, len, AttributedString());
}

AttributedString AttributedString::substring(int start, int len) const
{
    std::tie(start, len) = clampRange(start, len, length());
    AttributedString out;
    out.m_text = m_text.mid(start, len);
    for (const Run& run : m_runs) {
        // Takes the overlap of run and range, then shifts it to start at 0. For runs (0, 4) and
        // (4, 6), substring(2, 5) gives (0, 2) and (2, 3).
        const int a = std::max(run.start, start);
        const int b = std::min(run.start + run.length, start + len);
        if (b > a)
            out.m_runs.push_back({a - start, b - a, run.attributes});
    }
    // A part keeps the paragraph settings of the whole.
    out.m_lineSpacing = m_lineSpacing;
    out.m_alignment = m_alignment;
    out.m_lineBreakMode = m_lineBreakMode;
    out.normalize();
    return out;
}

void AttributedString::changeRuns(int start, int len, const std::function<void(TextAttributes&)>& change)
{
    std::tie(start, len) = clampRange(start, len, length());
    if (len == 0)
        return;
    splitAt(start);
    splitAt(start + len);
    // After the two splits a run lies either wholly inside the range or wholly outside it.
    for (Run& run : m_runs)
        if (run.start >= start && run.start + run.length <= start + len)
            change(run.attributes);
    normalize();
}

void AttributedString::setAttributes(const TextAttributes& attributes, int start, int len)
{
    // Replaces everything on the range, links and attachments included; passing empty attributes
    // clears it.
    changeRuns(start, len, [&](TextAttributes& a) { a = attributes; });
}

void AttributedString::addAttributes(const TextAttributes& attributes, int start, int len)
{
    changeRuns(start, len, [&](TextAttributes& a) { a.merge(attributes); });
}

// Sets one field and merges it, so the other attributes on the range survive. The default length
// of -1 reaches to the end of the text through clampRange().
void AttributedString::setFont(const QFont& font, int start, int len)
{
    TextAttributes a;
    a.font = font;
    addAttributes(a, start, len);
}

void AttributedString::setForegroundColor(const QColor& color, int start, int len)
{
    TextAttributes a;
    a.foregroundColor = color;
    addAttributes(a, start, len);
}

void AttributedString::setLink(const QString& link, int start, int len)
{
    TextAttributes a;
    a.link = link;
    addAttributes(a, start, len);
}

TextAttributes AttributedString::attributesAt(int index) const
{
    for (const Run& run : m_runs)
        if (index >= run.start && index < run.start + run.length)
            return run.attributes;
    // An index outside the text gets empty attributes rather than an error.
    return {};
}

bool AttributedString::hasAttachments() const
{
    return std::any_of(m_runs.begin(), m_runs.end(), [](const Run& r) { return r.attributes.attachment.has_value(); });
}

QSizeF AttributedString::boundingSize(double maxWidth, const QFont& defaultFont, int maxLines) const
{
    auto layout = std::make_shared<TextLayout>();
    TextLayout::Options options;
    options.width = maxWidth;
    options.maxLines = maxLines;
    // Paragraph settings left unset fall back to word wrapping and no extra spacing. Alignment is
    // fixed to left here, whatever the string has set.
    options.lineBreakMode = m_lineBreakMode.value_or(LineBreakMode::WordWrapping);
    options.alignment = TextAlignment::Left;
    options.lineSpacing = m_lineSpacing.value_or(0);
    layout->setText(*this, defaultFont, Qt::black);
    layout->layout(options);
    // The size is read before the layout is moved away, since the pointer is empty afterwards.
    const QSizeF size = layout->size();
    // A label that shows this text in the size measured draws this layout.
    TextLayout::keepMeasured(std::move(layout));
    return size;
}

// Expects runs in order and without overlap; it does not sort them. For a text of 6 with the
// single run (2, 2) it adds plain runs (0, 2) and (4, 2) around it. Runs without length are
// dropped.
void AttributedString::normalize()
{
    // Fill gaps so runs cover the text, then merge neighbours with equal attributes.
    std::vector<Run> full;
    int covered = 0;
    for (const Run& run : m_runs) {
        if (run.length <= 0)
            continue;
        if (run.start > covered)
            full.push_back({covered, run.start - covered, {}});
        full.push_back(run);
        covered = run.start + run.length;
    }
    if (covered < length())
        full.push_back({covered, length() - covered, {}});
    std::vector<Run> merged;
    for (const Run& run : full) {
        // Attachments stay one run each so every image keeps its own character.
        if (!merged.empty() && !run.attributes.attachment && !merged.back().attributes.attachment
            && sameAttributes(merged.back().attributes, run.attributes)) {
            merged.back().length += run.length;
        } else {
            merged.push_back(run);
        }
    }
    m_runs = std::move(merged);
}

// Compares run by run, which works because equal neighbours are kept merged: text without
// attachments has the same runs however it was put together. Paragraph settings count too.
bool operator==(const AttributedString& a, const AttributedString& b)
{
    if (a.m_text != b.m_text || a.m_runs.size() != b.m_runs.size() || a.m_lineSpacing != b.m_lineSpacing
        || a.m_alignment != b.m_alignment || a.m_lineBreakMode != b.m_lineBreakMode)
        return false;
    for (size_t i = 0; i < a.m_runs.size(); ++i) {
        if (a.m_runs[i].start != b.m_runs[i].start || a.m_runs[i].length != b.m_runs[i].length
            || !sameAttributes(a.m_runs[i].attributes, b.m_runs[i].attributes))
            return false;
    }
    return true;
}

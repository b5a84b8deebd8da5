#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

enum class TextAlignment { Left, Center, Right, Justified, Natural };
enum class LineBreakMode { WordWrapping, CharWrapping, Clipping, TruncatingHead, TruncatingTail, TruncatingMiddle };

// An inline image in text: drawn in the place of one character. bounds.y is measured
// from the baseline upwards (negative moves the image down); an empty bounds size
// means the image's own size in points.
struct TextAttachment {
    QImage image;
    QRectF bounds;

    [[nodiscard]] QSizeF displaySize() const;
};

// Character attributes; unset values fall back to the label's font and colour.
struct TextAttributes {
    std::optional<QFont> font;
    std::optional<QColor> foregroundColor;
    std::optional<QColor> backgroundColor;
    std::optional<bool> underline;
    std::optional<bool> strikethrough;
    std::optional<QColor> underlineColor;
    std::optional<double> baselineOffset;
    std::optional<double> kern;
    // A tappable run (RichLabel): the link's value, e.g. a URL or a phone number.
    std::optional<QString> link;
    std::optional<TextAttachment> attachment;

    // Values set in other override these.
    void merge(const TextAttributes& other);
    [[nodiscard]] bool isEmpty() const;
};

// Text with attributes on ranges, the phone's attributed string. Ranges are in UTF-16
// units, as QString counts. Paragraph settings hold for the whole text.
class AttributedString {
public:
    struct Run {
        int start = 0;
        int length = 0;
        TextAttributes attributes;
    };

    AttributedString() = default;
    AttributedString(const QString& text, const TextAttributes& attributes = {});  // NOLINT: implicit on purpose
    // A one-character string holding an inline image.
    [[nodiscard]] static AttributedString fromAttachment(const TextAttachment& attachment);
    [[nodiscard]] static AttributedString fromImage(const QImage& image, const QRectF& bounds = {});

    [[nodiscard]] const QString& string() const { return m_text; }
    [[nodiscard]] int length() const { return int(m_text.size()); }
    [[nodiscard]] bool isEmpty() const { return m_text.isEmpty(); }

    void append(const AttributedString& other);
    void appendString(const QString& text, const TextAttributes& attributes = {});
    void insert(int position, const AttributedString& other);
    void replaceCharacters(int start, int length, const AttributedString& with);
    void deleteCharacters(int start, int length);
    [[nodiscard]] AttributedString substring(int start, int length) const;

    // Replaces the attributes on a range.
    void setAttributes(const TextAttributes& attributes, int start, int length);
    // Merges into the attributes on a range.
    void addAttributes(const TextAttributes& attributes, int start, int length);
    void addAttributes(const TextAttributes& attributes) { addAttributes(attributes, 0, length()); }
    void setFont(const QFont& font, int start = 0, int length = -1);
    void setForegroundColor(const QColor& color, int start = 0, int length = -1);
    void setLink(const QString& link, int start, int length);

    [[nodiscard]] TextAttributes attributesAt(int index) const;
    // Maximal runs of equal attributes, covering the text in order.
    [[nodiscard]] const std::vector<Run>& runs() const { return m_runs; }
    [[nodiscard]] bool hasAttachments() const;

    // Paragraph style.
    [[nodiscard]] std::optional<double> lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(std::optional<double> spacing) { m_lineSpacing = spacing; }
    [[nodiscard]] std::optional<TextAlignment> alignment() const { return m_alignment; }
    void setAlignment(std::optional<TextAlignment> alignment) { m_alignment = alignment; }
    [[nodiscard]] std::optional<LineBreakMode> lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(std::optional<LineBreakMode> mode) { m_lineBreakMode = mode; }

    // Size of the text laid out within maxWidth (<= 0: unbounded), as a Label draws it,
    // with defaultFont where no font is set.
    [[nodiscard]] QSizeF boundingSize(double maxWidth, const QFont& defaultFont, int maxLines = 0) const;

    friend bool operator==(const AttributedString& a, const AttributedString& b);

private:
    void normalize();
    void splitAt(int position);
    // Runs change on the attributes of each run within the clamped range (none: nothing).
    void changeRuns(int start, int len, const std::function<void(TextAttributes&)>& change);

    QString m_text;
    std::vector<Run> m_runs;
    std::optional<double> m_lineSpacing;
    std::optional<TextAlignment> m_alignment;
    std::optional<LineBreakMode> m_lineBreakMode;
};

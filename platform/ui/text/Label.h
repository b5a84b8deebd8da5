#pragma once

#include "platform/ui/text/AttributedString.h"
#include "platform/ui/kernel/Decoration.h"

#include <QColor>
#include <QWidget>

#include <memory>

class TextLayout;

// The phone's label: plain or attributed text (inline images too) in a font and
// colour, aligned, on a number of lines (0: as many as needed) with a line break
// mode, vertically centred in its frame. Measuring (sizeThatFits) and drawing use
// one layout, so a label sized to fit shows all its text.
//
// The font is the widget's font (setFont), the system font of 17 points by default.
// Like the phone's labels it takes no touches until setUserInteractionEnabled(true).
class Label : public QWidget {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);
    ~Label() override;

    [[nodiscard]] QString text() const;
    void setText(const QString& text);
    [[nodiscard]] AttributedString attributedText() const;
    void setAttributedText(const AttributedString& text);
    [[nodiscard]] bool hasAttributedText() const { return m_attributed; }

    [[nodiscard]] QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    [[nodiscard]] QColor highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const QColor& color);
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    [[nodiscard]] TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    [[nodiscard]] int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    [[nodiscard]] LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    // Extra points between lines (the paragraph style's line spacing).
    [[nodiscard]] double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double spacing);

    [[nodiscard]] bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    [[nodiscard]] double minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(double factor);
    [[nodiscard]] double preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(double width);

    // Size of the text within size.width (<= 0: unbounded) on numberOfLines lines.
    [[nodiscard]] QSizeF sizeThatFits(const QSizeF& size) const;
    // Resizes the frame to the text, keeping its origin; multi-line labels keep their width as the limit.
    void sizeToFit();
    [[nodiscard]] QSizeF intrinsicContentSize() const;
    [[nodiscard]] bool isTruncated() const;

    [[nodiscard]] bool isUserInteractionEnabled() const;
    void setUserInteractionEnabled(bool enabled);

    [[nodiscard]] double cornerRadius() const { return m_decoration.cornerRadius; }
    void setCornerRadius(double radius);
    void setBorder(double width, const QColor& color);

    [[nodiscard]] QSize sizeHint() const override;

    // Where the text is drawn within bounds on that many lines (0: as many as needed).
    [[nodiscard]] virtual QRectF textRectForBounds(const QRectF& bounds, int numberOfLines) const;

    // The character drawn at a point of the widget, or -1; rectangles (widget
    // coordinates) covering a range of the drawn text.
    [[nodiscard]] int characterIndexAt(const QPointF& point) const;
    [[nodiscard]] QList<QRectF> rectsForRange(int start, int length) const;

protected:
    // Draws the text vertically centred within rect.
    virtual void drawTextInRect(QPainter& painter, const QRectF& rect);
    // The text to lay out: the attributed text, or the plain text. Subclasses add attributes.
    [[nodiscard]] virtual AttributedString textForLayout() const;
    // Call when textForLayout() changes for reasons of the subclass.
    void invalidateText();

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Cache;
    struct Placement {
        bool valid = false;
        double width = 0;
        int lines = 0;
        double scale = 1.0;
        QPointF origin;
    };
    [[nodiscard]] Placement placeIn(const QRectF& rect) const;
    [[nodiscard]] Placement currentPlacement() const;
    [[nodiscard]] const TextLayout& layoutFor(double width, int lines, double fontScale = 1.0) const;
    [[nodiscard]] double fontScaleFor(double width) const;
    void textChanged();

    QString m_text;
    AttributedString m_attributedText;
    bool m_attributed = false;
    QColor m_textColor = Qt::black;
    QColor m_highlightedTextColor;
    bool m_highlighted = false;
    TextAlignment m_alignment = TextAlignment::Natural;
    int m_numberOfLines = 1;
    LineBreakMode m_lineBreakMode = LineBreakMode::TruncatingTail;
    double m_lineSpacing = 0;
    bool m_adjustsFontSize = false;
    double m_minimumScaleFactor = 0;
    double m_preferredMaxLayoutWidth = 0;
    Decoration m_decoration;
    std::unique_ptr<Cache> m_cache;
    Placement m_placement;  // where the text was last drawn
    bool m_drawn = false;
};

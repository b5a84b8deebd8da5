#pragma once

#include "platform/ui/text/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <vector>

class QPainter;
class QTextLayout;

// Lays out and draws attributed text the way Label does: wrapping by word or
// character, a line limit with tail (or head or middle) truncation, extra line
// spacing, inline images, and hit testing for tappable runs. Built on Fonts::layout,
// so sizes agree with Fonts::boundingSize for plain text.
class TextLayout final {
public:
    struct Options {
        double width = 0;  // <= 0: unbounded, one line per paragraph
        int maxLines = 0;  // 0: all
        LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;
        TextAlignment alignment = TextAlignment::Left;
        double lineSpacing = 0;
    };

    TextLayout();
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    void setText(const AttributedString& text, const QFont& font, const QColor& color);
    void layout(const Options& options);

    // Used size, rounded up to whole points.
    [[nodiscard]] QSizeF size() const { return m_size; }
    [[nodiscard]] bool isTruncated() const { return m_truncated; }
    [[nodiscard]] int lineCount() const;
    [[nodiscard]] const AttributedString& text() const { return m_text; }

    // Draws with the layout's top-left corner at origin; lines outside the painter's clip are skipped.
    void draw(QPainter& painter, const QPointF& origin) const;
    // The character at point (layout coordinates), or -1.
    [[nodiscard]] int characterIndexAt(const QPointF& point) const;
    // Rectangles covering a range, one a line (layout coordinates).
    [[nodiscard]] QList<QRectF> rectsForRange(int start, int length) const;

    // Layouts made to measure text (AttributedString::boundingSize) are kept a while, the
    // latest first, up to a bound on their text's length, so that a label drawing the same text
    // takes one instead of laying the text out again.
    static void keepMeasured(std::shared_ptr<const TextLayout> layout);
    // A kept layout that laying text out with these settings would give again: the same text,
    // font, colour and settings, laid out left to right at a width no smaller than options.width,
    // with every line fitting options.width and aligned to the left. Null when none is kept.
    [[nodiscard]] static std::shared_ptr<const TextLayout> measured(const AttributedString& text, const QFont& font,
                                                                    const QColor& color, const Options& options);

private:
    // An inline image, or a colour emoji drawn from a picture. Plain numbers: a text may hold
    // thousands of emoji.
    struct Attachment {
        int position = 0;
        int image = -1;         // the image in m_images
        int emoji = -1;         // the emoji's characters in m_emoji
        int style = 0;          // the emoji's font and colour in m_emojiStyles
        int standInLength = 1;  // characters of an emoji laid out in its stand-in's range
        double advance = 0;
        [[nodiscard]] bool isEmoji() const { return emoji >= 0; }
    };
    // The fonts and colours of a text's emoji: few, each shared by many emoji.
    struct EmojiStyle {
        QFont font;
        QColor color;
    };
    void build();
    void standInColourEmoji();
    // Characters of an emoji; 0 for an image.
    [[nodiscard]] int lengthOf(const Attachment& a) const
    {
        return a.isEmoji() ? int(m_emoji[size_t(a.emoji)].size()) : 0;
    }
    void buildTail(int start);
    [[nodiscard]] double tailOffsetX() const;

    AttributedString m_text;
    AttributedString m_source;  // what is laid out (the text, or its elided form)
    QFont m_font;
    QColor m_color;
    QString m_display;
    Options m_options;
    std::unique_ptr<QTextLayout> m_layout;
    std::unique_ptr<QTextLayout> m_tail;  // the last, truncated line
    std::vector<Attachment> m_attachments;
    std::vector<TextAttachment> m_images;
    std::vector<QString> m_emoji;  // each kind of emoji once a font
    std::vector<EmojiStyle> m_emojiStyles;
    int m_visibleLines = 0;  // lines of m_layout drawn (the tail replaces the last)
    int m_tailStart = 0;
    int m_tailEnd = 0;  // end of the characters shown on the tail line
    double m_tailY = 0;
    double m_tailCutX = 0;
    QString m_ellipsis;
    QFont m_ellipsisFont;
    QColor m_ellipsisColor;
    QSizeF m_size;
    bool m_truncated = false;
    bool m_rightToLeft = false;
};

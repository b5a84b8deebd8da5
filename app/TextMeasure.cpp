/*
 * Measures text by laying it out and adding up the lines that fit.
 */
#include "app/TextMeasure.h"

#include <QTextLayout>

#include <cmath>

namespace TextMeasure {

QSizeF measure(const QString& text, const QFont& font, double maxWidth, double maxHeight, double lineSpacing,
               Fonts::WrapMode wrap, int maxLines)
{
    if (text.isEmpty())
        return {0, 0};
    QTextLayout layout(Fonts::displayText(text), font);
    Fonts::layout(layout, maxWidth, lineSpacing, wrap, maxLines);
    double width = 0;
    double height = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const double bottom = line.y() + line.height();
        // The first line is kept even when it is too tall, and the tiny margin absorbs rounding.
        // With line bottoms at 20, 40 and 60 and a maxHeight of 50, the result is 40 high.
        if (i > 0 && maxHeight > 0 && bottom > maxHeight + 1e-6)
            break;
        width = std::max(width, line.naturalTextWidth());
        height = bottom;
    }
    if (maxWidth > 0)
        width = std::min(width, maxWidth);
    return {width, height};
}

}  // namespace TextMeasure

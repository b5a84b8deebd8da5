#include "app/LabelAdditions.h"

#include "app/TextMeasure.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

namespace LabelAdditions {

Label* linesTextFontWidLinesColor(const QString& text, const QFont& font, double width, int lines, const QColor& color)
{
    const double limit = lines >= 1 ? lines * (Fonts::pointSize(font) + 2) + 3 : 6000;
    const QSizeF size = TextMeasure::measure(text, font, width, limit, 0, Fonts::WrapMode::Character);
    auto* label = new Label;
    Geometry::setFrame(label, QRectF(0, 0, size.width(), std::min(size.height(), limit)));
    label->setNumberOfLines(std::max(lines, 0));
    label->setTextAlignment(TextAlignment::Center);
    Geometry::setBackgroundColor(label, Qt::transparent);
    label->setLineBreakMode(LineBreakMode::TruncatingTail);
    label->setTextColor(color);
    label->setFont(font);
    label->setText(text);
    label->setHighlightedTextColor(Qt::white);
    return label;
}

Label* linesTextFontWidLines(const QString& text, const QFont& font, double width, int lines)
{
    return linesTextFontWidLinesColor(text, font, width, lines, Qt::black);
}

Label* singleLineTextFontWid(const QString& text, const QFont& font, double width)
{
    return singleLineTextFontWidColor(text, font, width, Qt::black);
}

Label* singleLineTextFontWidColor(const QString& text, const QFont& font, double width, const QColor& color)
{
    return linesTextFontWidLinesColor(text, font, width, 1, color);
}

Label* multLinesTextFontWid(const QString& text, const QFont& font, double width)
{
    return multLinesTextFontWidColor(text, font, width, Qt::black);
}

Label* multLinesTextFontWidColor(const QString& text, const QFont& font, double width, const QColor& color)
{
    return linesTextFontWidLinesColor(text, font, width, 0, color);
}

Label* defaultLabel(const QString& text, const QFont& font, double maxWidth)
{
    const QSizeF size = TextMeasure::measure(text, font, maxWidth, 3000, 0, Fonts::WrapMode::Word);
    auto* label = new Label;
    Geometry::setFrame(label, QRectF(0, 0, maxWidth, size.height()));
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Center);
    Geometry::setBackgroundColor(label, Qt::transparent);
    label->setLineBreakMode(LineBreakMode::WordWrapping);
    label->setTextColor(Qt::black);
    label->setFont(font);
    label->setText(text);
    return label;
}

Label* centredLabel(QWidget* parent, const char* name, const QFont& font, const QColor& color, const QString& text)
{
    auto* label = new Label(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

}  // namespace LabelAdditions

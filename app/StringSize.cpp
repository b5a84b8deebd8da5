#include "app/StringSize.h"

#include "app/TextMeasure.h"

namespace StringSize {

QSizeF returnStrSizeWithFont(const QString& text, const QFont& font, const QSizeF& maxSize)
{
    const QSizeF size = TextMeasure::measure(text, font, maxSize.width(), maxSize.height());
    return {std::min(size.width(), maxSize.width()), std::min(size.height(), maxSize.height())};
}

}  // namespace StringSize

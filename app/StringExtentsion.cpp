#include "app/StringExtentsion.h"

#include "app/JSON.h"
#include "app/StringSize.h"

#include <limits>

namespace StringExtentsion {

QString stringWithNoNilObj(const QString& text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

QVariant dictionaryWithJsonString(const QString& text)
{
    return JSON::mutableObjectFromJSONString(text);
}

QSizeF sizeOfString(const QString& text, const QFont& font, double width)
{
    return StringSize::returnStrSizeWithFont(text, font, QSizeF(width, double(std::numeric_limits<float>::max())));
}

}  // namespace StringExtentsion

#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QVariant>

namespace StringExtentsion {

// The text, or "" for a null text.
[[nodiscard]] QString stringWithNoNilObj(const QString& text);
// The parsed value (a map or list); invalid for a null text or on any parse error.
[[nodiscard]] QVariant dictionaryWithJsonString(const QString& text);
// StringSize::returnStrSizeWithFont within (width, no height limit).
[[nodiscard]] QSizeF sizeOfString(const QString& text, const QFont& font, double width);

}  // namespace StringExtentsion

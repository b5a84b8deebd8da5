#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

namespace StringSize {

// The size of the text in the font, wrapped at maxSize's width, capped by maxSize;
// not rounded to whole points.
[[nodiscard]] QSizeF returnStrSizeWithFont(const QString& text, const QFont& font, const QSizeF& maxSize);

}  // namespace StringSize

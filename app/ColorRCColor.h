#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace ColorRCColor {

// A colour from six hexadecimal digits, optionally after "0X" and/or "#" (in that order,
// either case), with blanks and line breaks trimmed; the clear colour when not accepted.
[[nodiscard]] QColor colorWithHexString(const QString& text, double alpha);
// A 1 x 1 image of the colour.
[[nodiscard]] QImage imageWithColor(const QColor& color);

}  // namespace ColorRCColor

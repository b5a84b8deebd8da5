#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Whether one colour reads on another: the relative luminance and contrast ratio of the
// web's accessibility guidelines (1 for equal colours, 21 for black on white).
namespace Contrast {

// A contrast ratio below this is unreadable (white on white, light grey on white).
inline constexpr double kUnreadable = 1.6;

[[nodiscard]] double luminance(const QColor& color);
[[nodiscard]] double ratio(const QColor& a, const QColor& b);
// preferred unless it is unreadable on background; then black or white, whichever reads better.
[[nodiscard]] QColor readableOn(const QColor& background, const QColor& preferred);
// The mean colour of the image's visible pixels (alpha > 0.5) within rect (the whole image
// when rect is null); invalid when none is visible.
[[nodiscard]] QColor averageColor(const QImage& image, const QRect& rect = QRect());

}  // namespace Contrast

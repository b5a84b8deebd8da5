#pragma once

// Pixels of a screenshot of the shared screen, read at points inside a view: what the tests of
// rounded backgrounds compare with the colour behind and the view's own fill.

#include "platform/ui/kernel/Screen.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <string>

namespace cornerpixels {

inline const QColor kBehind(0xf0, 0xf0, 0xf5);
inline const QColor kFill(0x1a, 0xad, 0x19);

inline bool near(QRgb pixel, const QColor& color, int tolerance = 6)
{
    return std::abs(qRed(pixel) - color.red()) <= tolerance && std::abs(qGreen(pixel) - color.green()) <= tolerance
        && std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}

inline std::string describe(QRgb pixel)
{
    return QColor(pixel).name().toStdString();
}

// The pixel of shot at (x, y) points from the view's top left corner.
inline QRgb pixelIn(const QImage& shot, const QWidget* view, double x, double y)
{
    const QPoint origin = view->mapTo(&Screen::main(), QPoint(0, 0));
    return shot.pixel(int((origin.x() + x) * Screen::kScale), int((origin.y() + y) * Screen::kScale));
}

// The corner pixels of a 140 × 44 view, half a point in from its edges.
inline std::array<QRgb, 4> cornersOf(const QImage& shot, const QWidget* view)
{
    return {pixelIn(shot, view, 0.5, 0.5), pixelIn(shot, view, 139.5, 0.5), pixelIn(shot, view, 0.5, 43.5),
            pixelIn(shot, view, 139.5, 43.5)};
}

}  // namespace cornerpixels

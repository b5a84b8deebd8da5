#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QWidget;

// Whether a person can see a control: its pixels on the screen compared with the colour
// behind it. The background is the colour most common along the edge of the control's
// area (a bar, a cell, a panel); a pixel counts when it clearly differs from it.
namespace testsupport {

struct PixelCheck {
    QColor background;   // the colour around the control
    int differing = 0;   // pixels (at 2×) inside that clearly differ from it
    int total = 0;       // pixels inside
};

// A pixel differs when one of its channels is further than this from the background's.
inline constexpr int kClearlyDifferent = 48;

// Looks at widget's area on a fresh screenshot (widget must be shown).
[[nodiscard]] PixelCheck checkPixels(const QWidget* widget);
// The same for an area of the screen in points; a lower threshold finds faint marks.
[[nodiscard]] PixelCheck checkPixels(const QRectF& screenArea, int threshold = kClearlyDifferent);
[[nodiscard]] PixelCheck checkPixels(const QImage& screenshot, const QRectF& screenArea,
                                     int threshold = kClearlyDifferent);
// At least minPixels pixels of the widget's area stand out from its background.
[[nodiscard]] bool standsOut(const QWidget* widget, int minPixels = 20);
// The mean colour of the pixels that differ from the background (invalid when none do):
// the colour a person reads the control's text or glyph in.
[[nodiscard]] QColor inkColor(const QWidget* widget);

// The pixels of an area on a fresh screenshot within tolerance (per channel) of colour: how
// many there are, and the rectangle (in points) they fill, in the widget's coordinates or,
// for an area of the screen, the screen's.
struct ColourPatch {
    int pixels = 0;
    QRectF bounds;
};
[[nodiscard]] ColourPatch pixelsNear(const QWidget* widget, const QColor& colour, int tolerance = 40);
[[nodiscard]] ColourPatch pixelsNear(const QRectF& screenArea, const QColor& colour, int tolerance = 40);
// The colour a person sees at a point of the screen (points), on a fresh screenshot.
[[nodiscard]] QColor colourAt(const QPointF& screenPoint);
// The same on a screenshot already taken, so that what happens after it changes nothing.
[[nodiscard]] QColor inkColor(const QImage& screenshot, const QRectF& screenArea);
// Where widget lies on the screen, in points.
[[nodiscard]] QRectF screenArea(const QWidget* widget);
// The share (0 to 1) of the area's pixels that clearly differ from colour: near 1 where a
// picture covers a blank of that colour, near 0 where the blank shows.
[[nodiscard]] double shareUnlike(const QImage& screenshot, const QRectF& screenArea, const QColor& colour);

}  // namespace testsupport

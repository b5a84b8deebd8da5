/*
 * Judges what is really drawn on screen by reading pixels from screenshots. Areas are given in
 * logical coordinates and turned into device pixels by pixelRect(). The overloads without an image
 * first let the interface settle and take a fresh shot, then share the same pixel loops; those for
 * a widget return an empty result when it is null or hidden. Ink is whatever differs clearly from
 * the background, which checkPixels() derives from the area's edge.
 */
#include "PixelCheck.h"

#include "UiDriver.h"

#include "platform/ui/kernel/Screen.h"

#include <QHash>
#include <QWidget>

#include <cstdlib>

namespace testsupport {

namespace {

// One channel over the threshold is enough; a difference equal to it still counts as the same
// colour.
bool differs(QRgb a, QRgb b, int threshold = kClearlyDifferent)
{
    return std::abs(qRed(a) - qRed(b)) > threshold || std::abs(qGreen(a) - qGreen(b)) > threshold
           || std::abs(qBlue(a) - qBlue(b)) > threshold;
}

QRect pixelRect(const QImage& shot, const QRectF& area)
{
    const double scale = shot.devicePixelRatio();
    return QRectF(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale)
        .toAlignedRect()
        .intersected(shot.rect());
}

}  // namespace

QRectF screenArea(const QWidget* widget)
{
    // The screen is the top-level widget that holds every window.
    if (!widget)
        return {};
    return QRectF(QPointF(widget->mapTo(widget->window(), QPoint(0, 0))), QSizeF(widget->size()));
}

namespace {

QImage freshShot()
{
    settle();
    return Screen::main().screenshot().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

PixelCheck checkPixels(const QImage& screenshot, const QRectF& area, int threshold)
{
    PixelCheck result;
    const QRect r = pixelRect(screenshot, area);
    if (r.isEmpty())
        return result;
    // The most frequent colour along the one-pixel border is taken as the background, so content
    // should not fill most of the edge. Corners count twice, which hardly matters. Alpha is forced
    // to opaque so that it cannot split one colour into several keys.
    QHash<QRgb, int> edge;
    const auto count = [&](int x, int y) { ++edge[screenshot.pixel(x, y) | 0xff000000u]; };
    for (int x = r.left(); x <= r.right(); ++x) {
        count(x, r.top());
        count(x, r.bottom());
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        count(r.left(), y);
        count(r.right(), y);
    }
    QRgb background = 0;
    int best = -1;
    for (auto it = edge.cbegin(); it != edge.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            background = it.key();
        }
    result.background = QColor::fromRgb(background);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            ++result.total;
            if (differs(screenshot.pixel(x, y), background, threshold))
                ++result.differing;
        }
    return result;
}

PixelCheck checkPixels(const QRectF& area, int threshold)
{
    return checkPixels(freshShot(), area, threshold);
}

PixelCheck checkPixels(const QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return {};
    return checkPixels(freshShot(), screenArea(widget));
}

bool standsOut(const QWidget* widget, int minPixels)
{
    return checkPixels(widget).differing >= minPixels;
}

QColor inkColor(const QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return {};
    return inkColor(freshShot(), screenArea(widget));
}

QColor inkColor(const QImage& shot, const QRectF& area)
{
    // The same default threshold is used here and below, so the average covers exactly the pixels
    // that the check counted as differing. Blended edge pixels beyond it pull the mean towards the
    // background.
    const PixelCheck check = checkPixels(shot, area);
    const QRect r = pixelRect(shot, area);
    const QRgb background = check.background.rgb();
    qint64 red = 0, green = 0, blue = 0, n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (!differs(p, background))
                continue;
            red += qRed(p);
            green += qGreen(p);
            blue += qBlue(p);
            ++n;
        }
    // An invalid colour means that nothing stood out.
    return n ? QColor(int(red / n), int(green / n), int(blue / n)) : QColor();
}

ColourPatch pixelsNear(const QRectF& area, const QColor& colour, int tolerance)
{
    ColourPatch patch;
    const QImage shot = freshShot();
    const QRect r = pixelRect(shot, area);
    const QRgb wanted = colour.rgb();
    QRect found;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (!differs(shot.pixel(x, y), wanted, tolerance)) {
                ++patch.pixels;
                // Grows the bounding box: matches at (4, 4) and (9, 6) give 6 by 3 pixels, which
                // at scale 2 is 3 by 1.5 from (2, 2).
                found |= QRect(x, y, 1, 1);
            }
    if (patch.pixels) {
        const double scale = shot.devicePixelRatio();
        patch.bounds = QRectF(found.x() / scale, found.y() / scale, found.width() / scale, found.height() / scale);
    }
    return patch;
}

ColourPatch pixelsNear(const QWidget* widget, const QColor& colour, int tolerance)
{
    if (!widget || !widget->isVisible())
        return {};
    const QRectF area = screenArea(widget);
    ColourPatch patch = pixelsNear(area, colour, tolerance);
    // The bounds become relative to the widget's own top left corner; without a match they are
    // left as they were.
    if (patch.pixels)
        patch.bounds.translate(-area.topLeft());
    return patch;
}

QColor colourAt(const QPointF& point)
{
    const QImage shot = freshShot();
    // Rounds to the nearest pixel, so at scale 1 an x of 99.6 in a shot 100 wide falls outside and
    // gives an invalid colour.
    const QPoint pixel = (point * shot.devicePixelRatio()).toPoint();
    return shot.rect().contains(pixel) ? QColor::fromRgb(shot.pixel(pixel)) : QColor();
}

double shareUnlike(const QImage& shot, const QRectF& area, const QColor& colour)
{
    const QRect r = pixelRect(shot, area);
    if (r.isEmpty())
        return 0;
    qint64 unlike = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (differs(shot.pixel(x, y), colour.rgb()))
                ++unlike;
    // The share is of the clipped area: parts beyond the shot count neither as like nor as unlike.
    return double(unlike) / (qint64(r.width()) * r.height());
}

}  // namespace testsupport

/*
 * Computes relative luminance and contrast ratios, uses them to replace an unreadable text colour
 * with black or white, and averages an image's visible pixels to supply a background colour.
 */
#include "platform/ui/kernel/Contrast.h"

#include <cmath>

namespace Contrast {

namespace {

// Undoes the sRGB transfer curve, since luminance is a weighted sum of linear light.
double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double luminance(const QColor& color)
{
    const QColor c = color.toRgb();
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double ratio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& background, const QColor& preferred)
{
    // Without a valid background there is nothing to compare, so preferred comes back as it is.
    if (!background.isValid() || (preferred.isValid() && ratio(background, preferred) >= kUnreadable))
        return preferred;
    // Mid grey (128, 128, 128) has luminance of about 0.216: black gives 5.3 and white 3.9, so
    // black wins.
    return ratio(background, Qt::black) >= ratio(background, Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
}

QColor averageColor(const QImage& image, const QRect& rect)
{
    if (image.isNull())
        return {};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // A rect wholly outside the image leaves an empty area, so nothing is counted and the result
    // is invalid.
    const QRect area = (rect.isNull() ? argb.rect() : rect).intersected(argb.rect());
    double r = 0, g = 0, b = 0;
    qint64 count = 0;
    // Large images: every few pixels is enough for a mean.
    const int step = std::max(1, int(std::sqrt(double(area.width()) * area.height() / 4096.0)));
    // A 640 x 640 area gives step 10, hence 64 x 64 samples.
    for (int y = area.top(); y <= area.bottom(); y += step) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = area.left(); x <= area.right(); x += step) {
            const QRgb p = line[x];
            if (qAlpha(p) <= 127)
                continue;
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++count;
        }
    }
    if (count == 0)
        return {};
    return QColor(int(r / count), int(g / count), int(b / count));
}

}  // namespace Contrast

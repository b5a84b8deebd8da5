/*
 * Turns text into a small one-pixel-per-module picture with libqrencode, then offers steps that
 * enlarge it, recolour it and lay an icon on it. The steps pass plain QImage values and share no
 * state, and enlarging and recolouring both finish in createQRImageWithFilter().
 */
#include "discover/BRQRcodeManager.h"

#include <QPainter>

#include <qrencode.h>

#include <cmath>
#include <memory>

QImage BRQRcodeManager::qrFilterOutput(const QString& text)
{
    if (text.isNull())
        return {};
    const QByteArray bytes = text.toUtf8();
    // Binary data, so that a text with NUL characters is kept whole.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    // The modules lie row by row in data, with the lowest bit set for a dark one. A code 21
    // modules wide gives a 23 by 23 image, and the shift by one below leaves the margin.
    const int width = code->width;
    QImage image(width + 2, width + 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < width; ++j)
            if (code->data[i * width + j] & 1)
                image.setPixel(j + 1, i + 1, qRgb(0, 0, 0));
    return image;
}

QImage BRQRcodeManager::createQRImageWithString(const QString& text, const QSizeF& size)
{
    return createQRImageWithFilter(qrFilterOutput(text), size);
}

QImage BRQRcodeManager::createQRImageWithFilter(const QImage& filterOutput, const QSizeF& size)
{
    // Fractions are cut off and each side is at least one pixel: 230.9 becomes 230, which gives a
    // 23-pixel filter output exactly 10 pixels a module.
    const QSize pixels(std::max(1, int(size.width())), std::max(1, int(size.height())));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (filterOutput.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), filterOutput);
    return image;
}

QImage BRQRcodeManager::changeColorForQRImage(const QImage& image, const QColor& backColor, const QColor& frontColor)
{
    if (image.isNull())
        return {};
    QImage recoloured = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < recoloured.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(recoloured.scanLine(y));
        for (int x = 0; x < recoloured.width(); ++x) {
            // The false-colour filter maps luminance from inputColor0 (dark) to inputColor1.
            const double t = qGray(line[x]) / 255.0;
            // A straight line between the two colours, rounded: at a grey of 128, from 200 to 100
            // gives 149.8, so 150.
            const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
            line[x] = qRgba(mix(frontColor.red(), backColor.red()), mix(frontColor.green(), backColor.green()),
                            mix(frontColor.blue(), backColor.blue()), mix(frontColor.alpha(), backColor.alpha()));
        }
    }
    return createQRImageWithFilter(recoloured, QSizeF(image.width(), image.height()));
}

QImage BRQRcodeManager::addIconToCodeImage(const QImage& image, const QImage& icon, double scale)
{
    if (image.isNull() || scale <= 0)
        return image;
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(QRectF(0, 0, image.width(), image.height()), image);
    // A 230-pixel code with a scale of 5 gets a 46-pixel icon at 92, 92. The icon is stretched to
    // the code's proportions, not its own.
    const double w = image.width() / scale;
    const double h = image.height() / scale;
    if (!icon.isNull())
        painter.drawImage(QRectF((image.width() - w) / 2, (image.height() - h) / 2, w, h), icon);
    return result;
}

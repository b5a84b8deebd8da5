/*
 * Encodes a byte message with libqrencode and paints the module grid into a bordered bitmap, which
 * can then be enlarged by whole factors.
 */
#include "platform/ui/images/QRCodeFilter.h"

#include <qrencode.h>

#include <memory>

namespace {

QRecLevel recLevelFor(char level)
{
    switch (level) {
    case 'L': return QR_ECLEVEL_L;
    case 'Q': return QR_ECLEVEL_Q;
    case 'H': return QR_ECLEVEL_H;
    default: return QR_ECLEVEL_M;
    }
}

}  // namespace

QImage QRCodeFilter::outputImage(const QByteArray& message, char correctionLevel)
{
    if (message.isEmpty())
        return {};
    // The encoder returns a C allocation, so the smart pointer hands it to QRcode_free on return.
    // Version 0 lets the library choose the symbol size.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(message.size()), reinterpret_cast<const unsigned char*>(message.constData()), 0,
                          recLevelFor(correctionLevel)),
        &QRcode_free);
    if (!code)
        return {};
    const int width = code->width;
    constexpr int kQuiet = 1;
    // A symbol 21 modules wide gives a 23 x 23 image.
    QImage image(width + 2 * kQuiet, width + 2 * kQuiet, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Only the lowest bit of a module byte tells dark from light; the other bits carry flags about
    // the module.
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x)
            if (code->data[y * width + x] & 1)
                image.setPixel(x + kQuiet, y + kQuiet, qRgb(0, 0, 0));
    return image;
}

QImage QRCodeFilter::scaledImage(const QImage& output, int factor)
{
    if (output.isNull() || factor < 1)
        return output;
    return output.scaled(output.width() * factor, output.height() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

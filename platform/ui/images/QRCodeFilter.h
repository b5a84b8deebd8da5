#pragma once

#include <QByteArray>
#include <QImage>

// The platform's QR code generator filter: the symbol of the message bytes (8-bit mode, the
// smallest version that holds them) as an image of one pixel per module, dark modules black on
// white, with a one-module quiet zone. Correction level 'L', 'M' (the default), 'Q' or 'H'.
// A null image for an empty message or one the encoder cannot hold. Any thread.
class QRCodeFilter final {
public:
    QRCodeFilter() = delete;

    [[nodiscard]] static QImage outputImage(const QByteArray& message, char correctionLevel = 'M');
    // The output scaled by a whole factor without smoothing (sharp modules).
    [[nodiscard]] static QImage scaledImage(const QImage& output, int factor);
};

#pragma once

#include <QImage>
#include <QString>

#include <qrencode.h>

class QPainter;

// QR images through libqrencode: the smallest version that holds the text, error
// correction L, 8-bit mode (numeric and alphanumeric segments where shorter), case kept.
// Dark modules are opaque black, everything else transparent, with a quiet zone of three
// modules on each side. Pure functions; any thread.
class QRCodeGenerator final {
public:
    QRCodeGenerator() = delete;

    // A side × side image (side in whole pixels, scale 1), or a null image for an empty
    // text, a side below 1, or a text the encoder cannot hold (over version 40's capacity).
    [[nodiscard]] static QImage qrImageForString(const QString& string, double imageSize);
    // Fills the dark modules of code into painter's device as squares of side / (width + 6).
    static void drawQRCode(const QRcode* code, QPainter& context, double size);
};

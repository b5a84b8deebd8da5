#pragma once

#include <QImage>
#include <QString>

// QR images of texts (libqrencode).
class QRCodeGenerator final {
public:
    QRCodeGenerator() = delete;

    // A square black-and-white image of side size (pixels) of the text's QR code: UTF-8 bytes
    // in 8-bit mode, error correction L, a quiet zone of 3 modules. Null for an empty text or
    // when encoding fails.
    [[nodiscard]] static QImage qrImageForString(const QString& text, double size);

    static constexpr int kQuietZone = 3;
};

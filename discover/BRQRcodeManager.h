#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// QR images at error correction M, as the platform's QR filter makes them: the filter's
// output is one pixel a module (dark black, light white) with a one-module light margin;
// the makers scale it with sharp module edges. Pure functions; any thread.
class BRQRcodeManager final {
public:
    BRQRcodeManager() = delete;

    // The filter output for the UTF-8 bytes of text; a null image for an absent text or one
    // the encoder cannot hold.
    [[nodiscard]] static QImage qrFilterOutput(const QString& text);
    // The code of text scaled to size (scale 1); an absent text gives a transparent image.
    [[nodiscard]] static QImage createQRImageWithString(const QString& text, const QSizeF& size);
    // A filter output drawn upright into size without interpolation.
    [[nodiscard]] static QImage createQRImageWithFilter(const QImage& filterOutput, const QSizeF& size);
    // Dark modules take frontColor, light parts backColor (the false-colour filter).
    [[nodiscard]] static QImage changeColorForQRImage(const QImage& image, const QColor& backColor,
                                                      const QColor& frontColor);
    // The icon, scaled to the code's size divided by scale, centred on the code. A scale of
    // zero or less leaves the code alone.
    [[nodiscard]] static QImage addIconToCodeImage(const QImage& image, const QImage& icon, double scale);
};

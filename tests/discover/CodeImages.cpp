/*
 * Draws the pictures that the scanner tests hold before the camera. A QR or EAN-13 code is centred
 * on a white frame, writeFrame saves it, and useCameraSource makes the returned path the camera's
 * source.
 */
#include "CodeImages.h"

#include "TestSupport.h"
#include "discover/QRCodeGenerator.h"
#include "platform/foundation/Config.h"

#include <QDir>
#include <QPainter>

// Has to stand before the ZXing headers, since a macro affects only what is included after it.
#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace discovertest {

QImage qrFrame(const QString& text, int codeSide)
{
    QImage frame(750, 1334, QImage::Format_ARGB32);
    frame.fill(Qt::white);
    const QImage code = QRCodeGenerator::qrImageForString(text, codeSide);
    QPainter painter(&frame);
    // With the default side of 360 the code starts at (195, 487).
    painter.drawImage(QPointF((750 - codeSide) / 2.0, (1334 - codeSide) / 2.0), code);
    return frame;
}

QImage ean13Frame(const QString& digits)
{
    // The writer may return more than the 380 × 160 asked for, so the sizes below come from the
    // matrix.
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::EAN13).setMargin(10).encode(digits.toStdString(), 380, 160);
    QImage code(matrix.width(), matrix.height(), QImage::Format_ARGB32);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            code.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QImage frame(750, 1334, QImage::Format_ARGB32);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    painter.drawImage(QPointF((750 - code.width()) / 2.0, (1334 - code.height()) / 2.0), code);
    return frame;
}

QString writeFrame(const QImage& image, const QString& name)
{
    const QString path = QDir(testsupport::sandboxHome()).filePath(name + QStringLiteral(".png"));
    image.save(path, "PNG");
    return path;
}

void useCameraSource(const QString& path)
{
    Config::setOverride(QStringLiteral("camera/source"), path);
    Config::setOverride(QStringLiteral("camera/useSystemCamera"), false);
    Config::setOverride(QStringLiteral("camera/frameIntervalMs"), 40);
}

}  // namespace discovertest

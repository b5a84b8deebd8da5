#include "discover/QRCodeGenerator.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

QImage QRCodeGenerator::qrImageForString(const QString& text, double size)
{
    const int side = int(size);
    if (text.isEmpty() || side <= 0)
        return {};
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_L),
        &QRcode_free);
    if (!code)
        return {};
    const int modules = code->width + 2 * kQuietZone;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const double scale = double(side) / modules;
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.drawRect(QRectF((x + kQuietZone) * scale, (y + kQuietZone) * scale, scale, scale));
    return image;
}

#include "discover/QRCodeGenerator.h"

#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

#include <memory>

QImage QRCodeGenerator::qrImageForString(const QString& string, double imageSize)
{
    if (string.isEmpty())
        return {};
    const int side = int(imageSize);
    if (side < 1)
        return {};
    const QByteArray bytes = string.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawQRCode(code.get(), painter, side);
    painter.end();
    return image;
}

void QRCodeGenerator::drawQRCode(const QRcode* code, QPainter& context, double size)
{
    if (!code || code->width <= 0)
        return;
    const int width = code->width;
    const float module = float(size) / float(width + 6);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const unsigned char* data = code->data;
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < width; ++j)
            if (data[i * width + j] & 1)
                path.addRect(QRectF((j + 3) * module, (i + 3) * module, module, module));
    context.setPen(Qt::NoPen);
    context.setRenderHint(QPainter::Antialiasing, false);
    context.fillPath(path, Qt::black);
}

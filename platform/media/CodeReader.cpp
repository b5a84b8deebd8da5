/*
 * Searches a picture for barcodes with ZXing and turns the results into MetadataObjects. Both
 * public functions feed one routine, which crops the picture to the region, converts it to 8-bit
 * gray, searches matrix and linear formats in separate passes and maps the results back to type
 * names and full-picture pixels. Nothing is kept between calls.
 */
#include "platform/media/CodeReader.h"

// Has to stand before the ZXing header: it makes Result::text() return a UTF-8 std::string, which
// QString::fromStdString() needs below.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QPolygonF>

namespace {

// Names it does not know add nothing, so a list holding only such names gives an empty set, and
// codeReaderRun() then finds nothing.
ZXing::BarcodeFormats codeReaderFormats(const QStringList& types)
{
    ZXing::BarcodeFormats formats;
    const bool all = types.isEmpty();
    if (all || types.contains(CodeReader::kTypeQRCode))
        formats |= ZXing::BarcodeFormat::QRCode;
    if (all || types.contains(CodeReader::kTypeEAN13))
        formats |= ZXing::BarcodeFormat::EAN13;
    if (all || types.contains(CodeReader::kTypeEAN8))
        formats |= ZXing::BarcodeFormat::EAN8;
    if (all || types.contains(CodeReader::kTypeCode128))
        formats |= ZXing::BarcodeFormat::Code128;
    return formats;
}

QString codeReaderTypeName(ZXing::BarcodeFormat format)
{
    switch (format) {
    case ZXing::BarcodeFormat::QRCode: return CodeReader::kTypeQRCode;
    case ZXing::BarcodeFormat::EAN13: return CodeReader::kTypeEAN13;
    case ZXing::BarcodeFormat::EAN8: return CodeReader::kTypeEAN8;
    case ZXing::BarcodeFormat::Code128: return CodeReader::kTypeCode128;
    default: return {};
    }
}

QList<MetadataObject> codeReaderRun(const QImage& image, ZXing::BarcodeFormats formats, const QRectF& region,
                                    bool thorough)
{
    QList<MetadataObject> found;
    if (image.isNull() || formats.empty())
        return found;
    QRect area = image.rect();
    if (!region.isEmpty()) {
        // toAlignedRect() rounds outwards, so partly covered pixels stay in: region (0.25, 0.25,
        // 0.5, 0.5) of a 1001x501 picture gives x 250, y 125, 501 wide and 251 high.
        area = QRectF(region.x() * image.width(), region.y() * image.height(), region.width() * image.width(),
                      region.height() * image.height())
                   .toAlignedRect()
                   .intersected(image.rect());
        // A region wholly outside the picture finds nothing; it does not fall back to the whole
        // picture.
        if (area.isEmpty())
            return found;
    }
    const QImage gray = image.copy(area).convertToFormat(QImage::Format_Grayscale8);
    // The view only points into gray, so gray must outlive both passes. The row stride is passed
    // because QImage pads rows to 4 bytes: 501 gray pixels take 504.
    ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                          int(gray.bytesPerLine()));
    // Matrix codes may be several; linear codes are read one at a time (the library's merging
    // of repeated linear finds is not reliable).
    ZXing::Results results;
    const ZXing::BarcodeFormats matrix = formats & ZXing::BarcodeFormat::MatrixCodes;
    const ZXing::BarcodeFormats linear = formats & ZXing::BarcodeFormat::LinearCodes;
    if (!matrix.empty()) {
        ZXing::DecodeHints hints;
        hints.setFormats(matrix);
        hints.setTryHarder(true);
        hints.setTryRotate(thorough);
        for (ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
            results.push_back(std::move(r));
    }
    if (!linear.empty()) {
        ZXing::DecodeHints hints;
        hints.setFormats(linear);
        hints.setTryHarder(false);
        hints.setTryRotate(false);
        hints.setMaxNumberOfSymbols(1);
        ZXing::Result r = ZXing::ReadBarcode(view, hints);
        if (r.isValid())
            results.push_back(std::move(r));
    }
    for (const ZXing::Result& result : results) {
        if (!result.isValid())
            continue;
        MetadataObject object;
        object.type = codeReaderTypeName(result.format());
        if (object.type.isEmpty())
            continue;
        // For binary content stringValue stays empty, so hasText is what tells it apart from a
        // code with empty text.
        const bool binary = result.contentType() == ZXing::ContentType::Binary;
        object.hasText = !binary;
        if (!binary)
            object.stringValue = QString::fromStdString(result.text());
        const auto position = result.position();
        QPolygonF corners;
        // ZXing's points are relative to the crop: (10, 20) in a crop starting at (250, 125) is
        // (260, 145) in the picture.
        for (const auto& point : position)
            corners << QPointF(point.x + area.x(), point.y + area.y());
        // This is the upright box around the corners, so a tilted code gets a box larger than
        // itself.
        object.bounds = corners.boundingRect();
        found << object;
    }
    return found;
}

}  // namespace

QList<MetadataObject> CodeReader::read(const QImage& image, const QStringList& types, const QRectF& region)
{
    return codeReaderRun(image, codeReaderFormats(types), region, false);
}

QList<MetadataObject> CodeReader::detectQRCodes(const QImage& image)
{
    return codeReaderRun(image, ZXing::BarcodeFormat::QRCode, {}, true);
}

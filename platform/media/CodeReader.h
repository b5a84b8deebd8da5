#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// A machine-readable code found in a picture: its kind (one of the type names below), its
// text, and whether it carried text at all (a QR code of binary data has none).
struct MetadataObject {
    QString type;
    QString stringValue;
    bool hasText = false;
    // Where it lies in the picture, in pixels.
    QRectF bounds;
};

// Code reading over ZXing: pure functions, safe on any thread.
namespace CodeReader {
inline const QString kTypeQRCode = QStringLiteral("org.iso.QRCode");
inline const QString kTypeEAN13 = QStringLiteral("org.gs1.EAN-13");
inline const QString kTypeEAN8 = QStringLiteral("org.gs1.EAN-8");
inline const QString kTypeCode128 = QStringLiteral("org.iso.Code128");

// The codes of the given types in image (all four when types is empty). region, in
// normalised picture coordinates (0…1 across and down), limits the search; an empty region
// searches the whole picture.
[[nodiscard]] QList<MetadataObject> read(const QImage& image, const QStringList& types = {},
                                         const QRectF& region = {});
// QR codes only, with the most thorough search (the still-picture detector).
[[nodiscard]] QList<MetadataObject> detectQRCodes(const QImage& image);
}  // namespace CodeReader

#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Image helpers over QImage, which stands for the phone's image object. An image's
// size in points is its pixel size divided by its devicePixelRatio (its scale). A
// stretchable (9-slice) image carries its cap insets with it, in the image's text
// keys, so it stays stretchable wherever it is copied to.
namespace Images {

enum class ResizingMode { Stretch, Tile };

// A named image from resources: "chat" finds chat@2x.png (scale 2), chat@3x.png (3) or
// chat.png (1) anywhere under resources/, also .jpg, .jpeg, .gif and .webp; "chat.png"
// prefers the scales in the same order, "chat@3x.png" takes only that scale, and a name
// with a folder ("images/chat.png") is looked up as given. A null image when there is
// none. Results are cached.
[[nodiscard]] QImage named(const QString& name);
// Extra folders searched before resources/ (fixtures in tests, downloaded bundles).
void addSearchPath(const QString& folder);
void clearNamedCache();

// A file; the scale comes from an "@2x"/"@3x" suffix of the name.
[[nodiscard]] QImage withContentsOfFile(const QString& path);
[[nodiscard]] QImage fromData(const QByteArray& data, double scale = 1.0);
// Decoded at no more than the pixels of box (as QSize::scaled with mode; never enlarged; an
// empty box: whole), at scale 1. A picture the reader will not decode whole (past its
// allocation limit) is halved until it will.
[[nodiscard]] QImage fromDataAtSize(const QByteArray& data, const QSize& box,
                                    Qt::AspectRatioMode mode = Qt::KeepAspectRatioByExpanding);
// Frames of an animated image (GIF, WebP) with the total duration; one frame for a still.
[[nodiscard]] QList<QImage> framesFromData(const QByteArray& data, int* totalDurationMs = nullptr);

// Size in points.
[[nodiscard]] QSizeF size(const QImage& image);
[[nodiscard]] double scale(const QImage& image);

// An image of size points at scale 1 filled with colour (1 x 1 by default).
[[nodiscard]] QImage withColor(const QColor& color, const QSizeF& size = QSizeF(1, 1), double scale = 1.0);

// Stretchable images: insets in points; the middle part stretches (or tiles).
[[nodiscard]] QImage resizable(const QImage& image, const QMarginsF& capInsets,
                               ResizingMode mode = ResizingMode::Stretch);
// The older form: right cap = width - left - 1, bottom cap = height - top - 1 (a zero
// cap stretches the whole image along that axis).
[[nodiscard]] QImage stretchable(const QImage& image, int leftCapWidth, int topCapHeight);
[[nodiscard]] bool isResizable(const QImage& image);
[[nodiscard]] QMarginsF capInsets(const QImage& image);

// Draws image into target (points), honouring cap insets.
void draw(QPainter& painter, const QRectF& target, const QImage& image);

// New images (cap insets are not carried over).
[[nodiscard]] QImage scaled(const QImage& image, const QSizeF& size);
// Corners rounded with radius points; the image keeps its size and scale.
[[nodiscard]] QImage rounded(const QImage& image, double radius);
[[nodiscard]] QImage circular(const QImage& image);
// Gaussian blur with standard deviation radius (points). expand grows the image by the
// blur's reach on each side, as a full-extent blur output does.
[[nodiscard]] QImage blurred(const QImage& image, double radius, bool expand = false);
// Every visible pixel painted in colour, alpha kept (a template image tinted).
[[nodiscard]] QImage tinted(const QImage& image, const QColor& color);
// The image shaded darker, as a custom button draws a highlighted image.
[[nodiscard]] QImage darkened(const QImage& image, double amount = 0.3);
// Grey version, as a disabled image.
[[nodiscard]] QImage greyed(const QImage& image);

// Encodings. quality 0…1; transparent parts become black, as on the phone.
[[nodiscard]] QByteArray jpegData(const QImage& image, double quality);
[[nodiscard]] QByteArray pngData(const QImage& image);

}  // namespace Images

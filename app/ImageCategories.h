#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>

class ImageView;
class QWidget;

namespace ImageColor {
// A 1 × 1 point image of the colour.
[[nodiscard]] QImage returnImageWithColor(const QColor& color);
}  // namespace ImageColor

namespace ImageExtension {
// The named image, stretchable from its middle (chat bubbles).
[[nodiscard]] QImage returnResizableImageWithImageName(const QString& name);
// The video's frame at one second; a null image when none can be read.
[[nodiscard]] QImage getImage(const QString& videoPath);
// The frame at time / 60 seconds (time truncated to an integer first).
[[nodiscard]] QImage thumbnailImageForVideo(const QUrl& videoUrl, double time);
}  // namespace ImageExtension

// How an image's stored pixels are turned to be seen upright, kept in the image's text key
// "Orientation" with the EXIF numbers: 1 up, 3 down, 8 left, 6 right, 2 up mirrored,
// 4 down mirrored, 5 left mirrored, 7 right mirrored. No key means up.
namespace ImageTOUImageFixOrientation {
enum class Orientation { Up = 1, UpMirrored = 2, Down = 3, DownMirrored = 4, LeftMirrored = 5, Right = 6,
                         RightMirrored = 7, Left = 8 };
[[nodiscard]] Orientation orientation(const QImage& image);
[[nodiscard]] QImage withOrientation(const QImage& image, Orientation orientation);
// The image redrawn upright; the image itself when it is upright already.
[[nodiscard]] QImage fixOrientation(const QImage& image);
}  // namespace ImageTOUImageFixOrientation

namespace ImageTOResize {
// The image at its size, scale 1, in a rounded rectangle of corner radius 2 × radius.
[[nodiscard]] QImage cutImageWithRadius(const QImage& image, int radius);
// A Gaussian blur of the given image covering the blur's whole output area, at scale 1.
[[nodiscard]] QImage coreBlurImage(const QImage& image, double blur);
// The image aspect-filled and centred into a canvas of targetSize: scaled by the larger of the
// two side ratios, the overflowing side cut evenly at both ends.
[[nodiscard]] QImage imageByScalingAndCroppingForSourceImage(const QImage& source, const QSizeF& targetSize);
// Unchanged when narrower than maxWidth; otherwise scaled so that its shorter side is maxWidth.
[[nodiscard]] QImage imageByScalingToMaxSize(const QImage& source, double maxWidth);
}  // namespace ImageTOResize

namespace ImageViewSeparationView {
// An image of the view's size: its image stretched over it, then a 1-point round-capped
// line from (0, 1) to (width − 10, 1).
[[nodiscard]] QImage imageWithLineWithImageView(const ImageView* imageView, const QColor& lineColor);
// Adds to parent an image view of (space, y, screen width − 2 × space, height) showing
// such a line.
ImageView* separationViewWithY(double y, double space, double height, const QColor& lineColor, QWidget* parent);
}  // namespace ImageViewSeparationView

#include "app/ImageCategories.h"

#include "platform/media/MovieThumbnail.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Screen.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ImageColor {

QImage returnImageWithColor(const QColor& color)
{
    return Images::withColor(color);
}

}  // namespace ImageColor

namespace ImageExtension {

QImage returnResizableImageWithImageName(const QString& name)
{
    const QImage image = Images::named(name);
    if (image.isNull())
        return image;
    const QSizeF size = Images::size(image);
    const double h = size.height() / 2;
    const double w = size.width() / 2;
    return Images::resizable(image, QMarginsF(w, h, w, h), Images::ResizingMode::Stretch);
}

QImage getImage(const QString& videoPath)
{
    return MovieThumbnail::imageAt(QUrl::fromLocalFile(videoPath), 1000);
}

QImage thumbnailImageForVideo(const QUrl& videoUrl, double time)
{
    if (!std::isfinite(time))
        return {};
    const qint64 units = qint64(time);
    return MovieThumbnail::imageAt(videoUrl, units * 1000 / 60);
}

}  // namespace ImageExtension

namespace ImageTOUImageFixOrientation {

namespace {
const QString kOrientationKey = QStringLiteral("Orientation");
}

Orientation orientation(const QImage& image)
{
    const int value = image.text(kOrientationKey).toInt();
    return value >= 1 && value <= 8 ? Orientation(value) : Orientation::Up;
}

QImage withOrientation(const QImage& image, Orientation orientation)
{
    QImage copy = image;
    copy.setText(kOrientationKey, QString::number(int(orientation)));
    return copy;
}

QImage fixOrientation(const QImage& image)
{
    const Orientation o = orientation(image);
    if (o == Orientation::Up || image.isNull())
        return image;
    QTransform turn;
    switch (o) {
    case Orientation::Down: turn.rotate(180); break;
    case Orientation::Left: turn.rotate(-90); break;
    case Orientation::Right: turn.rotate(90); break;
    case Orientation::UpMirrored: turn.scale(-1, 1); break;
    case Orientation::DownMirrored: turn.scale(1, -1); break;
    case Orientation::LeftMirrored: turn = QTransform(0, 1, 1, 0, 0, 0); break;     // transpose
    case Orientation::RightMirrored: turn = QTransform(0, -1, -1, 0, 0, 0); break;  // transverse
    case Orientation::Up: break;
    }
    QImage upright = image.transformed(turn);
    upright.setDevicePixelRatio(image.devicePixelRatio());
    upright.setText(kOrientationKey, QString::number(int(Orientation::Up)));
    return upright;
}

}  // namespace ImageTOUImageFixOrientation

namespace ImageTOResize {

QImage imageByScalingAndCroppingForSourceImage(const QImage& source, const QSizeF& targetSize)
{
    const QSize canvas = targetSize.toSize();
    if (source.isNull() || canvas.isEmpty())
        return {};
    const double widthFactor = targetSize.width() / source.width();
    const double heightFactor = targetSize.height() / source.height();
    const double factor = std::max(widthFactor, heightFactor);
    const QSizeF scaled(source.width() * factor, source.height() * factor);
    QPointF origin(0, 0);
    if (widthFactor > heightFactor)
        origin.setY((targetSize.height() - scaled.height()) / 2);
    else if (widthFactor < heightFactor)
        origin.setX((targetSize.width() - scaled.width()) / 2);
    QImage out(canvas, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(origin, scaled), source);
    return out;
}

QImage imageByScalingToMaxSize(const QImage& source, double maxWidth)
{
    if (source.isNull() || source.width() < maxWidth)
        return source;
    QSizeF target;
    if (source.width() > source.height())
        target = QSizeF(source.width() * maxWidth / source.height(), maxWidth);
    else
        target = QSizeF(maxWidth, source.height() * maxWidth / source.width());
    return imageByScalingAndCroppingForSourceImage(source, target);
}

QImage cutImageWithRadius(const QImage& image, int radius)
{
    if (image.isNull())
        return image;
    const QSizeF size = Images::size(image);
    QImage flat = Images::scaled(image, size);
    flat.setDevicePixelRatio(1.0);
    return Images::rounded(flat, 2.0 * radius);
}

QImage coreBlurImage(const QImage& image, double blur)
{
    if (image.isNull())
        return image;
    QImage result = Images::blurred(image, blur, true);
    result.setDevicePixelRatio(1.0);
    return result;
}

}  // namespace ImageTOResize

namespace ImageViewSeparationView {

QImage imageWithLineWithImageView(const ImageView* imageView, const QColor& lineColor)
{
    const QSizeF size = Geometry::frame(imageView).size();
    QImage canvas(QSize(int(std::ceil(size.width() * Screen::kScale)), int(std::ceil(size.height() * Screen::kScale))),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(Screen::kScale);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!imageView->image().isNull())
        Images::draw(painter, QRectF(QPointF(0, 0), size), imageView->image());
    QPen pen(lineColor, 1, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(0, 1), QPointF(size.width() - 10, 1));
    painter.end();
    return canvas;
}

ImageView* separationViewWithY(double y, double space, double height, const QColor& lineColor, QWidget* parent)
{
    auto* view = new ImageView(parent);
    Geometry::setFrame(view, QRectF(space, y, Screen::kWidth - 2 * space, height));
    view->setImage(imageWithLineWithImageView(view, lineColor));
    view->show();
    return view;
}

}  // namespace ImageViewSeparationView

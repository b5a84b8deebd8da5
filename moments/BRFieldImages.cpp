#include "moments/BRFieldImages.h"

#include "platform/ui/images/ImageCache.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"

#include <QCache>
#include <QPointer>

#include <cmath>

namespace {

constexpr double kFilledScale = 2.0;
const char kFilledKeyProperty[] = "brFilledKey";

QCache<QString, QImage>& filledCache()
{
    // About 24 MB of pictures: a few screens of avatars and photo grids.
    static QCache<QString, QImage> cache(24 * 1024 * 1024);
    return cache;
}

QString filledKey(const QUrl& url, const QSizeF& size)
{
    return QStringLiteral("%1|%2x%3").arg(url.toString()).arg(size.width()).arg(size.height());
}

// The picture scaled to cover the size and cut to it around its centre.
QImage filledPicture(const QImage& image, const QSizeF& size)
{
    const QSize pixels(std::max(1, int(std::lround(size.width() * kFilledScale))),
                       std::max(1, int(std::lround(size.height() * kFilledScale))));
    QImage scaled = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage out = scaled.copy((scaled.width() - pixels.width()) / 2, (scaled.height() - pixels.height()) / 2,
                             pixels.width(), pixels.height());
    out.setDevicePixelRatio(kFilledScale);
    return out;
}

}  // namespace

namespace BRFieldImages {

QUrl remoteUrl(const QString& address)
{
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

void load(ImageView* imageView, const QString& address)
{
    if (!imageView)
        return;
    const QUrl url = remoteUrl(address);
    if (url.isEmpty()) {
        imageView->cancelImageLoad();
        imageView->setImage(QImage());
        return;
    }
    imageView->setImageWithURL(url);
}

void fetch(const QString& address, QObject* context, std::function<void(const QImage&)> done)
{
    const QUrl url = remoteUrl(address);
    if (url.isEmpty() || !done)
        return;
    ImageCache::sharedInstance().loadImage(
        url,
        [done](const QImage& image, const QString&) {
            if (!image.isNull())
                done(image);
        },
        context);
}

void showThumbnails(QList<QPointer<ImageView>>& thumbs, QWidget* parent, const QStringList& addresses,
                    const QString& namePrefix, const std::function<QRectF(int)>& frame)
{
    for (const QPointer<ImageView>& old : std::as_const(thumbs))
        if (old)
            old->deleteLater();
    thumbs.clear();
    for (const QString& address : addresses) {
        if (thumbs.size() == 3)
            break;
        const int i = int(thumbs.size());
        auto* thumb = new ImageView(parent);
        thumb->setObjectName(namePrefix + QString::number(i));
        thumb->setContentMode(ContentMode::ScaleAspectFill);
        thumb->setClipsToBounds(true);
        Geometry::setBackgroundColor(thumb, QColor(235, 235, 235));
        Geometry::setFrame(thumb, frame(i));
        load(thumb, address);
        thumb->show();
        thumbs.append(thumb);
    }
}

QList<ImageView*> shown(const QList<QPointer<ImageView>>& thumbs)
{
    QList<ImageView*> list;
    for (const QPointer<ImageView>& thumb : thumbs)
        if (thumb)
            list.append(thumb);
    return list;
}

}  // namespace BRFieldImages

namespace BRFieldImages {

void fetchFilled(const QString& address, const QSizeF& size, QObject* context, std::function<void(const QImage&)> done)
{
    const QUrl url = remoteUrl(address);
    if (url.isEmpty() || !done || size.isEmpty())
        return;
    const QString key = filledKey(url, size);
    if (const QImage* hit = filledCache().object(key)) {
        done(*hit);
        return;
    }
    ImageCache::sharedInstance().loadImage(
        url,
        [done, key, size](const QImage& image, const QString&) {
            if (image.isNull())
                return;
            const QImage* hit = filledCache().object(key);
            const QImage filled = hit ? *hit : filledPicture(image, size);
            if (!hit)
                filledCache().insert(key, new QImage(filled), int(std::max<qsizetype>(1, filled.sizeInBytes())));
            done(filled);
        },
        context,
        QSize(std::max(1, int(std::lround(size.width() * kFilledScale))), std::max(1, int(std::lround(size.height() * kFilledScale)))));
}

void loadFilled(ImageView* imageView, const QString& address, const QSizeF& size)
{
    if (!imageView)
        return;
    imageView->cancelImageLoad();
    const QUrl url = remoteUrl(address);
    const QString key = url.isEmpty() || size.isEmpty() ? QString() : filledKey(url, size);
    if (imageView->property(kFilledKeyProperty).toString() == key && !key.isEmpty() && !imageView->image().isNull())
        return;
    imageView->setProperty(kFilledKeyProperty, key);
    imageView->setImage(QImage());
    if (key.isEmpty())
        return;
    QPointer<ImageView> view(imageView);
    fetchFilled(address, size, imageView, [view, key](const QImage& image) {
        if (view && view->property(kFilledKeyProperty).toString() == key)
            view->setImage(image);
    });
}

}  // namespace BRFieldImages

#include "moments/BRFieldImages.h"

#include "platform/ui/images/ImageCache.h"
#include "platform/ui/images/ImageView.h"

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

}  // namespace BRFieldImages

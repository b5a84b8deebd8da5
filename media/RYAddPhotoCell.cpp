#include "media/RYAddPhotoCell.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"

#include <QImageReader>

RYAddPhotoCell::RYAddPhotoCell(QWidget* parent)
    : CollectionViewCell(parent)
{
    m_imageView = new ImageView(contentView());
    m_imageView->setObjectName(QStringLiteral("previewImage"));
    m_imageView->setContentMode(ContentMode::ScaleAspectFit);
    Geometry::setBackgroundColor(this, Qt::white);
}

int RYAddPhotoCell::pageMaxSide(const QString& path)
{
    // The reader refuses a picture whose decoded size passes its allocation limit: such a page
    // would show nothing but the thumbnail.
    const QSize size = QImageReader(path).size();
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (size.isValid() && limit > 0 && qint64(size.width()) * size.height() * 4 > limit)
        return int(Screen::bounds().height() * 2);
    return 0;
}

void RYAddPhotoCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    Geometry::setFrame(m_imageView, Geometry::bounds(this));
}

void RYAddPhotoCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    m_asset = PhotoAsset();
    m_imageView->setImage(QImage());
}

void RYAddPhotoCell::setAsset(const PhotoAsset& asset)
{
    m_asset = asset;
    // The thumbnail stands in until the page's picture is decoded.
    m_imageView->setImage(asset.cachedThumbnail());
    const QString path = asset.path();
    PhotoLibrary::requestImage(asset, pageMaxSide(path), this, [this, path](const QImage& image) {
        if (m_asset.path() == path && !image.isNull())
            m_imageView->setImage(image);
    });
}

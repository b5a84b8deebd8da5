#include "media/RYAddPhotoCell.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"

RYAddPhotoCell::RYAddPhotoCell(QWidget* parent)
    : CollectionViewCell(parent)
{
    m_imageView = new ImageView(contentView());
    m_imageView->setObjectName(QStringLiteral("previewImage"));
    m_imageView->setContentMode(ContentMode::ScaleAspectFit);
    Geometry::setBackgroundColor(this, Qt::white);
}

int RYAddPhotoCell::pageMaxSide()
{
    return int(Screen::bounds().height() * 2);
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
    PhotoLibrary::requestImage(asset, pageMaxSide(), this, [this, path](const QImage& image) {
        if (m_asset.path() == path && !image.isNull())
            m_imageView->setImage(image);
    });
}

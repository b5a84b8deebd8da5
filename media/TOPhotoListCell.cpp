#include "media/TOPhotoListCell.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"

TOPhotoListCell::TOPhotoListCell(QWidget* parent)
    : CollectionViewCell(parent)
{
    m_imageView = new ImageView(contentView());
    m_imageView->setObjectName(QStringLiteral("photoListImage"));
    m_imageView->setContentMode(ContentMode::ScaleAspectFill);
    m_imageView->setClipsToBounds(true);
    Geometry::setBackgroundColor(m_imageView, Color::rgb(230, 230, 230));
    m_checkButton = new Button(ButtonType::Custom, contentView());
    m_checkButton->setObjectName(QStringLiteral("photoCheckButton"));
    m_checkButton->setImage(Images::named(QStringLiteral("check_button_unSelect")), ControlStateFlag::Normal);
    m_checkButton->setImage(Images::named(QStringLiteral("check_button_select")), ControlStateFlag::Selected);
    m_checkButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { checkButtonOnClick(m_checkButton); }, this);
}

void TOPhotoListCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(this);
    Geometry::setFrame(m_imageView, bounds);
    Geometry::setFrame(m_checkButton, QRectF(bounds.width() - 40, 0, 40, 40));
    m_checkButton->raise();
}

void TOPhotoListCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    m_asset = PhotoAsset();
    m_imageView->setImage(QImage());
}

void TOPhotoListCell::setAsset(const PhotoAsset& asset)
{
    m_asset = asset;
    const QImage cached = asset.cachedThumbnail();
    m_imageView->setImage(cached);
    if (!cached.isNull())
        return;
    const QString path = asset.path();
    PhotoLibrary::requestThumbnail(asset, this, [this, path](const QImage& image) {
        if (m_asset.path() == path)
            m_imageView->setImage(image);
    });
}

void TOPhotoListCell::checkButtonOnClick(Button* button)
{
    if (m_delegate)
        m_delegate->photoListCellDidClickOnCheckButton(this, button);
}

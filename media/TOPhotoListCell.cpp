#include "media/TOPhotoListCell.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"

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
    fitThumbnail();
    Geometry::setFrame(m_checkButton, QRectF(bounds.width() - 40, 0, 40, 40));
    m_checkButton->raise();
}

void TOPhotoListCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    m_asset = PhotoAsset();
    m_thumbnail = QImage();
    m_fittedSize = QSize();
    m_imageView->setImage(QImage());
}

void TOPhotoListCell::showThumbnail(const QImage& thumbnail)
{
    m_thumbnail = thumbnail;
    m_fittedSize = QSize();
    fitThumbnail();
}

void TOPhotoListCell::fitThumbnail()
{
    // Scaled once to the cell's pixels (when the cell has its size), so that each frame of a
    // scroll draws it unscaled.
    const QSize pixels = (Geometry::bounds(this).size() * Screen::kScale).toSize();
    if (m_thumbnail.isNull() || pixels.isEmpty() || pixels.width() > 4 * m_thumbnail.width()) {
        m_imageView->setImage(m_thumbnail);
        return;
    }
    if (pixels == m_fittedSize)
        return;
    m_fittedSize = pixels;
    QImage fitted = m_thumbnail.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    fitted = fitted.copy(QRect(QPoint((fitted.width() - pixels.width()) / 2, (fitted.height() - pixels.height()) / 2), pixels));
    fitted.setDevicePixelRatio(Screen::kScale);
    m_imageView->setImage(fitted);
}

void TOPhotoListCell::setAsset(const PhotoAsset& asset)
{
    m_asset = asset;
    const QImage cached = asset.cachedThumbnail();
    showThumbnail(cached);
    if (!cached.isNull())
        return;
    const QString path = asset.path();
    PhotoLibrary::requestThumbnail(asset, this, [this, path](const QImage& image) {
        if (m_asset.path() == path)
            showThumbnail(image);
    });
}

void TOPhotoListCell::checkButtonOnClick(Button* button)
{
    if (m_delegate)
        m_delegate->photoListCellDidClickOnCheckButton(this, button);
}

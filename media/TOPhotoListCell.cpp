/*
 * Shows one photo of the grid with a check button over it. The thumbnail is requested in the pixel
 * size of the image view, so loading is tried both when the asset is set and after layout,
 * whichever completes the needed data. m_request is non-zero while an answer is pending, and
 * m_thumbnailPixels records the size last asked for; both are reset when the asset changes.
 */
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

TOPhotoListCell::~TOPhotoListCell()
{
    // The pending callback refers to this cell, so the request is withdrawn before the cell goes.
    cancelThumbnail();
}

namespace {
const QColor& photoListPlaceholderColor()
{
    static const QColor color = Color::rgb(230, 230, 230);
    return color;
}
}  // namespace

void TOPhotoListCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(this);
    Geometry::setFrame(m_imageView, bounds);
    // A 40 × 40 square in the top right corner: in a cell 100 wide it starts at x = 60.
    Geometry::setFrame(m_checkButton, QRectF(bounds.width() - 40, 0, 40, 40));
    m_checkButton->raise();
    // Needed when the asset was set before the image view had a size; with an unchanged size the
    // call returns early.
    loadThumbnail();
}

void TOPhotoListCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    cancelThumbnail();
    m_asset = PhotoAsset();
    m_thumbnailPixels = QSize();
    showThumbnail(QImage());
}

void TOPhotoListCell::cancelThumbnail()
{
    PhotoLibrary::cancelThumbnailRequest(m_request);
    // 0 stands for no pending request, which setAsset relies on.
    m_request = 0;
}

void TOPhotoListCell::showThumbnail(const QImage& thumbnail)
{
    // The placeholder grey only shows while there is no picture over it.
    Geometry::setBackgroundColor(m_imageView, thumbnail.isNull() ? photoListPlaceholderColor() : QColor());
    m_imageView->setImage(thumbnail);
}

void TOPhotoListCell::setAsset(const PhotoAsset& asset)
{
    // Setting the same asset again keeps its picture or pending request, which avoids a flash of
    // grey; with neither, loading starts afresh.
    if (asset == m_asset && (m_request != 0 || !m_imageView->image().isNull()))
        return;
    cancelThumbnail();
    m_asset = asset;
    // Without this reset, loadThumbnail would see the same size as before and skip the new asset.
    m_thumbnailPixels = QSize();
    showThumbnail(QImage());
    loadThumbnail();
}

void TOPhotoListCell::loadThumbnail()
{
    // Points become pixels: a 100 × 100 view at a scale of 3 asks for 300 × 300.
    const QSize pixels = m_imageView->size() * Screen::kScale;
    if (!m_asset.isValid() || pixels.isEmpty() || pixels == m_thumbnailPixels)
        return;
    cancelThumbnail();
    // Recorded before the answer comes, so another layout at this size does not repeat the
    // request. After a size change the old picture stays up until the new one arrives.
    m_thumbnailPixels = pixels;
    const QImage cached = m_asset.cachedThumbnail(pixels, Screen::kScale);
    if (!cached.isNull()) {
        showThumbnail(cached);
        return;
    }
    const QString path = m_asset.path();
    m_request = PhotoLibrary::requestThumbnail(m_asset, pixels, Screen::kScale, this, [this, path](const QImage& image) {
        m_request = 0;
        // An answer for a photo the cell has since given up is discarded.
        if (m_asset.path() == path)
            showThumbnail(image);
    });
}

void TOPhotoListCell::checkButtonOnClick(Button* button)
{
    // The cell does not change the button's selected state itself; the click is left to the
    // delegate, and ignored without one.
    if (m_delegate)
        m_delegate->photoListCellDidClickOnCheckButton(this, button);
}

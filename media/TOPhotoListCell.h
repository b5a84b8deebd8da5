#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <QPointer>

class Button;
class ImageView;
class TOPhotoListCell;

class TOPhotoListCellDelegate {
public:
    virtual ~TOPhotoListCellDelegate() = default;
    virtual void photoListCellDidClickOnCheckButton(TOPhotoListCell* cell, Button* checkButton) {}
};

// A square of the photo grid: the thumbnail (made off the main thread at the cell's pixels,
// so a scroll draws it unscaled) and a check button at the top-right corner.
class TOPhotoListCell final : public CollectionViewCell {
    Q_OBJECT
public:
    explicit TOPhotoListCell(QWidget* parent = nullptr);
    ~TOPhotoListCell() override;

    [[nodiscard]] ImageView* imageView() const { return m_imageView; }
    [[nodiscard]] Button* checkButton() const { return m_checkButton; }
    void setDelegate(TOPhotoListCellDelegate* delegate) { m_delegate = delegate; }

    // Shows the asset's thumbnail: at once from the cache, else when it has been made.
    void setAsset(const PhotoAsset& asset);
    [[nodiscard]] PhotoAsset asset() const { return m_asset; }

    void checkButtonOnClick(Button* button);
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    // Asks for the asset's thumbnail at the image view's pixels once the cell has its size.
    void loadThumbnail();
    void showThumbnail(const QImage& thumbnail);
    void cancelThumbnail();
    QPointer<ImageView> m_imageView;
    QSize m_thumbnailPixels;  // of the thumbnail shown or asked for
    PhotoLibrary::ThumbnailRequest m_request = 0;
    QPointer<Button> m_checkButton;
    TOPhotoListCellDelegate* m_delegate = nullptr;
    PhotoAsset m_asset;
};

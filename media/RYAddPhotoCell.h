#pragma once

#include "platform/ui/images/ImageView.h"

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <QPointer>

class ImageView;

// A page of the photo previews: the picture scaled to fit, decoded off the main thread at the
// screen's resolution.
class RYAddPhotoCell final : public CollectionViewCell {
    Q_OBJECT
public:
    explicit RYAddPhotoCell(QWidget* parent = nullptr);

    [[nodiscard]] ImageView* imageView() const { return m_imageView; }
    void setAsset(const PhotoAsset& asset);
    [[nodiscard]] PhotoAsset asset() const { return m_asset; }

    void prepareForReuse() override;
    void layoutSubviews() override;

    // The largest side, in pixels, a page decodes a picture to.
    [[nodiscard]] static int pageMaxSide();

private:
    QPointer<ImageView> m_imageView;
    PhotoAsset m_asset;
};

#pragma once

#include "platform/ui/images/ImageView.h"

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <QPointer>

class ImageView;

// A page of the photo previews: the picture scaled to fit, decoded off the main thread at full
// resolution.
class RYAddPhotoCell final : public CollectionViewCell {
    Q_OBJECT
public:
    explicit RYAddPhotoCell(QWidget* parent = nullptr);

    [[nodiscard]] ImageView* imageView() const { return m_imageView; }
    void setAsset(const PhotoAsset& asset);
    [[nodiscard]] PhotoAsset asset() const { return m_asset; }

    void prepareForReuse() override;
    void layoutSubviews() override;

    // The largest side, in pixels, a page decodes the picture at path to: 0 (full resolution),
    // or twice the screen's height for a picture too large for the image reader to decode whole.
    [[nodiscard]] static int pageMaxSide(const QString& path);

private:
    QPointer<ImageView> m_imageView;
    PhotoAsset m_asset;
};

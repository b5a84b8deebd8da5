#pragma once

#include "media/SGAssetModel.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <QPointer>

class ImageView;

// A page of the multi-image picker's browser: the photo as wide as the screen, centred on
// it, zoomed freely by pinching.
class SGCollectionCell final : public CollectionViewCell {
    Q_OBJECT
public:
    explicit SGCollectionCell(QWidget* parent = nullptr);

    [[nodiscard]] ImageView* imageView() const { return m_imageView; }
    // Requests the model's picture (decoded off the main thread, scaled to the screen).
    void setModel(const SGAssetModelPtr& model);
    [[nodiscard]] SGAssetModelPtr model() const { return m_model; }

    void prepareForReuse() override;

private:
    void placeImage();

    QPointer<ImageView> m_imageView;
    SGAssetModelPtr m_model;
};

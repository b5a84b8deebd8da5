#pragma once

#include "platform/ui/images/ImageView.h"

#include "platform/ui/lists/CollectionViewCell.h"

#include <QImage>
#include <QPointer>


// One square of the publishing grid: a picked photo, or the add picture.
class BRPublishCollectionViewCell final : public CollectionViewCell {
    Q_OBJECT
public:
    explicit BRPublishCollectionViewCell(QWidget* parent = nullptr);

    [[nodiscard]] QImage image() const { return m_image; }
    void setImage(const QImage& image);
    [[nodiscard]] ImageView* imageV() const { return m_imageV; }

private:
    QImage m_image;
    QPointer<ImageView> m_imageV;
};

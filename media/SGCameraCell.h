#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

#include <QPointer>

class ImageView;

// The first cell of the multi-image picker's camera-roll grid: a camera to take a new photo.
class SGCameraCell final : public CollectionViewCell {
    Q_OBJECT
public:
    explicit SGCameraCell(QWidget* parent = nullptr);

    [[nodiscard]] ImageView* iconView() const { return m_iconView; }

    void layoutSubviews() override;

private:
    QPointer<ImageView> m_iconView;
};

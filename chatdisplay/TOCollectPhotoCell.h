#pragma once

#include "chatdisplay/TOCollectCell.h"

// The favourites row of a saved photo: the picture under the sender's name.
class TOCollectPhotoCell final : public TOCollectCell {
    Q_OBJECT
public:
    explicit TOCollectPhotoCell(const QString& reuseIdentifier = QStringLiteral("collectPhotoCell"), QWidget* parent = nullptr);

    [[nodiscard]] ImageView* iconImageView() const { return avatarView(); }
    [[nodiscard]] ImageView* photoImageView() const { return m_photoImageView; }
    // The picture comes from the summary when it is a web address.
    void setCollect(const TOCollectModel& item) override;

private:
    QPointer<ImageView> m_photoImageView;
};

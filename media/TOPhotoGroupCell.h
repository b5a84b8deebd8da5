#pragma once

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/lists/TableViewCell.h"

// A row of the album list: the cover thumbnail, the album's name and its photo count.
class TOPhotoGroupCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TOPhotoGroupCell(TableViewCellStyle style = TableViewCellStyle::Subtitle,
                              const QString& reuseIdentifier = QStringLiteral("photoGroupCell"), QWidget* parent = nullptr);

    // Restricts the album to photos and fills the row.
    void setAssetsGroup(const PhotoAlbum& album);
    [[nodiscard]] PhotoAlbum assetsGroup() const { return m_album; }

    // The name shown for an album: "相机胶卷" for the camera roll, else the folder's name.
    [[nodiscard]] static QString displayName(const PhotoAlbum& album);

    // An album without a cover keeps the cover's square free: its text lines up with the others'.
    void layoutSubviews() override;

private:
    PhotoAlbum m_album;
};

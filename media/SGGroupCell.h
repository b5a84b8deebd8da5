#pragma once

#include "platform/media/PhotoLibrary.h"
#include "platform/ui/lists/TableViewCell.h"

class TableView;

// A row of the multi-image picker's album list: the album's poster, its name and its photo
// count, and a disclosure indicator.
class SGGroupCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit SGGroupCell(QWidget* parent = nullptr);

    // A reused or new row of the table ("groupCell").
    static SGGroupCell* groupCell(TableView* tableView);

    // Shows the album; the album is restricted to photos.
    void setGroup(const PhotoAlbum& group);
    [[nodiscard]] PhotoAlbum group() const { return m_group; }

    // The name a row shows: "相机" for the camera roll, a neutral name for an album named
    // after a maker's sharing feature, else the album's own name.
    [[nodiscard]] static QString displayName(const PhotoAlbum& group);

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    PhotoAlbum m_group;
};

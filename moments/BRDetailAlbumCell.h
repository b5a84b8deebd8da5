#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include "platform/ui/text/Label.h"
#include "platform/ui/images/ImageView.h"

class TableView;

// The album row of the person page: the title "个人相册" and up to three 120-point
// thumbnails loaded from their addresses.
class BRDetailAlbumCell : public TableViewCell {
    Q_OBJECT
public:
    explicit BRDetailAlbumCell(const QString& reuseIdentifier = QStringLiteral("BRDetailAlbumCell"),
                               QWidget* parent = nullptr);

    // A free row of the table, or a new one.
    [[nodiscard]] static BRDetailAlbumCell* cellWithTableView(TableView* tableView);

    [[nodiscard]] const QStringList& images() const { return m_images; }
    void setImages(const QStringList& addresses);

    void layoutSubviews() override;

private:
    QStringList m_images;
    QPointer<Label> m_titleLabel;
    QList<QPointer<ImageView>> m_thumbs;
};

#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/TableView.h"

#include "platform/ui/lists/TableViewCell.h"

#include <QList>
#include <QPointer>
#include <QStringList>


// The album row of the person page: the title "个人相册" on a white band, the disclosure arrow, and
// up to three 120-point thumbnails of the person's latest photos.
class BRDetailAlbumCell : public TableViewCell {
    Q_OBJECT
public:
    explicit BRDetailAlbumCell(const QString& reuseIdentifier = QStringLiteral("BRDetailAlbumCell"),
                               QWidget* parent = nullptr);

    // A free row of the table, or a new one.
    [[nodiscard]] static BRDetailAlbumCell* cellWithTableView(TableView* tableView);

    [[nodiscard]] const QStringList& images() const { return m_images; }
    // Shows the first three web addresses; others (empty, local) give no thumbnail.
    void setImages(const QStringList& addresses);
    // The thumbnails shown, in order.
    [[nodiscard]] QList<ImageView*> thumbnails() const;

    [[nodiscard]] View* backView() const { return m_backView; }
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] ImageView* arrowView() const { return m_arrowView; }

    void layoutSubviews() override;

private:
    QStringList m_images;
    QPointer<View> m_backView;
    QPointer<Label> m_titleLabel;
    QPointer<ImageView> m_arrowView;
    QList<QPointer<ImageView>> m_thumbs;
};

#include "moments/BRDetailAlbumCell.h"

#include "app/AppLocalizedString.h"
#include "moments/BRFieldImages.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"

BRDetailAlbumCell::BRDetailAlbumCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::transparent);
    m_backView = new View(this);
    m_backView->setBackgroundColor(Qt::white);
    m_titleLabel = new Label(AppLocalizedString(QStringLiteral("个人相册")), m_backView);
    m_titleLabel->setObjectName(QStringLiteral("albumTitle"));
    m_titleLabel->setFont(Fonts::systemFont(16));
    // The row's arrow is the table's disclosure indicator; the arrow view names no picture.
    m_arrowView = new ImageView(this);
    m_arrowView->setObjectName(QStringLiteral("albumArrow"));
    m_arrowView->setImage(Images::named(QString()));
    m_arrowView->setContentMode(ContentMode::ScaleAspectFit);
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
}

BRDetailAlbumCell* BRDetailAlbumCell::cellWithTableView(TableView* tableView)
{
    const QString identifier = QStringLiteral("BRDetailAlbumCell");
    if (tableView) {
        if (auto* reused = dynamic_cast<BRDetailAlbumCell*>(tableView->dequeueReusableCell(identifier)))
            return reused;
    }
    return new BRDetailAlbumCell(identifier);
}

void BRDetailAlbumCell::setImages(const QStringList& addresses)
{
    m_images = addresses;
    BRFieldImages::showThumbnails(m_thumbs, this, addresses, QStringLiteral("albumThumb"),
                                  [](int i) { return QRectF(10 + 135.0 * i, 57, 120, 120); });
}

QList<ImageView*> BRDetailAlbumCell::thumbnails() const
{
    return BRFieldImages::shown(m_thumbs);
}

void BRDetailAlbumCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_backView)
        return;
    const QRectF bounds = Geometry::bounds(this);
    Geometry::setFrame(m_backView, QRectF(0, 0, bounds.width(), 47));
    Geometry::setFrame(m_titleLabel, QRectF(10, 0, 80, 47));
    Geometry::setFrame(m_arrowView, QRectF(bounds.width() - 10 - 5.7, (47 - 11) / 2.0, 5.7, 11));
    m_backView->lower();
}

#include "moments/BRDetailAlbumCell.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/TableView.h"

#include <QUrl>

namespace {
const QString kIdentifier = QStringLiteral("BRDetailAlbumCell");
constexpr int kThumbs = 3;
constexpr double kThumbSize = 120;
}  // namespace

BRDetailAlbumCell::BRDetailAlbumCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_titleLabel = new Label(AppLocalizedString(QStringLiteral("个人相册")), contentView());
    m_titleLabel->setObjectName(QStringLiteral("albumTitle"));
    m_titleLabel->setFont(Fonts::systemFont(16));
    for (int i = 0; i < kThumbs; ++i) {
        auto* thumb = new ImageView(contentView());
        thumb->setObjectName(QStringLiteral("albumThumb%1").arg(i));
        thumb->setContentMode(ContentMode::ScaleAspectFill);
        thumb->setClipsToBounds(true);
        thumb->hide();
        m_thumbs.append(thumb);
    }
}

BRDetailAlbumCell* BRDetailAlbumCell::cellWithTableView(TableView* tableView)
{
    if (tableView) {
        if (auto* reused = dynamic_cast<BRDetailAlbumCell*>(tableView->dequeueReusableCell(kIdentifier)))
            return reused;
    }
    return new BRDetailAlbumCell(kIdentifier);
}

void BRDetailAlbumCell::setImages(const QStringList& addresses)
{
    m_images = addresses;
    for (int i = 0; i < kThumbs; ++i) {
        ImageView* thumb = m_thumbs.at(i);
        const QUrl url(addresses.value(i));
        if (i < addresses.size() && url.isValid() && !url.scheme().isEmpty()) {
            thumb->setImageWithURL(url, Images::withColor(QColor(235, 235, 235)));
            thumb->show();
        } else {
            thumb->cancelImageLoad();
            thumb->hide();
        }
    }
}

void BRDetailAlbumCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    Geometry::setFrame(m_titleLabel, QRectF(15, 10, bounds.width() - 30, 21));
    const double size = qMin(kThumbSize, (bounds.width() - 30 - 2 * 5) / kThumbs);
    for (int i = 0; i < kThumbs; ++i)
        Geometry::setFrame(m_thumbs.at(i), QRectF(15 + i * (size + 5), 45, size, size));
}

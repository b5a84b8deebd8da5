/*
 * Draws an album row with a square poster, a name with its photo count and a disclosure arrow.
 * setGroup fills in the text at once and requests the poster, which is accepted later only if the
 * row still shows the same album. Reuse clears both album and picture.
 */
#include "media/SGGroupCell.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"

SGGroupCell::SGGroupCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QStringLiteral("groupCell"), parent)
{
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    imageView()->setContentMode(ContentMode::ScaleAspectFill);
    imageView()->setClipsToBounds(true);
}

// Falls back to a new cell when the table is null or has no reusable SGGroupCell to give.
SGGroupCell* SGGroupCell::groupCell(TableView* tableView)
{
    if (tableView)
        if (auto* cell = dynamic_cast<SGGroupCell*>(tableView->dequeueReusableCell(QStringLiteral("groupCell"))))
            return cell;
    return new SGGroupCell;
}

// The album type is tested as well as the name, so the camera roll gets its label whatever the
// library calls it.
QString SGGroupCell::displayName(const PhotoAlbum& group)
{
    const QString name = group.name();
    if (group.type() == PhotoAlbum::kTypeSavedPhotos || name == QLatin1String("Camera Roll"))
        return AppLocalizedString(QStringLiteral("相机"));
    if (name == QLatin1String("My Photo Stream"))
        return AppLocalizedString(QStringLiteral("我的照片"));
    return name;
}

void SGGroupCell::setGroup(const PhotoAlbum& group)
{
    m_group = group;
    m_group.setAssetsFilter(PhotoAlbum::Filter::AllPhotos);
    const QList<PhotoAsset> photos = m_group.assets();
    textLabel()->setText(QStringLiteral("%1 (%2)").arg(displayName(m_group)).arg(photos.size()));
    imageView()->setImage(QImage());
    if (photos.isEmpty())
        return;
    // The poster is the newest photo's thumbnail, made off the main thread.
    const PhotoAsset poster = photos.last();
    const QString folder = m_group.folder();
    PhotoLibrary::requestThumbnail(poster, this, [this, folder](const QImage& image) {
        // The row may have been given another album while the thumbnail was being made; comparing
        // folders keeps a late poster off the wrong row.
        if (m_group.folder() == folder) {
            imageView()->setImage(image);
            layoutSubviews();
        }
    });
}

void SGGroupCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    m_group = PhotoAlbum();
    imageView()->setImage(QImage());
}

void SGGroupCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // A row 108 high gives a poster of 88 with margins of 10, and the text starts at 10 + 88 + 15
    // = 113. setLeft moves only that edge, so the label keeps its right end and narrows.
    const double side = Geometry::bounds(this).height() - 20;
    Geometry::setFrame(imageView(), QRectF(10, 10, side, side));
    QRectF text = Geometry::frame(textLabel());
    const double left = 10 + side + 15;
    text.setLeft(left);
    Geometry::setFrame(textLabel(), text);
}

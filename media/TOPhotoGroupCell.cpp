/*
 * Fills an album row and keeps its text in line with or without a cover. The album is first
 * restricted to photos, which settles both the count and the cover, its last photo. The cover
 * arrives through a callback that checks it still belongs to the row, because rows are reused for
 * other albums.
 */
#include "media/TOPhotoGroupCell.h"

#include "app/AppLocalizedString.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOPhotoGroupCell::TOPhotoGroupCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
}

QString TOPhotoGroupCell::displayName(const PhotoAlbum& album)
{
    if (album.type() == PhotoAlbum::kTypeSavedPhotos)
        return QStringLiteral("相机胶卷");
    if (album.type() == PhotoAlbum::kTypePhotoStream)
        return QStringLiteral("我的照片流");
    return album.name();
}

void TOPhotoGroupCell::setAssetsGroup(const PhotoAlbum& album)
{
    m_album = album;
    // The filter is set on the row's own copy and must come before assets(), or the count and the
    // cover could include other media.
    m_album.setAssetsFilter(PhotoAlbum::Filter::AllPhotos);
    const QList<PhotoAsset> photos = m_album.assets();
    // Clears the cover a reused row still has from its previous album.
    imageView()->setImage(QImage());
    imageView()->setContentMode(ContentMode::ScaleAspectFill);
    imageView()->setClipsToBounds(true);
    if (!photos.isEmpty()) {
        const PhotoAsset cover = photos.last();
        const QString path = cover.path();
        PhotoLibrary::requestThumbnail(cover, this, [this, path](const QImage& image) {
            const QList<PhotoAsset> now = m_album.assets();
            // A late answer counts only if its path is still that of the current album's last
            // photo; otherwise the row has moved on and the image is dropped.
            if (!now.isEmpty() && now.last().path() == path) {
                imageView()->setImage(image);
                update();
            }
        });
    }
    const double h = Screen::bounds().height();
    const QString name = displayName(m_album);
    const QString text = QStringLiteral("%1 (%2)").arg(name).arg(photos.size());
    AttributedString attributed(text);
    // Sizes scale with the screen height: at 736 the count gets 736 * 54 / 2208 = 18 and the name
    // 20. The whole text is styled first, then the name's range overrides it; in "Trip (12)" that
    // range is 0 to 4.
    attributed.setFont(Fonts::systemFont(h * 54 / 2208));
    attributed.setForegroundColor(QColor(0, 0, 0, 153));
    const int at = int(text.indexOf(name));
    if (at >= 0 && !name.isEmpty()) {
        attributed.setFont(Fonts::systemFont(h * 60 / 2208), at, int(name.size()));
        attributed.setForegroundColor(QColor(Qt::black), at, int(name.size()));
    }
    textLabel()->setAttributedText(attributed);
}

void TOPhotoGroupCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!imageView()->image().isNull())
        return;
    // A cover is a square thumbnail as high as the row, the text 15 after it.
    const QRectF text = Geometry::frame(textLabel());
    const double x = contentView()->height() + 15;
    // The right edge stays and the width shrinks: in a row 62 high, text spanning 15 to 300 moves
    // to 77 and becomes 223 wide. The clamp keeps a narrow row from getting a negative width.
    Geometry::setFrame(textLabel(), QRectF(x, text.y(), std::max(0.0, text.right() - x), text.height()));
}

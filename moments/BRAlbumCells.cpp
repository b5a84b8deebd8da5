#include "moments/BRAlbumCells.h"

#include "app/AppLocalizedString.h"
#include "moments/BRFieldImages.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

namespace {

template <class Cell>
Cell* albumCellFrom(TableView* tableView, const QString& identifier)
{
    if (tableView)
        if (auto* reused = dynamic_cast<Cell*>(tableView->dequeueReusableCell(identifier)))
            return reused;
    return new Cell(identifier);
}

void albumCellBasics(TableViewCell* cell)
{
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(cell, Qt::transparent);
}

}  // namespace

// --- header ------------------------------------------------------------------------------------

BRAlbumHeaderCell::BRAlbumHeaderCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    albumCellBasics(this);
    m_backView = new View(contentView());
    m_backView->setBackgroundColor(Qt::white);
    m_headImageView = new ImageView(m_backView);
    m_headImageView->setObjectName(QStringLiteral("overviewAvatar"));
    m_headImageView->setContentMode(ContentMode::ScaleAspectFill);
    m_headImageView->setClipsToBounds(true);
    Geometry::setBackgroundColor(m_headImageView, QColor(235, 235, 235));
    m_nameLabel = new Label(m_backView);
    m_nameLabel->setObjectName(QStringLiteral("overviewName"));
    m_nameLabel->setFont(Fonts::systemFont(16));
    m_idLabel = new Label(m_backView);
    m_idLabel->setObjectName(QStringLiteral("overviewId"));
    m_idLabel->setFont(Fonts::systemFont(14));
    m_idLabel->setTextColor(Color::grey());
}

BRAlbumHeaderCell* BRAlbumHeaderCell::cellWithTableView(TableView* tableView)
{
    return albumCellFrom<BRAlbumHeaderCell>(tableView, QStringLiteral("BRAlbumHeaderCell"));
}

void BRAlbumHeaderCell::setUserHeadUrl(const QString& url)
{
    m_userHeadUrl = url;
    BRFieldImages::load(m_headImageView, url);
}

void BRAlbumHeaderCell::setUserName(const QString& name)
{
    m_userName = name;
    m_nameLabel->setText(name);
}

void BRAlbumHeaderCell::setUserId(const QString& userId)
{
    m_userId = userId;
    // Without a user record there is no id to show.
    m_idLabel->setText(userId.isEmpty() ? QString() : QStringLiteral("Brisel号: %1").arg(userId));
}

void BRAlbumHeaderCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_backView)
        return;
    const QRectF bounds = Geometry::bounds(this);
    const QRectF back(0, 0, bounds.width(), bounds.height() - 2);
    Geometry::setFrame(m_backView, back);
    const QRectF head(15, (back.height() - 66) / 2, 66, 66);
    Geometry::setFrame(m_headImageView, head);
    Geometry::setFrame(m_nameLabel, QRectF(head.right() + 10, head.y(), 220, 30));
    Geometry::setFrame(m_idLabel, QRectF(head.right() + 10, head.y() + 30, 160, 36));
}

// --- album row ---------------------------------------------------------------------------------

BRAlbumPhotoCell::BRAlbumPhotoCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    albumCellBasics(this);
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    // The white card lies under the whole row, the arrow's part included.
    m_backView = new View(this);
    m_backView->setBackgroundColor(Qt::white);
    m_titleLabel = new Label(AppLocalizedString(QStringLiteral("相册")), m_backView);
    m_titleLabel->setObjectName(QStringLiteral("overviewAlbumTitle"));
    m_titleLabel->setFont(Fonts::systemFont(16));
}

BRAlbumPhotoCell* BRAlbumPhotoCell::cellWithTableView(TableView* tableView)
{
    return albumCellFrom<BRAlbumPhotoCell>(tableView, QStringLiteral("BRAlbumPhotoCell"));
}

void BRAlbumPhotoCell::setImages(const QStringList& addresses)
{
    m_images = addresses;
    BRFieldImages::showThumbnails(m_thumbs, contentView(), addresses, QStringLiteral("overviewThumb"),
                                  [](int i) { return QRectF(120 + 60.0 * i, 14, 44, 44); });
}

QList<ImageView*> BRAlbumPhotoCell::thumbnails() const
{
    return BRFieldImages::shown(m_thumbs);
}

void BRAlbumPhotoCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_backView)
        return;
    Geometry::setFrame(m_backView, Geometry::bounds(this));
    Geometry::setFrame(m_titleLabel, QRectF(15, 14, 66, 16));
    m_backView->lower();
}

// --- other user's row --------------------------------------------------------------------------

BRAlbumOtherCell::BRAlbumOtherCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    albumCellBasics(this);
    m_backView = new View(contentView());
    m_sendButton = new Button(ButtonType::Custom, m_backView);
    m_sendButton->setObjectName(QStringLiteral("overviewSend"));
    m_sendButton->setTitle(QStringLiteral("发消息"));
    m_sendButton->setTitleColor(Qt::white);
    m_sendButton->titleLabel()->setFont(Fonts::systemFont(14));
    Geometry::setBackgroundColor(m_sendButton, QColor(37, 189, 227));
    m_deleteButton = new Button(ButtonType::Custom, m_backView);
    m_deleteButton->setObjectName(QStringLiteral("overviewDelete"));
    m_deleteButton->setTitle(QStringLiteral("删除好友"));
    m_deleteButton->setTitleColor(Qt::white);
    m_deleteButton->titleLabel()->setFont(Fonts::systemFont(14));
    Geometry::setBackgroundColor(m_deleteButton, Qt::red);
}

BRAlbumOtherCell* BRAlbumOtherCell::cellWithTableView(TableView* tableView)
{
    return albumCellFrom<BRAlbumOtherCell>(tableView, QStringLiteral("BRAlbumOtherCell"));
}

void BRAlbumOtherCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_backView || !m_sendButton || !m_deleteButton)
        return;
    const QRectF bounds = Geometry::bounds(this);
    const QRectF back(0, 0, bounds.width(), bounds.height() - 2);
    Geometry::setFrame(m_backView, back);
    Geometry::setFrame(m_sendButton, QRectF(30, 0, back.width() - 60, 36));
    Geometry::setFrame(m_deleteButton, QRectF(30, 52, back.width() - 60, 36));
}

// --- underlined cell ---------------------------------------------------------------------------

TOUserPhotoAlbumTableViewCell::TOUserPhotoAlbumTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    m_underline = new Label(contentView());
    m_underline->setObjectName(QStringLiteral("underline"));
    Geometry::setBackgroundColor(m_underline, QColor(230, 230, 230));
}

void TOUserPhotoAlbumTableViewCell::cellUnderlineHidden(bool hidden)
{
    m_underline->setHidden(hidden);
}

void TOUserPhotoAlbumTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_underline)
        return;
    const QRectF bounds = Geometry::bounds(contentView());
    Geometry::setFrame(m_underline, QRectF(15, bounds.height() - 0.5, bounds.width() - 15, 0.5));
}

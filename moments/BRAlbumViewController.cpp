#include "moments/BRAlbumViewController.h"

#include "app/StringExtension.h"
#include "moments/BRAlbumCells.h"
#include "moments/BRFieldManager.h"
#include "moments/BRFieldMessageModel.h"
#include "moments/BRPhotoListViewController.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"

BRAlbumViewController::BRAlbumViewController(QObject* parent)
    : BaseViewController(parent)
{
}

void BRAlbumViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    getUserInfoWithId(m_userId);
    getThumbAlbumWithId(m_userId);
    customNavigationBar();
    const QRectF bounds = Geometry::bounds(view());
    m_tableView = new TableView(QRectF(0, 0, bounds.width(), bounds.height() - 64), TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("overviewTable"));
    m_tableView->setTableFooterView(new QWidget);
    Geometry::setBackgroundColor(m_tableView, QColor(244, 244, 244));
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
}

void BRAlbumViewController::customNavigationBar()
{
    setTitle(QStringLiteral("详细资料"));
}

void BRAlbumViewController::getUserInfoWithId(const QString& userId)
{
    QPointer<BRAlbumViewController> self(this);
    BRFieldManager::sharedManager().getUserInfoWithDestId(userId, [self](int, const QVariant& data) {
        if (!self)
            return;
        self->m_userInfo = data.toMap();
        if (self->m_tableView)
            self->m_tableView->reloadData();
    });
}

void BRAlbumViewController::getThumbAlbumWithId(const QString& userId)
{
    QPointer<BRAlbumViewController> self(this);
    BRFieldManager::sharedManager().getThumbAlbumWithDestId(userId, [self](int, const QVariant& data) {
        if (!self)
            return;
        // No "album" gives no thumbnails; an empty text one empty address.
        const QVariant album = data.toMap().value(QStringLiteral("album"));
        self->m_thumbAlbum = Values::isMissing(album) ? QStringList() : Values::string(album).split(QLatin1Char(','));
        if (self->m_tableView)
            self->m_tableView->reloadData();
    });
}

int BRAlbumViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return m_userId == StringExtension::acquireUserId() ? 2 : 3;
}

double BRAlbumViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    return indexPath.row == 1 ? 160 : 88;
}

TableViewCell* BRAlbumViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    auto text = [this](const char* key) { return BRFieldMessageModel::textValue(m_userInfo.value(QLatin1String(key))); };
    if (indexPath.row == 0) {
        BRAlbumHeaderCell* cell = BRAlbumHeaderCell::cellWithTableView(tableView);
        cell->setUserHeadUrl(text("headUrl"));
        cell->setUserName(text("name"));
        cell->setUserId(text("id"));
        return cell;
    }
    if (indexPath.row == 1) {
        BRAlbumPhotoCell* cell = BRAlbumPhotoCell::cellWithTableView(tableView);
        cell->setImages(m_thumbAlbum);
        return cell;
    }
    // Its two buttons are shown without an action.
    return BRAlbumOtherCell::cellWithTableView(tableView);
}

void BRAlbumViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.row != 1)
        return;
    auto* album = new BRPhotoListViewController;
    album->setTitle(BRFieldMessageModel::textValue(m_userInfo.value(QStringLiteral("userName"))));
    album->setFriendId(m_userId);
    pushViewController(album);
}

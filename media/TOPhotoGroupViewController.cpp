/*
 * Lists the photo albums in a table and opens the chosen one as a grid. Loading the view builds
 * the table and the bar, then starts an enumeration whose callbacks collect albums in m_photoArray
 * and reload the table once at the end. Row numbers index that array directly, both for the cells
 * and for opening an album. m_listing numbers the enumerations so that an older one cannot add to
 * a newer list.
 */
#include "media/TOPhotoGroupViewController.h"

#include "app/AppLocalizedString.h"
#include "media/TOPhotoGroupCell.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Fonts.h"

TOPhotoGroupViewController::TOPhotoGroupViewController(QObject* parent)
    : ViewController(parent)
{
}

void TOPhotoGroupViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The table has to exist before the next steps: dealWithTableView configures it, and the
    // enumeration started last reloads it.
    m_tableView = new TableView(Geometry::bounds(view()), TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("photoGroupTable"));
    dealWithTableView();
    customNavigationBar();
    acquirePhotoGroupListData();
}

void TOPhotoGroupViewController::dealWithTableView()
{
    Geometry::setBackgroundColor(view(), Color::rgb(241, 240, 246));
    Geometry::setBackgroundColor(m_tableView, Color::rgb(241, 240, 246));
    // A share of the screen height: 736 * 186 / 2208 = 62. The height callback below returns the
    // same value, so the two must be changed together.
    m_tableView->setRowHeight(Screen::bounds().height() * 186 / 2208);
    m_tableView->setSeparatorColor(QColor(0, 0, 0, 26));
    m_tableView->setSeparatorInset(QMarginsF());
    m_tableView->setShowsVerticalScrollIndicator(false);
    auto* footer = new QWidget;
    Geometry::setBackgroundColor(footer, Qt::white);
    m_tableView->setTableFooterView(footer);
    // The identifier must match the one used when dequeuing, where the cell is cast to
    // TOPhotoGroupCell without a check.
    m_tableView->registerCellFactory(QStringLiteral("photoGroupCell"), [] { return new TOPhotoGroupCell; });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

void TOPhotoGroupViewController::customNavigationBar()
{
    setTitle(AppLocalizedString(QStringLiteral("相簿")));
    // An empty, disabled left item together with the hidden back button leaves the cancel item as
    // the bar's one working control.
    auto* left = new BarButtonItem(QString(), BarButtonItem::Style::Plain, {}, this);
    left->setEnabled(false);
    navigationItem()->setLeftBarButtonItem(left);
    navigationItem()->setHidesBackButton(true);
    auto* cancel = new BarButtonItem(AppLocalizedString(QStringLiteral("取消")), BarButtonItem::Style::Plain,
                                     [this](BarButtonItem&) {
                                         // Dismissing goes through the navigation controller when
                                         // there is one, so the whole picker stack closes and not
                                         // just this page.
                                         ViewController* stack = navigationController()
                                             ? static_cast<ViewController*>(navigationController())
                                             : this;
                                         stack->dismissViewController(true);
                                     },
                                     this);
    cancel->setTintColor(Qt::white);
    cancel->setFont(Fonts::systemFont(18));
    navigationItem()->setRightBarButtonItem(cancel);
}

void TOPhotoGroupViewController::acquirePhotoGroupListData()
{
    m_photoArray.clear();
    // Each call takes a new number, which its album callback carries along. If listing 2 starts
    // while 1 is still reporting, albums from 1 no longer match m_listing and are ignored instead
    // of appearing twice.
    const quint64 listing = ++m_listing;
    QPointer<TOPhotoGroupViewController> self(this);
    PhotoLibrary::enumerateGroups(
        [self, listing](const PhotoAlbum& found) {
            if (!self || self->m_listing != listing)
                return;
            // An invalid album marks the end of the enumeration. The table reloads only here, so
            // the rows appear together in their final order.
            if (!found.isValid()) {
                if (self->m_tableView)
                    self->m_tableView->reloadData();
                return;
            }
            PhotoAlbum album = found;
            // Emptiness is judged over all assets, while the row counts photos alone, so an album
            // holding only videos is listed with a count of 0.
            album.setAssetsFilter(PhotoAlbum::Filter::AllAssets);
            if (album.numberOfAssets() == 0)
                return;
            // The camera roll first, the photo stream second (appended when it comes first).
            if (album.type() == PhotoAlbum::kTypeSavedPhotos)
                self->m_photoArray.insert(0, album);
            else if (album.type() == PhotoAlbum::kTypePhotoStream && !self->m_photoArray.isEmpty())
                self->m_photoArray.insert(1, album);
            else
                self->m_photoArray.append(album);
        },
        [self](const QString&) {
            // The guard covers a controller closed before the refusal arrives, which could no
            // longer present the alert.
            if (!self)
                return;
            auto* alert = new AlertController(QString(), AppLocalizedString(QStringLiteral("亲，您暂时没有权限访问相册，请设置一下")));
            alert->addAction(AppLocalizedString(QStringLiteral("确定")), AlertAction::Style::Cancel);
            self->presentViewController(alert, true);
        });
}

int TOPhotoGroupViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_photoArray.size());
}

TableViewCell* TOPhotoGroupViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    auto* cell = static_cast<TOPhotoGroupCell*>(tableView->dequeueReusableCell(QStringLiteral("photoGroupCell"), indexPath));
    // The array is cleared as soon as a new enumeration starts, before the table reloads, so the
    // table may still ask for a row that is gone; it then gets a cell that is not filled.
    if (indexPath.row >= 0 && indexPath.row < m_photoArray.size())
        cell->setAssetsGroup(m_photoArray.at(indexPath.row));
    cell->setSeparatorInset(QMarginsF());
    cell->setLayoutMargins(QMarginsF());
    return cell;
}

double TOPhotoGroupViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return Screen::bounds().height() * 186 / 2208;
}

void TOPhotoGroupViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // Deselected at once, so the row is not still highlighted when the user comes back from the
    // grid.
    tableView->deselectRowAtIndexPath(indexPath, true);
    openAlbumAtRow(indexPath.row);
}

void TOPhotoGroupViewController::openAlbumAtRow(int row)
{
    // Without a navigation controller there is nothing to push the grid on, so the call does
    // nothing, as it does for a row outside the list.
    if (row < 0 || row >= m_photoArray.size() || !navigationController())
        return;
    const PhotoAlbum album = m_photoArray.at(row);
    auto* grid = new TOPhotoListViewController;
    grid->setAssetsGroup(album);
    // The two special albums get localized titles here, whereas displayName returns their fixed
    // names; other albums use displayName's result, the album's own name.
    grid->setTitle(album.type() == PhotoAlbum::kTypeSavedPhotos    ? AppLocalizedString(QStringLiteral("相机胶卷"))
                   : album.type() == PhotoAlbum::kTypePhotoStream ? AppLocalizedString(QStringLiteral("我的照片流"))
                                                                   : TOPhotoGroupCell::displayName(album));
    // The block and the limit are handed over when the grid opens, so calling this controller's
    // setters later does not change a grid already on the stack.
    grid->setSelectPhotoBlock(m_selectPhotoBlock);
    grid->setMaxSelectCount(m_maxSelectCount);
    navigationController()->pushViewController(grid, true);
}

/*
 * Lists the favourites in one table, choosing the kind of row and its height from each item's
 * category. Items come in through setDataSourceArray, and the table callbacks read them from
 * m_dataSourceArray by index. Rows offer a delete swipe, but confirming it leaves the list
 * unchanged.
 */
#include "chatdisplay/TOCollectViewController.h"

#include "app/AppLocalizedString.h"
#include "chatdisplay/TOCollectFileCell.h"
#include "chatdisplay/TOCollectPhotoCell.h"
#include "chatdisplay/TOCollectTextCell.h"
#include "platform/ui/kernel/Geometry.h"

TOCollectViewController::TOCollectViewController(QObject* parent) : BaseViewController(parent) {}

void TOCollectViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Made before the steps below because dealWithTableView uses the table without checking for
    // it.
    m_tableView = new TableView(QRectF(QPointF(), Geometry::frame(view()).size()), TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("collectTable"));
    customNavigationBar();
    acquireCollectList();
    dealWithTableView();
}

void TOCollectViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // The check covers a layout pass that comes before viewDidLoad has made the table.
    if (m_tableView)
        Geometry::setFrame(m_tableView, QRectF(QPointF(), Geometry::frame(view()).size()));
}

void TOCollectViewController::customNavigationBar()
{
    setTitle(AppLocalizedString(QStringLiteral("收藏")));
}

void TOCollectViewController::dealWithTableView()
{
    Geometry::setBackgroundColor(m_tableView, QColor(235, 235, 235));
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    m_tableView->setShowsVerticalScrollIndicator(false);
    // An empty footer: no separators below the last row, nothing drawn.
    auto* footer = new QWidget;
    Geometry::setFrame(footer, QRectF(0, 0, Geometry::bounds(m_tableView).width(), 0));
    Geometry::setBackgroundColor(footer, Qt::white);
    m_tableView->setTableFooterView(footer);
}

void TOCollectViewController::setDataSourceArray(const QList<TOCollectModel>& items)
{
    m_dataSourceArray = items;
    // Items may be handed over before the view has loaded; they are then just kept for the table
    // to read later.
    if (m_tableView)
        m_tableView->reloadData();
}

// The heights have to fit the fixed frames of the cells: the file box ends at 106 in 120, the
// photo at 150 in 160 and the text at 68 in 76. The categories tested here must match those that
// choose the cell below.
double TOCollectViewController::rowHeightFor(const QString& category)
{
    if (category == QLatin1String("4"))
        return 120;
    if (category == QLatin1String("2"))
        return 160;
    return 76;
}

int TOCollectViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_dataSourceArray.size());
}

TableViewCell* TOCollectViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // An index outside the list gives an empty item instead of failing, and its empty category
    // makes it a text row.
    const TOCollectModel item = m_dataSourceArray.value(indexPath.row);
    TOCollectCell* cell = nullptr;
    if (item.category == QLatin1String("4")) {
        // The identifier has to equal the default one in the cell's constructor, or finished rows
        // would not be found again for reuse. The same holds for the other two kinds.
        cell = dynamic_cast<TOCollectCell*>(tableView->dequeueReusableCell(QStringLiteral("collectFileCell")));
        if (!cell)
            cell = new TOCollectFileCell;
    } else if (item.category == QLatin1String("2")) {
        cell = dynamic_cast<TOCollectCell*>(tableView->dequeueReusableCell(QStringLiteral("collectPhotoCell")));
        if (!cell)
            cell = new TOCollectPhotoCell;
    } else {
        cell = dynamic_cast<TOCollectCell*>(tableView->dequeueReusableCell(QStringLiteral("collectTextCell")));
        if (!cell)
            cell = new TOCollectTextCell;
    }
    // Runs for new and reused cells alike, so a reused one takes on the new item's content.
    cell->setCollect(item);
    return cell;
}

double TOCollectViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    return rowHeightFor(m_dataSourceArray.value(indexPath.row).category);
}

// Every row is editable, which together with the Delete style below is what offers the swipe.
bool TOCollectViewController::tableViewCanEditRowAtIndexPath(TableView*, const IndexPath&)
{
    return true;
}

TableViewCellEditingStyle TOCollectViewController::tableViewEditingStyleForRowAtIndexPath(TableView*, const IndexPath&)
{
    return TableViewCellEditingStyle::Delete;
}

QString TOCollectViewController::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView*, const IndexPath&)
{
    return AppLocalizedString(QStringLiteral("删除"));
}

void TOCollectViewController::tableViewCommitEditingStyle(TableView* tableView, TableViewCellEditingStyle editingStyle,
                                                          const IndexPath& indexPath)
{
    // Nothing keeps favourites to delete them from: the swipe closes and the item stays.
    if (editingStyle == TableViewCellEditingStyle::Delete)
        tableView->setEditing(false, true);
}

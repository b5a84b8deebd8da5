/*
 * Lists two options of which one can carry a tick. viewDidLoad builds the bar button and the table
 * and connects this object as data source and delegate. A tap swaps the pictures directly in the
 * existing cells and records the row in m_chosen, without a reload. Building a cell again resets
 * its picture, so m_chosen is cleared along with it to keep tickedRow() in step with what shows.
 */
#include "profile/TOSendMessageViewController.h"

#include "app/AppLocalizedString.h"
#include "profile/TOSendMessageTableViewCell.h"

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/Label.h"

TOSendMessageViewController::TOSendMessageViewController(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("whoMaySendScreen"));
}

void TOSendMessageViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("谁可以给我发消息")));
    Geometry::setBackgroundColor(view(), QColor(235, 235, 235));
    // The empty braces stand for the action, so the button is made without one.
    auto* confirm = new BarButtonItem(AppLocalizedString(QStringLiteral("确定")), BarButtonItem::Style::Plain, {},
                                      navigationItem());
    confirm->setTintColor(QColor(64, 194, 46));
    navigationItem()->setRightBarButtonItem(confirm);
    m_tableView = new TableView(Geometry::bounds(view()), TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("whoMaySendTable"));
    Geometry::setBackgroundColor(m_tableView, QColor(235, 235, 235));
    m_tableView->setRowHeight(44);
    auto* footer = new View(QRectF(0, 0, Screen::kWidth, 1));
    Geometry::setBackgroundColor(footer, QColor(235, 235, 235));
    m_tableView->setTableFooterView(footer);
    m_tableView->registerCellFactory(QStringLiteral("cell"), [] { return new TOSendMessageTableViewCell; });
    // Set after the row height, footer and factory, so that the table has them before it can ask
    // for rows.
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

int TOSendMessageViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    // The loop in tableViewDidSelectRowAtIndexPath uses the same 2; a further row must be added
    // there too, or its tick would not be updated.
    return 2;
}

double TOSendMessageViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 10;
}

TableViewCell* TOSendMessageViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                          const IndexPath& indexPath)
{
    auto* cell = qobject_cast<TOSendMessageTableViewCell*>(tableView->dequeueReusableCell(QStringLiteral("cell")));
    if (!cell)
        cell = new TOSendMessageTableViewCell;
    cell->nameLable()->setText(AppLocalizedString(indexPath.row == 0 ? QStringLiteral("联系人及企业同事")
                                                                     : QStringLiteral("所有人")));
    // A redrawn row shows no tick.
    cell->selectedImageview()->setImage(Images::named(QStringLiteral("未选中")));
    // If row 1 is ticked and then rebuilt, m_chosen goes from 1 to -1; rebuilding row 0 leaves it
    // at 1.
    if (m_chosen == indexPath.row)
        m_chosen = -1;
    return cell;
}

void TOSendMessageViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell,
                                                                           const IndexPath&)
{
    // Done just before display and for whatever cell comes, so new and reused rows get the same
    // 10-point left inset.
    cell->setSeparatorInset(QMarginsF(10, 0, 0, 0));
    cell->setLayoutMargins(QMarginsF(10, 0, 0, 0));
}

void TOSendMessageViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // Visits both rows so that the old tick goes as the new one appears: a tap on row 1 gives row
    // 0 the unticked picture and row 1 the ticked one. Tapping the ticked row again leaves it
    // ticked.
    for (int row = 0; row < 2; ++row) {
        auto* cell = qobject_cast<TOSendMessageTableViewCell*>(tableView->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
        // The table may have no cell for a row at the moment; such a row is skipped.
        if (cell)
            cell->selectedImageview()->setImage(
                Images::named(row == indexPath.row ? QStringLiteral("选中") : QStringLiteral("未选中")));
    }
    m_chosen = indexPath.row;
}

int TOSendMessageViewController::tickedRow() const
{
    return m_chosen;
}

/*
 * Fills a plain table the size of the view with three fixed switch rows and serves as both its
 * data source and its delegate. viewDidLoad builds the table, gives it a cell factory and a
 * footer, and connects itself last; from then on the table asks back for counts, heights and
 * cells. No reminder state is kept here, so a switch position lives just in its cell.
 */
#include "profile/TOPhoneNoticeViewController.h"

#include "app/AppLocalizedString.h"

#include "platform/ui/controls/Switch.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/Label.h"

#include <algorithm>

TOPhoneNoticeViewController::TOPhoneNoticeViewController(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("phoneNoticeScreen"));
}

void TOPhoneNoticeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("手机通知")));
    const QRectF bounds = Geometry::bounds(view());
    m_mainTableView = new TableView(QRectF(0, 0, bounds.width(), bounds.height()), TableViewStyle::Plain, view());
    m_mainTableView->setObjectName(QStringLiteral("phoneNoticeTable"));
    Geometry::setBackgroundColor(m_mainTableView, QColor(235, 235, 235));
    // The key has to match the one dequeued in tableViewCellForRowAtIndexPath, so that the table
    // can build this cell type itself.
    m_mainTableView->registerCellFactory(QStringLiteral("cell"), [] { return new TOChatFileTableViewCell; });
    auto* footer = new View(QRectF(0, 0, bounds.width(), 1));
    Geometry::setBackgroundColor(footer, QColor(235, 235, 235));
    m_mainTableView->setTableFooterView(footer);
    // Connected after the factory and the footer are in place, so a table that starts asking at
    // once finds them ready.
    m_mainTableView->setDataSource(this);
    m_mainTableView->setDelegate(this);
}

int TOPhoneNoticeViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    // Has to agree with the titles array below: with 4 here, row 3 would be clamped to index 2 and
    // repeat the third title.
    return 3;
}

double TOPhoneNoticeViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 44;
}

double TOPhoneNoticeViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 10;
}

TableViewCell* TOPhoneNoticeViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                          const IndexPath& indexPath)
{
    auto* cell = qobject_cast<TOChatFileTableViewCell*>(tableView->dequeueReusableCell(QStringLiteral("cell")));
    // A null result, which the cast also gives for a cell of another type, is replaced by a new
    // cell, so the code below can use the pointer unchecked.
    if (!cell)
        cell = new TOChatFileTableViewCell;
    cell->setDelegate(this);
    static const char* const titles[] = {"任务提醒", "公告提醒", "审批提醒"};
    cell->leftLable()->setText(AppLocalizedString(QString::fromUtf8(titles[std::clamp(indexPath.row, 0, 2)])));
    cell->departmentLable()->setHidden(true);
    if (indexPath.row < 2)
        cell->switchBtn()->setOn(false);
    cell->setSeparatorInset(QMarginsF(10, 0, 0, 0));
    cell->setLayoutMargins(QMarginsF(10, 0, 0, 0));
    return cell;
}

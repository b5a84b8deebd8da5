#include "redpackets/TORedPacketRecordViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "redpackets/TORedPacketRecordTableViewCell.h"

namespace {

const QString kRecordCellId = QStringLiteral("TORedPacketRecordTableViewCell");

}  // namespace

TORedPacketRecordViewController::TORedPacketRecordViewController(QObject* parent) : BaseTableViewController(parent)
{
    setRowInset(10);
}

void TORedPacketRecordViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    creatTableViewHeaderView();
    setNavigationBarTintColor(QColor(213, 80, 71));
}

void TORedPacketRecordViewController::creatTableViewHeaderView()
{
    if (!tableView())
        return;
    m_header = new TORedPacketRecordHeaderView;
    Geometry::setFrame(m_header, QRectF(0, 0, Geometry::bounds(view()).width(), 314));
    if (m_recordType == 1) {
        setTitle(AppLocalizedString(QStringLiteral("我收到的红包")));
        m_header->creatRedPacketRecordHeaderView();
    } else {
        setTitle(AppLocalizedString(QStringLiteral("我发出的红包")));
    }
    tableView()->setTableHeaderView(m_header);
}

int TORedPacketRecordViewController::numberOfSectionsInTableView(TableView*)
{
    return 3;
}

int TORedPacketRecordViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 1;
}

TableViewCell* TORedPacketRecordViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath&)
{
    auto* cell = dynamic_cast<TORedPacketRecordTableViewCell*>(tableView->dequeueReusableCell(kRecordCellId));
    return cell ? cell : new TORedPacketRecordTableViewCell;
}

double TORedPacketRecordViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

double TORedPacketRecordViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 1;
}


#include "redpackets/TORedPacketRecordViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"

TORedPacketRecordViewController::TORedPacketRecordViewController(QObject* parent) : BaseTableViewController(parent) {}

void TORedPacketRecordViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    creatTableViewHeaderView();
    setNavigationBarTintColor(QColor(213, 80, 71));
}

void TORedPacketRecordViewController::creatTableViewHeaderView()
{
    if (m_header || !tableView())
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
    return 1;
}

int TORedPacketRecordViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 0;
}

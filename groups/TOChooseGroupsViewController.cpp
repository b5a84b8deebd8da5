#include "groups/TOChooseGroupsViewController.h"

#include "app/AppLocalizedString.h"
#include "groups/TOGroupModel.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"
#include "redpackets/TOSendGroupRedPacketViewController.h"
#include "storage/TOSQDBGroupDataModel.h"

TOChooseGroupsViewController::TOChooseGroupsViewController(QObject* parent)
    : BaseTableViewController(parent)
{
}

void TOChooseGroupsViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("选择一个群")));
    for (const auto& group : TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBase())
        if (group)
            m_groups << group;
    tableView()->reloadData();
}

void TOChooseGroupsViewController::chooseGroup(const std::shared_ptr<TOGroupModel>& group)
{
    if (!group || m_viewTag != QStringLiteral("红包"))
        return;
    auto* packet = new TOSendGroupRedPacketViewController;
    packet->setPreaToId(group->groupId);
    packet->setPushVC(true);
    pushViewController(packet);
}

int TOChooseGroupsViewController::numberOfSectionsInTableView(TableView*)
{
    return 1;
}

int TOChooseGroupsViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_groups.size());
}

TableViewCell* TOChooseGroupsViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                           const IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("TOGroupTableViewCell");
    TableViewCell* cell = tableView->dequeueReusableCell(identifier);
    if (!cell)
        cell = new TableViewCell(TableViewCellStyle::Default, identifier);
    cell->setLayoutMargins(QMarginsF(15, 0, 0, 0));
    const auto group = m_groups.value(indexPath.row);
    if (group)
        cell->textLabel()->setText(group->markName.isEmpty() ? group->name : group->markName);
    return cell;
}

double TOChooseGroupsViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

void TOChooseGroupsViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    chooseGroup(m_groups.value(indexPath.row));
}

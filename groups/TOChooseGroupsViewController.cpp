#include "groups/TOChooseGroupsViewController.h"

#include "app/AppLocalizedString.h"
#include "chat/TOGroupChatViewController.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "groups/GroupChatOpening.h"
#include "groups/TOCompanyGroupChatFooterView.h"
#include "groups/TOGroupMemberCell.h"
#include "groups/TOGroupModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Screen.h"
#include "redpackets/TOSendGroupRedPacketViewController.h"
#include "storage/TOSQDBGroupDataModel.h"

namespace {
const QString kChooseGroupCellId = QStringLiteral("groupMemberCell");
}

TOChooseGroupsViewController::TOChooseGroupsViewController(QObject* parent) : BaseTableViewController(parent) {}

void TOChooseGroupsViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("选择一个群")));
    tableView()->setObjectName(QStringLiteral("chooseGroupsTable"));
    createTableView();
    loadGroupDataFromSQDB();
}

void TOChooseGroupsViewController::createTableView()
{
    createTableFooterView();
    tableView()->registerCellFactory(kChooseGroupCellId, [] { return new TOGroupMemberCell(kChooseGroupCellId); });
}

void TOChooseGroupsViewController::createTableFooterView()
{
    m_footer = new TOCompanyGroupChatFooterView(QRectF(0, 0, Screen::bounds().width(), 60));
    tableView()->setTableFooterView(m_footer);
}

void TOChooseGroupsViewController::loadGroupDataFromSQDB()
{
    auto& store = TOSQDBGroupDataModel::sharedInstance();
    m_groups = store.queryDataFromDataBase();
    if (m_footer)
        m_footer->creatFooterViewWithCount(m_groups.size());
    for (const auto& group : std::as_const(m_groups))
        getGrounInfoWith(group->groupId);
    tableView()->reloadData();
    QPointer<TOChooseGroupsViewController> self(this);
    Dispatch::asyncMain([self] {
        if (self && self->tableView())
            self->tableView()->reloadData();
    });
}

void TOChooseGroupsViewController::getGrounInfoWith(const QString& groupId)
{
    QPointer<TOChooseGroupsViewController> self(this);
    fetchMissingMembers(groupId, [self] {
        if (self && self->tableView())
            self->tableView()->reloadData();
    });
}

void TOChooseGroupsViewController::fetchMissingMembers(const QString& groupId, std::function<void()> stored)
{
    auto& store = TOSQDBGroupDataModel::sharedInstance();
    if (store.hasGroupMembersWithGroupId(groupId))
        return;
    TOContactsManager::queryGroupMemberWithGroupId(groupId, [groupId, stored = std::move(stored),
                                                             mark = store.removalMark(groupId)](int, const QVariant& data) {
        // Whatever the code, the members delivered are stored, unless the group was removed meanwhile.
        auto& groups = TOSQDBGroupDataModel::sharedInstance();
        const QVariantList members = groups.removedSince(mark) ? QVariantList() : data.toList();
        if (!members.isEmpty())
            groups.initGroupMemberTabel(groupId);
        for (const QVariant& entry : members) {
            if (entry.typeId() != QMetaType::QVariantMap)
                continue;
            const auto member = TOContactsModel::initWithGroupMemberDic(entry.toMap());
            if (!member)
                continue;
            groups.upDataToGroupMemberDataBaseWithContactModel(*member, groupId);
        }
        if (stored)
            stored();
    });
}

int TOChooseGroupsViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_groups.size());
}

TableViewCell* TOChooseGroupsViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                           const IndexPath& indexPath)
{
    return groupRowCell(tableView, kChooseGroupCellId, m_groups.value(indexPath.row));
}

TableViewCell* TOChooseGroupsViewController::groupRowCell(TableView* tableView, const QString& identifier,
                                                          const std::shared_ptr<TOGroupModel>& group)
{
    auto* cell = dynamic_cast<TOGroupMemberCell*>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new TOGroupMemberCell(identifier);
    cell->setGroupWithStoredMembers(group);
    return cell;
}

double TOChooseGroupsViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

void TOChooseGroupsViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const auto group = m_groups.value(indexPath.row);
    if (!group)
        return;
    if (m_viewTag == QStringLiteral("红包")) {
        auto* packet = new TOSendGroupRedPacketViewController;
        packet->setPreaToId(group->groupId);
        packet->setPushVC(true);
        pushViewController(packet);
    } else if (m_viewTag == QStringLiteral("Chat")) {
        TOGroupChatViewController* chat = GroupChatOpening::chatForGroup(group);
        chat->setHidesBottomBarWhenPushed(true);
        if (navigationController())
            navigationController()->pushViewController(chat, true);
        else
            delete chat;
    }
}

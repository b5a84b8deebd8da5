#include "groups/TOCompanyGroupChatViewController.h"

#include "app/AppLocalizedString.h"
#include "app/RCDNavigationViewController.h"
#include "app/BRDevice.h"
#include "chat/TOGroupChatViewController.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "groups/GroupChatOpening.h"
#include "groups/TOCompanyGroupChatFooterView.h"
#include "groups/TOCreatGroupViewController.h"
#include "groups/TOGroupMemberCell.h"
#include "groups/TOGroupModel.h"
#include "groups/TOSearchGroupViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "storage/TOSQDBGroupDataModel.h"

namespace {
const QString kMyGroupsCellId = QStringLiteral("groupMemberCell");
}

TOCompanyGroupChatViewController::TOCompanyGroupChatViewController(QObject* parent) : ViewController(parent) {}

void TOCompanyGroupChatViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("群聊")));
    Geometry::setBackgroundColor(view(), Qt::white);
    auto* create = new BarButtonItem(Images::named(QStringLiteral("message_add")), BarButtonItem::Style::Plain,
                                     [this](BarButtonItem&) { onCreateGroupClick(); });
    create->setObjectName(QStringLiteral("myGroupsCreate"));
    auto* search = new BarButtonItem(Images::named(QStringLiteral("btn_search_white")), BarButtonItem::Style::Plain,
                                     [this](BarButtonItem&) { onSearchFriendClick(); });
    search->setObjectName(QStringLiteral("myGroupsSearch"));
    navigationItem()->setRightBarButtonItems({create, search});

    const double width = Screen::bounds().width();
    const double height = Screen::bounds().height() - BRDevice::currentDevice().statusBarHeight() - 44;
    m_tableView = new TableView(TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("myGroupsTable"));
    Geometry::setFrame(m_tableView, QRectF(0, 0, width, height));
    m_tableView->setRowHeight(60);
    m_tableView->setEstimatedRowHeight(70);
    m_tableView->registerCellFactory(kMyGroupsCellId, [] { return new TOGroupMemberCell(kMyGroupsCellId); });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_footer = new TOCompanyGroupChatFooterView(QRectF(0, 0, width, 60));
    m_tableView->setTableFooterView(m_footer);

    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("NOTIFICATION_REFRESH_GROUPS"), [this](const Notification&) {
        loadGroupDataFromSQDB();
    });
    center.addObserver(this, QStringLiteral("NOTIFICATION_REFRESH_QUITGROUPS"), [this](const Notification&) {
        loadGroupDataFromSQDB();
    });
    loadGroupDataFromSQDB();
}

void TOCompanyGroupChatViewController::loadGroupDataFromSQDB()
{
    m_dataArray = TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBase();
    // The footer counts the listed groups (the list is the only one that knows them).
    if (m_footer)
        m_footer->creatFooterViewWithCount(m_dataArray.size());
    for (const auto& group : std::as_const(m_dataArray))
        getGrounInfoWith(group->groupId);
    QPointer<TOCompanyGroupChatViewController> self(this);
    Dispatch::asyncMain([self] {
        if (self && self->m_tableView)
            self->m_tableView->reloadData();
    });
}

void TOCompanyGroupChatViewController::getGrounInfoWith(const QString& groupId)
{
    if (TOSQDBGroupDataModel::sharedInstance().hasGroupMembersWithGroupId(groupId))
        return;
    QPointer<TOCompanyGroupChatViewController> self(this);
    const auto mark = TOSQDBGroupDataModel::sharedInstance().removalMark(groupId);
    TOContactsManager::queryGroupMemberWithGroupId(groupId, [self, groupId, mark](int, const QVariant& data) {
        // Whatever the code, the members delivered are written, also after the screen is gone, unless
        // the group was removed meanwhile.
        auto& groups = TOSQDBGroupDataModel::sharedInstance();
        const QVariantList members = groups.removedSince(mark) ? QVariantList() : data.toList();
        if (!members.isEmpty())
            groups.initGroupMemberTabel(groupId);
        for (const QVariant& entry : members) {
            if (entry.typeId() != QMetaType::QVariantMap)
                continue;
            if (const auto member = TOContactsModel::initWithGroupMemberDic(entry.toMap()))
                groups.upDataToGroupMemberDataBaseWithContactModel(*member, groupId);
        }
        if (self && self->m_tableView)
            self->m_tableView->reloadData();
    });
}

void TOCompanyGroupChatViewController::onCreateGroupClick()
{
    auto* create = new TOCreatGroupViewController;
    create->setTitle(AppLocalizedString(QStringLiteral("创建群组")));
    create->setHidesBottomBarWhenPushed(true);
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(create, true);
    else
        delete create;
}

void TOCompanyGroupChatViewController::onSearchFriendClick()
{
    auto* navigation = new RCDNavigationViewController(new TOSearchGroupViewController);
    presentViewController(navigation, true);
}

int TOCompanyGroupChatViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_dataArray.size());
}

TableViewCell* TOCompanyGroupChatViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                               const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOGroupMemberCell*>(tableView->dequeueReusableCell(kMyGroupsCellId));
    if (!cell)
        cell = new TOGroupMemberCell(kMyGroupsCellId);
    cell->setGroupWithStoredMembers(m_dataArray.value(indexPath.row));
    return cell;
}

double TOCompanyGroupChatViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

void TOCompanyGroupChatViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView,
                                                                        const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    TOGroupChatViewController* chat = GroupChatOpening::chatForGroup(m_dataArray.value(indexPath.row));
    if (!chat)
        return;
    chat->setHidesBottomBarWhenPushed(true);
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(chat, true);
    else
        delete chat;
}

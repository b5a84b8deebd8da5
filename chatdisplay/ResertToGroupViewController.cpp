/*
 * Lists the stored groups, lets the user pick one, and forwards the held picture or sticker to it.
 * Stored groups are shown at once, and the table reloads as fetched members arrive or a group
 * notification comes in. A search fills a second list, and a shared flag decides which of the two
 * the table reads. A tap opens a popup whose confirmation checks the content, sets up the engine
 * and the chat, pushes the chat and then sends. The message, image and sticker must be set before
 * that confirmation.
 */
#include "chatdisplay/ResertToGroupViewController.h"

#include "app/AppLocalizedString.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOShowLoding.h"
#include "chat/TOGroupChatViewController.h"
#include "chatdisplay/ForwardSending.h"
#include "chatdisplay/RevertEmjoView.h"
#include "contacts/TOGroupMembersTableViewCell.h"
#include "groups/TOChooseGroupsViewController.h"
#include "groups/TOCompanyGroupChatFooterView.h"
#include "groups/TOCreatGroupViewController.h"
#include "groups/TOGroupMemberCell.h"
#include "groups/TOGroupModel.h"
#include "groups/TOSearchGroupViewController.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "storage/TOSQDBGroupDataModel.h"

namespace {
// Each cell class has its own reuse id, so group rows and search rows are not mixed when cells are
// reused.
const QString kResertGroupRowId = QStringLiteral("groupMemberName");
const QString kResertSearchRowId = QStringLiteral("cell");
}  // namespace

ResertToGroupViewController::ResertToGroupViewController(QObject* parent) : BaseTableViewController(parent) {}

ResertToGroupViewController::~ResertToGroupViewController()
{
    // The observers registered in viewDidLoad() capture a bare this, so they must be gone before
    // the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

TOMessageContentButton* ResertToGroupViewController::contentButton() const
{
    return m_contentButton;
}

void ResertToGroupViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(QStringLiteral("转发到群组"));
    Geometry::setBackgroundColor(view(), QColor(242, 242, 242));
    tableView()->setObjectName(QStringLiteral("resertGroupTable"));
    createTableView();
    loadGroupDataFromSQDB();
    auto& center = NotificationCenter::defaultCenter();
    // Either notification reads the groups from the store again, which also asks for the members
    // of groups that are new.
    for (const char* name : {"NOTIFICATION_REFRESH_GROUPS", "NOTIFICATION_REFRESH_QUITGROUPS"})
        center.addObserver(this, QString::fromLatin1(name), [this](const Notification&) { loadGroupDataFromSQDB(); });
    tableView()->registerCellFactory(kResertGroupRowId, [] { return new TOGroupMemberCell(kResertGroupRowId); });
}

void ResertToGroupViewController::createTableView()
{
    // The footer's text is not set here, so it shows only its line.
    m_companyGroupChatFooterView = new TOCompanyGroupChatFooterView(QRectF(0, 0, Screen::kWidth, 60));
    tableView()->setTableFooterView(m_companyGroupChatFooterView);
    tableView()->registerCellFactory(kResertSearchRowId, [] { return new TOGroupMembersTableViewCell(kResertSearchRowId); });
}

void ResertToGroupViewController::loadGroupDataFromSQDB()
{
    m_groups = TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBase();
    for (const auto& group : std::as_const(m_groups))
        if (group)
            getGrounInfoWith(group->groupId);
    // This reload shows the groups without waiting for members; each finished fetch reloads the
    // table again.
    tableView()->reloadData();
}

void ResertToGroupViewController::getGrounInfoWith(const QString& groupId)
{
    // The fetch may finish after this screen has been closed, and the callback then finds a null
    // pointer and does nothing.
    QPointer<ResertToGroupViewController> self(this);
    TOChooseGroupsViewController::fetchMissingMembers(groupId, [self] {
        if (self && self->tableView())
            self->tableView()->reloadData();
    });
}

void ResertToGroupViewController::updateSearchResultsForSearchText(const QString& text)
{
    m_searchDataArray.clear();
    for (const auto& group : std::as_const(m_groups))
        if (group && (text.isEmpty() || group->name.contains(text)))
            m_searchDataArray.append(group);
    // Set even for an empty text, so from here on the table reads the search list, which then
    // holds all the groups.
    isSearch = true;
    tableView()->reloadData();
}

void ResertToGroupViewController::onCreateGroupClick()
{
    auto* create = new TOCreatGroupViewController;
    create->setTitle(AppLocalizedString(QStringLiteral("创建群组")));
    create->setHidesBottomBarWhenPushed(true);
    if (navigationController())
        navigationController()->pushViewController(create, true);
    else
        delete create;
}

void ResertToGroupViewController::onSearchFriendClick()
{
    auto* search = new TOSearchGroupViewController;
    presentViewController(new RCDNavigationViewController(search), true);
}

std::shared_ptr<TOGroupModel> ResertToGroupViewController::groupAt(int row) const
{
    // A row outside the list gives null instead of failing, which callers must check. The choice
    // of list has to match the one in the row count, or a tap would pick a different group than
    // the row shows.
    return (isSearch ? m_searchDataArray : m_groups).value(row);
}

int ResertToGroupViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int((isSearch ? m_searchDataArray : m_groups).size());
}

TableViewCell* ResertToGroupViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    const auto group = groupAt(indexPath.row);
    // Search results use their own cell class; the full list uses the row shared with the group
    // chooser.
    if (isSearch && !m_searchDataArray.isEmpty()) {
        auto* cell = dynamic_cast<TOGroupMembersTableViewCell*>(tableView->dequeueReusableCell(kResertSearchRowId));
        if (!cell)
            cell = new TOGroupMembersTableViewCell(kResertSearchRowId);
        cell->setGroup(group);
        return cell;
    }
    return TOChooseGroupsViewController::groupRowCell(tableView, kResertGroupRowId, group);
}

double ResertToGroupViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

void ResertToGroupViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    Window* window = Window::keyWindow();
    const auto group = groupAt(indexPath.row);
    if (!window || !group)
        return;
    auto* popup = new RevertEmjoView(window->bounds(), window);
    popup->setEjmoImage(m_revertImage);
    Responder::endEditing(view(), true);
    QPointer<ResertToGroupViewController> self(this);
    // The group is held by value, so the choice stays valid if the table reloads while the popup
    // is open. The screen is held weakly, as it may be gone by the time of the confirmation.
    popup->sendEjomblock = [self, group] {
        if (self)
            self->confirmGroup(group);
    };
    popup->show();
    popup->raise();
}

void ResertToGroupViewController::confirmGroup(const std::shared_ptr<TOGroupModel>& group)
{
    if (!group || !m_message)
        return;
    const qint64 type = Values::integerValue(m_message->messageType);
    // Checked before anything is created, so a refused forward leaves no engine or chat behind and
    // only shows the failure text.
    if (!ForwardSending::canForward(type, m_revertImage, m_emoji)) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("发送失败")));
        return;
    }
    // Kept in a member because creatMessageFrameModelWithModel() sends through it; a further
    // confirmation replaces it with the engine of the newly chosen group.
    m_chatMessageManager = TOChatMessageManager::initWithConversationKey(group->groupId, QStringLiteral("2"));
    auto* chat = new TOGroupChatViewController;
    chat->setFromType(2);
    chat->setDestId(group->groupId.toLongLong());
    chat->setGroupName(group->name);
    chat->setGroupModel(group);
    chat->setPreSession(ForwardSending::sessionRow(QStringLiteral("2"), group->groupId, group->name, group->headUrl));
    chat->setHidesBottomBarWhenPushed(true);
    m_groupChatViewController = chat;
    m_groupId = group->groupId;
    // Nothing is sent without a place to show the chat. Deleting it also clears
    // m_groupChatViewController, which tracks the object.
    if (!navigationController()) {
        delete chat;
        return;
    }
    // The push comes before the send, so that the forwarded message appears in a chat that is
    // already open.
    navigationController()->pushViewController(chat, true);
    // A decoded picture is already upright.
    (void)creatMessageFrameModelWithModel(ForwardSending::contentFor(type, m_revertImage, m_emoji), 0, type);
}

std::shared_ptr<TOMessageModel> ResertToGroupViewController::creatMessageFrameModelWithModel(const QVariant& content, qint64,
                                                                                             qint64 messageType)
{
    // There is no engine until confirmGroup() has got past its checks, so an earlier call returns
    // null and sends nothing.
    if (!m_chatMessageManager)
        return nullptr;
    if (m_groupChatViewController)
        (void)m_groupChatViewController->view();
    // The prefix is the type "2" followed by "00000", as in sessionRow(), so group "77" is looked
    // up as "20000077". Passing the group id as the last argument makes send() use the user's own
    // name in that group.
    return ForwardSending::send(*m_chatMessageManager, m_groupChatViewController, QStringLiteral("200000") + m_groupId,
                                content, messageType, m_groupId);
}

/*
 * Builds a two-row settings table for one friend and carries out what its rows and footer button
 * ask for. The remark row pushes an editor whose answer comes back through a callback, the star
 * row changes a local flag and reports it through a block, and the footer button starts a deletion
 * on the server. The deletion's reply updates the local stores, then raises an alert whose second
 * button can replace the window's root screen. The user id has to be set before a tap on the
 * remark row or the delete button, since both read it at that moment.
 */
#include "contacts/TODetailInfoSetViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOTabBarController.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TONoteViewController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"
#include "storage/TOSQDBAddFriendRequestDataModel.h"
#include "storage/TOSQDBContactsDataModel.h"

namespace {
const QString kInfoSetGroupCellId = QStringLiteral("groupCell");
const QString kInfoSetChatCellId = QStringLiteral("chatCell");
// The switch row sits 10 points below the place the table gives it.
constexpr double kSwitchRowShift = 10;
}  // namespace

TODetailInfoSetViewController::TODetailInfoSetViewController(QObject* parent) : BaseTableViewController(parent) {}

void TODetailInfoSetViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("资料设置")));
    openUrl();
    creatWithTableViewStyle(TableViewStyle::Grouped);
    TableView* table = tableView();
    table->setObjectName(QStringLiteral("detailInfoSetTable"));
    m_detailInfoSetFooterView = new TODetailInfoSetFooterView(QRectF(0, 15, Geometry::bounds(view()).width(), 70));
    // Tall enough to show the whole button (y 15, 40 high): the kit clips a view's children.
    m_detailInfoSetFooterView->setDelegate(this);
    table->setTableFooterView(m_detailInfoSetFooterView);
    table->registerCellFactory(kInfoSetGroupCellId, [] { return new TOGroupTableViewCell(kInfoSetGroupCellId); });
    table->registerCellFactory(kInfoSetChatCellId, [] { return new TOChatFileTableViewCell(kInfoSetChatCellId); });
}

int TODetailInfoSetViewController::numberOfSectionsInTableView(TableView*)
{
    return 2;
}

int TODetailInfoSetViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 1;
}

TableViewCell* TODetailInfoSetViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                              const IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto* cell = dynamic_cast<TOGroupTableViewCell*>(tableView->dequeueReusableCell(kInfoSetGroupCellId));
        // The cast gives null both when no cell was handed back and when it is of another type; a
        // fresh cell covers both cases.
        if (!cell)
            cell = new TOGroupTableViewCell(kInfoSetGroupCellId);
        // Kept so that a tap on the row can read the text shown and the editor's answer can be
        // written into it. The QPointer turns null if the cell is destroyed.
        m_groupTableViewCell = cell;
        cell->nameLable()->setText(AppLocalizedString(QStringLiteral("设置备注")));
        // Once the editor has answered, the row keeps its text.
        if (cell->groupName()->text().isEmpty())
            cell->groupName()->setText(m_mark_name.isEmpty() ? AppLocalizedString(QStringLiteral("未备注")) : m_mark_name);
        return cell;
    }
    auto* cell = dynamic_cast<TOChatFileTableViewCell*>(tableView->dequeueReusableCell(kInfoSetChatCellId));
    if (!cell)
        cell = new TOChatFileTableViewCell(kInfoSetChatCellId);
    cell->setDelegate(this);
    cell->leftLable()->setText(AppLocalizedString(QStringLiteral("设为星标朋友")));
    cell->departmentLable()->hide();
    // The flag, not the switch, holds the state, so a reused cell is brought back in line with it
    // here.
    cell->switchBtn()->setOn(m_isValue);
    return cell;
}

double TODetailInfoSetViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 44;
}

double TODetailInfoSetViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 10;
}

// A 44-point row drawn 10 points lower ends 10 points past its slot, which is just the height
// given to section 1.
double TODetailInfoSetViewController::tableViewHeightForFooterInSection(TableView*, int section)
{
    // Under the switch row the footer makes room for the row's shift, so the "删除" band below
    // neither covers the row's bottom nor cuts its switch.
    return section == 1 ? kSwitchRowShift : 0.01;
}

void TODetailInfoSetViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    // Without the remark cell there is no text to start the editor with, so the tap is dropped.
    if (indexPath.section != 0 || !m_groupTableViewCell)
        return;
    auto* editor = new TONoteViewController;
    editor->setGroupName(m_groupTableViewCell->groupName()->text());
    editor->setUserId(m_user_id);
    // The callback is kept by the editor, so it holds a guarded pointer and does nothing once this
    // screen has gone.
    QPointer<TODetailInfoSetViewController> self(this);
    editor->setGroupNameBlock([self](const QString& text) {
        if (!self)
            return;
        // Stored as well as shown: a later remark cell with an empty label is filled from this
        // field.
        self->m_mark_name = text;
        if (self->m_groupTableViewCell)
            self->m_groupTableViewCell->groupName()->setText(text);
    });
    // With no navigation controller nobody takes the editor over, so it is deleted here.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(editor, true);
    else
        delete editor;
}

void TODetailInfoSetViewController::chatFileTableViewCellDidClickOnSwitch(TOChatFileTableViewCell&, Switch* sender)
{
    if (!sender)
        return;
    // The star mark stays on this phone: no server call exists for it.
    m_isValue = sender->isOn();
    // The block's argument means "hide", hence the inversion: switching on makes m_isValue true
    // and passes false, so the star is shown.
    if (m_starFriendBlock)
        m_starFriendBlock(!m_isValue);
}

void TODetailInfoSetViewController::clickToDeleteFriend()
{
    // A second press while a deletion is under way is ignored, and so is an id of 0, the value
    // before setUser_id, or below.
    if (m_deleting || m_user_id <= 0)
        return;
    m_deleting = true;
    const QString id = QString::number(m_user_id);
    Retained self(this);
    TOContactsManager::delFriendWithdestId(id, [self, id](int result, const QVariant&) {
        // The stores need just the captured id, so they are updated ahead of the test of self and
        // follow the server even when the screen has gone.
        if (result == 1) {
            TOSQDBContactsDataModel::deleteFriendWithUid(id);
            TOSQDBAddFriendRequestDataModel::sharedInstance().deleteAddFriendRequestStatusWithRequestId(
                id, StringExtension::acquireUserId(), QStringLiteral("1"));
        }
        if (!self)
            return;
        // Cleared after a failure too, so that the deletion can be tried again.
        self->m_deleting = false;
        auto* alert = new AlertView(AppLocalizedString(QStringLiteral("温馨提示")),
                                    AppLocalizedString(result == 1 ? QStringLiteral("删除成功") : QStringLiteral("删除失败")),
                                    self.get(), AppLocalizedString(QStringLiteral("取消")),
                                    {AppLocalizedString(QStringLiteral("确定"))});
        alert->show();
    });
}

void TODetailInfoSetViewController::alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex)
{
    // Success and failure raise the same alert with the same buttons, and the message text alone
    // tells them apart. The key compared here therefore has to stay the same as the failure key in
    // clickToDeleteFriend.
    if (buttonIndex != 1 || alert.message() == AppLocalizedString(QStringLiteral("删除失败")))
        return;
    Window* window = Window::keyWindow();
    if (!window)
        return;
    auto* shell = new TOTabBarController;
    window->setRootViewController(shell);
    shell->setSelectedIndex(1);
}

/*
 * Lists the accounts named in the configuration, one table section per account, and lets the user
 * delete them, add one or log out. Loading turns each configured line into a dictionary, prefers a
 * stored account with the same id and otherwise writes the new one to the store. The resulting
 * array feeds the table callbacks, where the section number is the array index, so array and table
 * have to change together. Footer taps and the log-out sheet's answer come back to this controller
 * as their delegate.
 */
#include "login/TOAccountManagerViewController.h"

#include "app/AppLocalizedString.h"
#include "login/TOAccountManagerTableViewCell.h"
#include "login/TOAddNewAccountViewController.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Config.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/kernel/Window.h"
#include "storage/TOSQDBAccountDataModel.h"

namespace {

constexpr int kEditButtonTag = 1;
const QRectF kEditButtonFrame(0, 0, 50, 30);

// "id|account|password MD5|image|nickname" → the account dictionary; empty when malformed.
QVariantMap testAccount(const QString& entry)
{
    // Empty parts are kept by the split, so "7|a||b|c" still has five and is accepted with an
    // empty password. A "|" inside the nickname makes six parts, and the line is refused.
    const QStringList parts = entry.split(QLatin1Char('|'));
    if (parts.size() != 5 || parts.at(0).trimmed().isEmpty())
        return {};
    return {{QStringLiteral("id"), parts.at(0).trimmed()},
            {QStringLiteral("account"), parts.at(1).trimmed()},
            {QStringLiteral("password"), parts.at(2).trimmed()},
            {QStringLiteral("headUrl"), parts.at(3).trimmed()},
            {QStringLiteral("nickName"), parts.at(4).trimmed()}};
}

}  // namespace

TOAccountManagerViewController::TOAccountManagerViewController(QObject* parent) : BaseTableViewController(parent)
{
    setRowInset(10);
}

void TOAccountManagerViewController::loadTestData()
{
    // Emptied first, so a repeated call does not list the entries twice. Malformed lines come back
    // as an empty map and are skipped.
    m_testDataArray.clear();
    for (const QString& entry : Config::list(QStringLiteral("accountManager/testAccounts"))) {
        const QVariantMap account = testAccount(entry);
        if (!account.isEmpty())
            m_testDataArray.append(account);
    }
}

void TOAccountManagerViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    loadTestData();
    // The list is rebuilt from the configuration each time the view loads, in the order of the
    // configured lines.
    m_accountManagerArray.clear();
    TOSQDBAccountDataModel& store = TOSQDBAccountDataModel::sharedInstance();
    for (const QVariant& value : std::as_const(m_testDataArray)) {
        const QVariantMap dic = value.toMap();
        const QString uid = dic.value(QStringLiteral("id")).toString();
        // A real account stored under the same id stays as it is and is listed as stored.
        const QList<TOAccountModel> stored = store.queryDataFromDataBaseWithAccountUid(QString(), uid);
        if (!stored.isEmpty()) {
            m_accountManagerArray.append(stored.first());
            continue;
        }
        // Reached just for an id the store does not hold, so the configured values cannot
        // overwrite an existing row.
        store.upDataToDataBaseWithDic(dic);
        m_accountManagerArray.append(TOAccountModel::initWithDic(dic));
    }

    setTitle(AppLocalizedString(QStringLiteral("账号管理")));
    m_isEditing = false;
    setEditButton();

    TableView* table = tableView();
    table->setObjectName(QStringLiteral("accountTable"));
    table->registerCellFactory(QString::fromLatin1(TOAccountManagerTableViewCell::kIdentifier),
                               [] { return new TOAccountManagerTableViewCell; });
    m_accountManagerFooterView = new TOAccountManagerFooterView;
    m_accountManagerFooterView->setDelegate(this);
    // The footer's two rows end at 99 points, so a smaller height would cut off the log-out
    // button.
    Geometry::setFrame(m_accountManagerFooterView, QRectF(0, 0, Geometry::bounds(view()).width(), 100));
    table->setTableFooterView(m_accountManagerFooterView);
}

void TOAccountManagerViewController::viewWillAppear(bool animated)
{
    // The rows are rebuilt from the array at each appearance, including the return from the
    // add-account screen; the store is not read again here.
    BaseTableViewController::viewWillAppear(animated);
    if (tableView())
        tableView()->reloadData();
}

void TOAccountManagerViewController::setEditButton()
{
    const QString title = AppLocalizedString(m_isEditing ? QStringLiteral("完成") : QStringLiteral("编辑"));
    BarButtonItem* item = creatButtonOnNavigationBarWithTitle(title, kEditButtonFrame, kEditButtonTag);
    // Makes the controller the item's owner, so the item is deleted with it at the latest.
    item->setParent(this);
    if (auto* button = qobject_cast<Button*>(item->customView()))
        button->setObjectName(QStringLiteral("editButton"));
    navigationItem()->setRightBarButtonItem(item);
}

void TOAccountManagerViewController::tapRightNavigationBar(Button*)
{
    // The flag has to flip before the button is rebuilt, because the button's title is chosen from
    // it: "完成" while editing, "编辑" otherwise.
    m_isEditing = !m_isEditing;
    tableView()->setEditing(m_isEditing, true);
    setEditButton();
    tableView()->reloadData();
}

void TOAccountManagerViewController::addNewAccount()
{
    pushViewController(new TOAddNewAccountViewController);
}

void TOAccountManagerViewController::exitCurrentAccount()
{
    auto* sheet = new ActionSheet(AppLocalizedString(QStringLiteral("退出后，你将不再收到来自Brisel的消息")), this,
                                  AppLocalizedString(QStringLiteral("取消")),
                                  AppLocalizedString(QStringLiteral("确定")));
    // A sheet with no key window to appear in would never be answered, so it is discarded at once
    // and the user stays logged in.
    if (Window* window = Window::keyWindow())
        sheet->showInView(window);
    else
        sheet->deleteLater();
}

void TOAccountManagerViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex)
{
    // Logs out only for the destructive button, and only when that button is the first one;
    // cancelling changes nothing.
    if (buttonIndex == sheet.destructiveButtonIndex() && buttonIndex == 0)
        TOBusinessManager::userLogOut();
}

// Deletes from the store first, then from the array, then from the table. An index out of range or
// a failed store delete returns false with list and table untouched.
bool TOAccountManagerViewController::deleteAccountInSection(int section)
{
    if (section < 0 || section >= m_accountManagerArray.size())
        return false;
    // The store's delete succeeds also when no row matched: a row already gone is removed too.
    if (!TOSQDBAccountDataModel::sharedInstance().deleteDataFromDataBaseWithUid(m_accountManagerArray.at(section).uid))
        return false;
    // The array must shrink before the table is told, since the table's section count is taken
    // from it. With three accounts, deleting section 1 leaves two, and the former section 2
    // becomes section 1.
    m_accountManagerArray.removeAt(section);
    tableView()->deleteSections({section}, TableViewRowAnimation::Fade);
    return true;
}

int TOAccountManagerViewController::numberOfSectionsInTableView(TableView*)
{
    // One section per account, each with a single row, so a row's section alone identifies its
    // account.
    return int(m_accountManagerArray.size());
}

int TOAccountManagerViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 1;
}

double TOAccountManagerViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

double TOAccountManagerViewController::tableViewHeightForHeaderInSection(TableView*, int section)
{
    // Just the first account gets the 10-point space above it; further down, the one-point section
    // footers separate the rows.
    return section == 0 ? 10 : 0;
}

double TOAccountManagerViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 1;
}

TableViewCell* TOAccountManagerViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                              const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOAccountManagerTableViewCell*>(
        tableView->dequeueReusableCell(QString::fromLatin1(TOAccountManagerTableViewCell::kIdentifier)));
    if (!cell)
        cell = new TOAccountManagerTableViewCell;
    // An index outside the list yields a cell that is not filled, instead of a read past the end
    // of the array.
    if (indexPath.section >= 0 && indexPath.section < m_accountManagerArray.size())
        cell->resetAccountManagerTableViewCellWithModel(m_accountManagerArray.at(indexPath.section));
    return cell;
}

void TOAccountManagerViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath&)
{
    // Choosing an account does nothing: no switch to it, and the row stays selected.
}

bool TOAccountManagerViewController::tableViewCanEditRowAtIndexPath(TableView*, const IndexPath&)
{
    return true;
}

TableViewCellEditingStyle TOAccountManagerViewController::tableViewEditingStyleForRowAtIndexPath(TableView*,
                                                                                                const IndexPath&)
{
    return TableViewCellEditingStyle::Delete;
}

void TOAccountManagerViewController::tableViewCommitEditingStyle(TableView*, TableViewCellEditingStyle editingStyle,
                                                                 const IndexPath& indexPath)
{
    if (editingStyle != TableViewCellEditingStyle::Delete)
        return;
    // The delete runs first and its result picks the message, so success is reported only after
    // the store, the array and the table have all been updated.
    showText(deleteAccountInSection(indexPath.section) ? QStringLiteral("删除成功") : QStringLiteral("删除失败"));
}

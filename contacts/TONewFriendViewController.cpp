/*
 * Lists the stored category "1" requests and keeps the table in step with the store. loadRequests
 * is what fills the row array: it runs once at load, on the refresh notification and after a
 * successful agree. Agreeing goes to the server first, then marks the stored request, then updates
 * the contacts store, and only then reloads. Deleting takes the entry out of the array and the
 * store. The table callbacks look rows up in the array by index, so a change to the array has to
 * be followed by reloadData.
 */
#include "contacts/TONewFriendViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "contacts/TOAddPeopleViewController.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "contacts/TONewFriendListModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationController.h"
#include "storage/TOSQDBAddFriendRequestDataModel.h"
#include "storage/TOSQDBContactsDataModel.h"

namespace {
const QString kCellIdentifier = QStringLiteral("addFriendCell");
}

TONewFriendViewController::TONewFriendViewController(QObject* parent) : BaseTableViewController(parent) {}

TONewFriendViewController::~TONewFriendViewController()
{
    // The notification handler captures a bare this, so the registration must end before the
    // object does; a later notification would otherwise run on a destroyed page.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void TONewFriendViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("新的朋友")));
    Geometry::setBackgroundColor(view(), Qt::white);
    tableView()->setObjectName(QStringLiteral("newFriendTable"));
    Geometry::setBackgroundColor(tableView(), Qt::white);
    // Registered under the same identifier the cell callback dequeues with, and before the first
    // reload asks for cells.
    tableView()->registerCellFactory(kCellIdentifier, [] { return new TOAddFriendCell(kCellIdentifier); });
    tableView()->setSeparatorInset(QMarginsF());
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("NOTIFICATION_REFRESH_ADDFRIENDLIST"),
                                                    [this](const Notification&) { loadRequests(); });
    // The notification only reports later changes, so the first fill has to be asked for here.
    loadRequests();
}

void TONewFriendViewController::loadRequests()
{
    // The list is replaced as a whole. A request that a pending agree reply still holds stays
    // alive through its shared pointer, even when it is no longer in the list.
    m_dataSourceArray =
        TOSQDBAddFriendRequestDataModel::sharedInstance().queryAllAddFriendRequestListWithcategory(QStringLiteral("1"));
    // The list is refreshed even when there is no table yet; only the redraw is skipped.
    if (tableView())
        tableView()->reloadData();
}

void TONewFriendViewController::addButtonOnClick()
{
    // The page is created only once there is a controller to push it on, so no unowned page is
    // left behind.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(new TOAddPeopleViewController, true);
}

void TONewFriendViewController::addFriendCellDidClickOnAgreeButton(TOAddFriendCell*, Button*,
                                                                   const std::shared_ptr<TONewFriendListModel>& request)
{
    if (!request)
        return;
    Retained self(this);
    TOContactsManager::acceptFriendWithdestId(
        request->request_id, QStringLiteral("1"), StringExtension::acquireUserId(), QStringLiteral(""),
        QStringLiteral(""), [self, request](int result, const QVariant&) {
            // On a result other than 1 the stored request and the list stay as they were, so the
            // row can be tried again.
            if (result != 1)
                return;
            // Status "1" means agreed. Both store updates come before the reload because
            // loadRequests reads the store: reloading earlier would show the request as still
            // pending. They run even when the page is no longer there, since the server has
            // already accepted.
            TOSQDBAddFriendRequestDataModel::sharedInstance().updataAddFriendRequestStatusWithRequestId(
                request->request_id, QStringLiteral("1"), request->category);
            TOSQDBContactsDataModel::sharedInstance().uploadWithUid(request->request_id);
            if (self)
                self->loadRequests();
        });
}

int TONewFriendViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_dataSourceArray.size());
}

TableViewCell* TONewFriendViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // The cast gives null both when no cell was dequeued and when it has another type; either way
    // a new cell is made.
    auto* cell = dynamic_cast<TOAddFriendCell*>(tableView->dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new TOAddFriendCell(kCellIdentifier);
    // Set on every pass, because the cell may be new or may come from another row.
    cell->setDelegate(this);
    // value() returns a null pointer for a row outside the list, where at() would require a valid
    // index.
    cell->setNewsFriend(m_dataSourceArray.value(indexPath.row));
    return cell;
}

double TONewFriendViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 68;
}

double TONewFriendViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 10;
}

QWidget* TONewFriendViewController::tableViewViewForHeaderInSection(TableView*, int)
{
    auto* header = new QWidget;
    Geometry::setBackgroundColor(header, Color::rgb(243, 246, 247));
    return header;
}

void TONewFriendViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const auto request = m_dataSourceArray.value(indexPath.row);
    if (!request)
        return;
    // The reply may arrive after the page is gone; the guarded pointer is null then and the
    // handler returns.
    QPointer<TONewFriendViewController> self(this);
    TOContactsManager::queryUserWithdestId(request->request_id, [self](int result, const QVariant& data) {
        if (!self || result != 1 || !Values::isMap(data))
            return;
        // Looked up when the reply arrives, not when the row is tapped, as the page may have left
        // its navigation stack in between.
        NavigationController* navigation = self->navigationController();
        if (!navigation)
            return;
        const auto person = TOContactsModel::initWithDic(data.toMap());
        auto* page = new TODetailViewController;
        page->setPreFriend(person);
        page->setFlag(99);
        page->setUserId(Values::integerValue(person->contactId));
        navigation->setNavigationBarHidden(true, false);
        navigation->pushViewController(page, true);
    });
}

bool TONewFriendViewController::tableViewCanEditRowAtIndexPath(TableView*, const IndexPath&)
{
    return true;
}

void TONewFriendViewController::tableViewCommitEditingStyle(TableView* tableView, TableViewCellEditingStyle style,
                                                            const IndexPath& indexPath)
{
    if (style != TableViewCellEditingStyle::Delete)
        return;
    tableView->setEditing(false, true);
    // takeAt needs a valid index: with 3 rows, rows 0 to 2 pass and 3 is ignored.
    if (indexPath.row < 0 || indexPath.row >= m_dataSourceArray.size())
        return;
    // Taking the entry out returns its shared pointer, which keeps the request alive for the id
    // used in the store call below.
    const auto request = m_dataSourceArray.takeAt(indexPath.row);
    TOSQDBAddFriendRequestDataModel::sharedInstance().deleteAddFriendRequestStatusWithRequestId(
        request->request_id, StringExtension::acquireUserId(), QStringLiteral("1"));
    tableView->reloadData();
}

QString TONewFriendViewController::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView*,
                                                                                            const IndexPath&)
{
    return AppLocalizedString(QStringLiteral("删除"));
}

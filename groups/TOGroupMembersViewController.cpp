/*
 * Runs a searchable table over one of two data sets, with isValue choosing the branch in each
 * callback. Loading builds the rows first, then the table, then the search bar attached to it. Two
 * tables share the same callbacks: m_table shows the full list, and any other table is taken for
 * the search results and reads the filtered list. Typing refills the filtered list, and a tap
 * either opens a person page or raises a confirmation alert.
 */
#include "groups/TOGroupMembersViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TODetailViewController.h"
#include "contacts/TOGroupMembersTableViewCell.h"
#include "groups/MemberListSearch.h"
#include "groups/TOGroupAllInfoModel.h"
#include "groups/TONameStringModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Values.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/text/TextField.h"

#include <QUrl>

namespace {
// The list is registered and its cells are dequeued under this one id, so both uses must stay the
// same.
const QString kMembersScreenCellId = QStringLiteral("cell");
const QColor kMembersScreenGreen(64, 194, 46);
}  // namespace

TOGroupMembersViewController::TOGroupMembersViewController(QObject* parent) : ViewController(parent) {}

void TOGroupMembersViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), Qt::white);
    // traverseArray() appends, so the rows are emptied first; otherwise a second load would list
    // everyone twice.
    m_dateArray.clear();
    m_searchArray.clear();
    settingToNavigation();
    // The rows must exist before the table is made, and the table before the search bar, which is
    // attached to m_table.
    traverseArray();
    creatTableview();
    createMessageSearchBar();
}

void TOGroupMembersViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    updateStatusBar();
}

void TOGroupMembersViewController::settingToNavigation()
{
    // New-owner mode leaves here, so it gets neither the member count nor the add button.
    if (isValue) {
        setTitle(AppLocalizedString(QStringLiteral("选择新群主")));
        return;
    }
    // The count is taken from nameArray as it stands now, so the names must be set before the view
    // loads; later changes do not alter the title.
    setTitle(QStringLiteral("%1 (%2)").arg(AppLocalizedString(QStringLiteral("群成员"))).arg(nameArray.size()));
    auto* add = new BarButtonItem(AppLocalizedString(QStringLiteral("添加")), BarButtonItem::Style::Plain,
                                  [this](BarButtonItem&) { clickToAdd(); });
    add->setObjectName(QStringLiteral("groupMembersAdd"));
    add->setTintColor(kMembersScreenGreen);
    navigationItem()->setRightBarButtonItem(add);
}

void TOGroupMembersViewController::traverseArray()
{
    for (qsizetype i = 0; i < nameArray.size(); ++i) {
        auto row = std::make_shared<TONameStringModel>();
        row->namestring = nameArray.at(i);
        // nameArray decides the number of rows. value() gives an empty string past the end, so a
        // shorter picture or id list leaves those fields empty instead of reading out of range.
        row->hearImageString = hearImageArray.value(i);
        row->userId = userIdArray.value(i);
        m_searchArray.append(row);
    }
}

void TOGroupMembersViewController::creatTableview()
{
    MemberListSearch::addList(this, m_table, QStringLiteral("groupMembersTable"), this, this, kMembersScreenCellId);
}

void TOGroupMembersViewController::createMessageSearchBar()
{
    MemberListSearch::addSearch(this, m_table, QStringLiteral("groupMembersSearchBar"), m_searchBar, m_display, this,
                                this, this, this);
    // m_searchBar is used without a check, so addSearch() must have filled it by now.
    m_searchBar->searchField()->setKeyboardType(KeyInput::KeyboardType::Default);
}

void TOGroupMembersViewController::reloadTableView()
{
    // The table is null until viewDidLoad() has run, and a call before that does nothing.
    if (m_table)
        m_table->reloadData();
}

int TOGroupMembersViewController::tableViewNumberOfRowsInSection(TableView* tableView, int)
{
    // The search results table is recognised only by not being m_table. The cell and tap callbacks
    // use the same test, so a row number is looked up in the list that was counted here.
    const bool results = tableView != m_table;
    if (isValue)
        return int(results ? m_updateGroupArray.size() : originalArray.size());
    return int(results ? m_dateArray.size() : m_searchArray.size());
}

TableViewCell* TOGroupMembersViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                            const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOGroupMembersTableViewCell*>(tableView->dequeueReusableCell(kMembersScreenCellId));
    if (!cell)
        cell = new TOGroupMembersTableViewCell(kMembersScreenCellId);
    const bool results = tableView != m_table;
    if (isValue) {
        // value() returns a null pointer for a row out of range, and the check below then skips
        // filling the cell.
        const auto member = (results ? m_updateGroupArray : originalArray).value(indexPath.row);
        if (member) {
            // The picture comes from a network address here, with a placeholder image, whereas
            // member mode looks up a bundled image by name.
            cell->hearImage()->setImageWithURL(QUrl(member->head_img), Images::named(QStringLiteral("my_placeholder_image")));
            cell->nameLable()->setText(member->name);
        }
    } else {
        const auto row = (results ? m_dateArray : m_searchArray).value(indexPath.row);
        if (row) {
            // An image name that names no resource leaves the picture empty.
            cell->hearImage()->setImage(Images::named(row->hearImageString));
            cell->nameLable()->setText(row->namestring);
        }
    }
    return cell;
}

double TOGroupMembersViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 44;
}

void TOGroupMembersViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (!isValue) {
        openPersonPage((tableView != m_table ? m_dateArray : m_searchArray).value(indexPath.row));
        return;
    }
    const bool results = tableView != m_table;
    const auto member = (results ? m_updateGroupArray : originalArray).value(indexPath.row);
    if (!member)
        return;
    // The number counts within the table that was tapped: row 0 of the search results may be row 7
    // of originalArray.
    m_groupRow = indexPath.row;
    const QString message = QStringLiteral("确认选择%1为新群主，你将自动放弃群主身份").arg(member->name);
    // The alert is made in a later turn of the main loop, when this screen may be gone. The
    // QPointer is then null and nothing is shown; the message was built beforehand, so it does not
    // depend on the member lists any more.
    QPointer<TOGroupMembersViewController> self(this);
    Dispatch::asyncMain([self, message] {
        if (!self)
            return;
        auto* alert = new AlertView(QString(), message, self, AppLocalizedString(QStringLiteral("取消")),
                                    {AppLocalizedString(QStringLiteral("确定"))});
        alert->show();
    });
}

void TOGroupMembersViewController::openPersonPage(const std::shared_ptr<TONameStringModel>& row)
{
    // Checked before the page is created, so no page is made that could not be pushed.
    if (!row || !navigationController())
        return;
    auto* page = new TODetailViewController;
    // A row without a user id opens the page with no person on it.
    if (Values::integerValue(row->userId) <= 0) {
        navigationController()->pushViewController(page, true);
        return;
    }
    page->setUserId(Values::integerValue(row->userId));
    // The contact store is asked first. Only if it has no record, and a group id is set, is the
    // group's member table tried. If both come back empty, the page opens with the user id alone.
    auto records = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(row->userId);
    if (records.isEmpty() && groupID > 0)
        records = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(
            QString::number(groupID), row->userId);
    if (!records.isEmpty())
        page->setPreFriend(records.first());
    navigationController()->pushViewController(page, true);
}

void TOGroupMembersViewController::searchBarTextDidBeginEditing(SearchBar* searchBar)
{
    updateStatusBar();
    MemberListSearch::showCancelButton(searchBar);
}

void TOGroupMembersViewController::searchBarCancelButtonClicked(SearchBar*)
{
    updateStatusBar();
}

bool TOGroupMembersViewController::searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController*,
                                                                                          const QString& searchString)
{
    // An empty text matches nothing.
    if (isValue) {
        // Each change of the text filters the full list afresh, so deleting a letter brings names
        // back. Typing "An" keeps "Anna" but not "Joanna".
        m_updateGroupArray.clear();
        if (!searchString.isEmpty()) {
            for (const auto& member : std::as_const(originalArray)) {
                // The caller supplies these members and may include null ones, which are skipped.
                // The rows of the other mode need no such check, as traverseArray() creates every
                // one of them.
                if (member && member->name.contains(searchString, Qt::CaseSensitive))
                    m_updateGroupArray.append(member);
            }
        }
    } else {
        m_dateArray.clear();
        if (!searchString.isEmpty()) {
            for (const auto& row : std::as_const(m_searchArray)) {
                if (row->namestring.contains(searchString, Qt::CaseSensitive))
                    m_dateArray.append(row);
            }
        }
    }
    // True even when nothing matched, so that the results table also drops its old rows.
    return true;
}

void TOGroupMembersViewController::searchDisplayControllerWillBeginSearch(SearchDisplayController*)
{
    // Runs after the current callback has returned, and does nothing if the screen has been
    // destroyed by then.
    Dispatch::asyncMain([self = QPointer<TOGroupMembersViewController>(this)] {
        if (self)
            self->updateStatusBar();
    });
}

void TOGroupMembersViewController::searchDisplayControllerDidEndSearch(SearchDisplayController*)
{
    updateStatusBar();
}

void TOGroupMembersViewController::updateStatusBar()
{
    MemberListSearch::updateStatusBar(m_display);
}

#include "contacts/TOContactsSearchContactViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "contacts/TOGroupMembersTableViewCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Responder.h"

namespace {
const QString kCellIdentifier = QStringLiteral("groupMembersTableViewCell");
}

TOContactsSearchContactViewController::TOContactsSearchContactViewController(QObject* parent)
    : BaseTableViewController(parent)
{
    setRowInset(10);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"),
                                                    [this](const Notification&) { m_friendsRead = false; });
}

TOContactsSearchContactViewController::~TOContactsSearchContactViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void TOContactsSearchContactViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), Qt::white);
    setTitle(AppLocalizedString(QStringLiteral("搜索好友")));
    tableView()->setObjectName(QStringLiteral("searchTable"));
    tableView()->registerCellFactory(kCellIdentifier, [] { return new TOGroupMembersTableViewCell(kCellIdentifier); });
    creatTableViewHeaderView();
    tableView()->reloadData();
}

QImage TOContactsSearchContactViewController::GetImageWithColor(const QColor& color, double height)
{
    return Images::withColor(color, QSizeF(1, height));
}

void TOContactsSearchContactViewController::creatTableViewHeaderView()
{
    const double width = Geometry::bounds(view()).width();
    auto* header = new QWidget;
    Geometry::setFrame(header, QRectF(0, 0, width, 99));
    auto* bar = new SearchBar(header);
    bar->setObjectName(QStringLiteral("friendSearchBar"));
    Geometry::setFrame(bar, QRectF(0, 0, width, 44));
    bar->setDelegate(this);
    bar->setShowsCancelButton(false);
    bar->setBackgroundImage(GetImageWithColor(Qt::transparent, 32));
    Geometry::setBackgroundColor(bar, Qt::transparent);
    auto* label = new Label(QStringLiteral("  %1").arg(AppLocalizedString(QStringLiteral("好友"))), header);
    label->setTextColor(Color::grey());
    Geometry::setFrame(label, QRectF(0, 44, width, 45));
    tableView()->setTableHeaderView(header);
    m_searchBar = bar;
}

void TOContactsSearchContactViewController::searchBarTextDidChange(SearchBar*, const QString& searchText)
{
    if (!searchText.isEmpty()) {
        isSearch = true;
        // The store's own search (queryDataFromDataBaseWithKey) on friends read once: a
        // keystroke reads no rows.
        m_searchResults = TOSQDBContactsDataModel::contactsWithKey(searchedFriends(), searchText);
    } else {
        isSearch = false;
    }
    tableView()->reloadData();
}

const TOSQDBContactsDataModel::Contacts& TOContactsSearchContactViewController::searchedFriends()
{
    auto& store = TOSQDBContactsDataModel::sharedInstance();
    if (!m_friendsRead || store.writeCount() != m_friendsWriteCount || store.databasePath() != m_friendsPath) {
        m_friends = store.queryAllDataFromDataBase();
        m_friendsWriteCount = store.writeCount();
        m_friendsPath = store.databasePath();
        m_friendsRead = true;
    }
    return m_friends;
}

std::shared_ptr<TOContactsModel> TOContactsSearchContactViewController::personAt(const IndexPath& indexPath) const
{
    if (isSearch)
        return indexPath.section == 0 ? m_searchResults.value(indexPath.row) : nullptr;
    if (indexPath.section < 0 || indexPath.section >= m_indexPathArray.size())
        return nullptr;
    return m_contactsDic.value(m_indexPathArray.at(indexPath.section)).value(indexPath.row);
}

int TOContactsSearchContactViewController::numberOfSectionsInTableView(TableView*)
{
    return isSearch ? 1 : int(m_indexPathArray.size());
}

int TOContactsSearchContactViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    if (isSearch)
        return int(m_searchResults.size());
    if (section < 0 || section >= m_indexPathArray.size())
        return 0;
    return int(m_contactsDic.value(m_indexPathArray.at(section)).size());
}

QString TOContactsSearchContactViewController::tableViewTitleForHeaderInSection(TableView*, int section)
{
    if (isSearch)
        return QStringLiteral("");
    return m_indexPathArray.value(section);
}

TableViewCell* TOContactsSearchContactViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                                     const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOGroupMembersTableViewCell*>(tableView->dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new TOGroupMembersTableViewCell(kCellIdentifier);
    cell->setContact(personAt(indexPath));
    return cell;
}

double TOContactsSearchContactViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

double TOContactsSearchContactViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 1;
}

void TOContactsSearchContactViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView,
                                                                             const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    Responder::endEditing(view());
    const auto person = personAt(indexPath);
    NavigationController* navigation = navigationController();
    if (!person || !navigation)
        return;
    auto* page = new TODetailViewController;
    page->setHidesBottomBarWhenPushed(true);
    page->setUserId(Values::integerValue(person->contactId));
    page->setName(person->nickName);
    page->setPreFriend(person);
    navigation->pushViewController(page, true);
}

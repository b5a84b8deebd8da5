#include "groups/TOColleagueViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOGroupMembersTableViewCell.h"
#include "groups/TOInitiateGroupModel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/TextField.h"

namespace {
const QString kColleagueCellId = QStringLiteral("cell");
}

TOColleagueViewController::TOColleagueViewController(QObject* parent) : BaseViewController(parent) {}

void TOColleagueViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_dateArray.clear();
    m_searchArray.clear();
    settingToNavigation();
    traverseArray();
    creatTableview();
    createMessageSearchBar();
}

void TOColleagueViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    updateStatusBar();
}

void TOColleagueViewController::settingToNavigation()
{
    setTitle(QStringLiteral("同事(%1)").arg(colleagueArray.size()));
}

void TOColleagueViewController::traverseArray()
{
    for (const auto& colleague : std::as_const(colleagueArray)) {
        if (colleague)
            m_searchArray.append(colleague);
    }
}

void TOColleagueViewController::creatTableview()
{
    m_table = new TableView(TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("colleagueTable"));
    Geometry::setFrame(m_table, Geometry::bounds(view()));
    Geometry::setBackgroundColor(m_table, Qt::white);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->registerCellFactory(kColleagueCellId, [] { return new TOGroupMembersTableViewCell(kColleagueCellId); });
    auto* footer = new QWidget;
    Geometry::setBackgroundColor(footer, Qt::white);
    m_table->setTableFooterView(footer);
}

void TOColleagueViewController::createMessageSearchBar()
{
    m_searchBar = new SearchBar;
    m_searchBar->setObjectName(QStringLiteral("colleagueSearchBar"));
    Geometry::setFrame(m_searchBar, QRectF(0, 0, Screen::bounds().width(), 44));
    m_searchBar->setPlaceholder(AppLocalizedString(QStringLiteral("搜索")));
    m_table->setTableHeaderView(m_searchBar);
    m_display = new SearchDisplayController(m_searchBar, this);
    m_display->setSearchBarDelegate(this);
    m_display->setDelegate(this);
    m_display->setSearchResultsDataSource(this);
    m_display->setSearchResultsDelegate(this);
    m_display->searchResultsTableView()->setShowsVerticalScrollIndicator(false);
}

int TOColleagueViewController::numberOfSectionsInTableView(TableView*)
{
    return 1;
}

int TOColleagueViewController::tableViewNumberOfRowsInSection(TableView* tableView, int)
{
    return int(tableView == m_table ? m_searchArray.size() : m_dateArray.size());
}

TableViewCell* TOColleagueViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                         const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOGroupMembersTableViewCell*>(tableView->dequeueReusableCell(kColleagueCellId));
    if (!cell)
        cell = new TOGroupMembersTableViewCell(kColleagueCellId);
    const auto colleague = (tableView == m_table ? m_searchArray : m_dateArray).value(indexPath.row);
    if (colleague) {
        cell->hearImage()->setImage(Images::named(colleague->imageName));
        cell->nameLable()->setText(colleague->nameString);
    }
    return cell;
}

double TOColleagueViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 44;
}

void TOColleagueViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void TOColleagueViewController::searchBarTextDidBeginEditing(SearchBar* searchBar)
{
    updateStatusBar();
    searchBar->setShowsCancelButton(true, true);
    if (Button* cancel = searchBar->cancelButton()) {
        cancel->setEnabled(true);
        cancel->setTitle(AppLocalizedString(QStringLiteral("取消")));
    }
}

void TOColleagueViewController::searchBarCancelButtonClicked(SearchBar*)
{
    updateStatusBar();
}

bool TOColleagueViewController::searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController*,
                                                                                       const QString& searchString)
{
    m_dateArray.clear();
    if (!searchString.isEmpty()) {
        for (const auto& colleague : std::as_const(m_searchArray)) {
            if (colleague->nameString.contains(searchString, Qt::CaseSensitive))
                m_dateArray.append(colleague);
        }
    }
    return true;
}

void TOColleagueViewController::searchDisplayControllerDidEndSearch(SearchDisplayController*)
{
    updateStatusBar();
}

void TOColleagueViewController::updateStatusBar()
{
    if (!Screen::exists())
        return;
    const bool active = m_display && m_display->isActive();
    Screen::main().setStatusBarStyle(active ? Screen::StatusBarStyle::Default : Screen::StatusBarStyle::LightContent);
}

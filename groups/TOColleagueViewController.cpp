#include "groups/TOColleagueViewController.h"

#include "contacts/TOGroupMembersTableViewCell.h"
#include "groups/MemberListSearch.h"
#include "groups/TOInitiateGroupModel.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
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
    MemberListSearch::addList(this, m_table, QStringLiteral("colleagueTable"), this, this, kColleagueCellId);
}

void TOColleagueViewController::createMessageSearchBar()
{
    MemberListSearch::addSearch(this, m_table, QStringLiteral("colleagueSearchBar"), m_searchBar, m_display, this, this,
                                this, this);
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
    MemberListSearch::showCancelButton(searchBar);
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
    MemberListSearch::updateStatusBar(m_display);
}

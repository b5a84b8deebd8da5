#include "groups/MemberListSearch.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOGroupMembersTableViewCell.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/SearchDisplayController.h"
#include "platform/ui/lists/TableView.h"

namespace MemberListSearch {

TableView* addList(ViewController* screen, const QString& name, TableViewDataSource* dataSource,
                   TableViewDelegate* delegate, const QString& cellId)
{
    auto* table = new TableView(TableViewStyle::Plain, screen->view());
    table->setObjectName(name);
    Geometry::setFrame(table, Geometry::bounds(screen->view()));
    Geometry::setBackgroundColor(table, Qt::white);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    table->registerCellFactory(cellId, [cellId] { return new TOGroupMembersTableViewCell(cellId); });
    auto* footer = new QWidget;
    Geometry::setBackgroundColor(footer, Qt::white);
    table->setTableFooterView(footer);
    return table;
}

SearchDisplayController* addSearch(ViewController* screen, TableView* list, const QString& name,
                                   SearchBarDelegate* barDelegate, SearchDisplayDelegate* displayDelegate,
                                   TableViewDataSource* dataSource, TableViewDelegate* delegate)
{
    auto* searchBar = new SearchBar;
    searchBar->setObjectName(name);
    Geometry::setFrame(searchBar, QRectF(0, 0, Screen::bounds().width(), 44));
    searchBar->setPlaceholder(AppLocalizedString(QStringLiteral("搜索")));
    list->setTableHeaderView(searchBar);
    auto* display = new SearchDisplayController(searchBar, screen);
    display->setSearchBarDelegate(barDelegate);
    display->setDelegate(displayDelegate);
    display->setSearchResultsDataSource(dataSource);
    display->setSearchResultsDelegate(delegate);
    display->searchResultsTableView()->setShowsVerticalScrollIndicator(false);
    return display;
}

void showCancelButton(SearchBar* searchBar)
{
    searchBar->setShowsCancelButton(true, true);
    if (Button* cancel = searchBar->cancelButton()) {
        cancel->setEnabled(true);
        cancel->setTitle(AppLocalizedString(QStringLiteral("取消")));
    }
}

void updateStatusBar(const SearchDisplayController* display)
{
    if (!Screen::exists())
        return;
    const bool active = display && display->isActive();
    Screen::main().setStatusBarStyle(active ? Screen::StatusBarStyle::Default : Screen::StatusBarStyle::LightContent);
}

}  // namespace MemberListSearch

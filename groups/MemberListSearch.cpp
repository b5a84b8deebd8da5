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

void addList(ViewController* screen, QPointer<TableView>& list, const QString& name, TableViewDataSource* dataSource,
             TableViewDelegate* delegate, const QString& cellId)
{
    // Held at once: the footer below lays the table out, which asks the data source for rows.
    list = new TableView(TableViewStyle::Plain, screen->view());
    TableView* table = list;
    table->setObjectName(name);
    Geometry::setFrame(table, Geometry::bounds(screen->view()));
    Geometry::setBackgroundColor(table, Qt::white);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    table->registerCellFactory(cellId, [cellId] { return new TOGroupMembersTableViewCell(cellId); });
    auto* footer = new QWidget;
    Geometry::setBackgroundColor(footer, Qt::white);
    table->setTableFooterView(footer);
}

void addSearch(ViewController* screen, TableView* list, const QString& name, QPointer<SearchBar>& bar,
               QPointer<SearchDisplayController>& display, SearchBarDelegate* barDelegate,
               SearchDisplayDelegate* displayDelegate, TableViewDataSource* dataSource, TableViewDelegate* delegate)
{
    bar = new SearchBar;
    SearchBar* searchBar = bar;
    searchBar->setObjectName(name);
    Geometry::setFrame(searchBar, QRectF(0, 0, Screen::bounds().width(), 44));
    searchBar->setPlaceholder(AppLocalizedString(QStringLiteral("搜索")));
    // The kit's keyboard (the default kind) neither corrects words nor capitalises: nothing to
    // turn off.
    list->setTableHeaderView(searchBar);
    display = new SearchDisplayController(searchBar, screen);
    SearchDisplayController* controller = display;
    controller->setSearchBarDelegate(barDelegate);
    controller->setDelegate(displayDelegate);
    controller->setSearchResultsDataSource(dataSource);
    controller->setSearchResultsDelegate(delegate);
    controller->searchResultsTableView()->setShowsVerticalScrollIndicator(false);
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

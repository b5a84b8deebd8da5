#pragma once

#include <QPointer>
#include <QString>

class SearchBar;
class SearchBarDelegate;
class SearchDisplayController;
class SearchDisplayDelegate;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class ViewController;

// What the colleague list and the group member list share: a white list of person rows filling
// the screen, a search bar as its header with a search display over it, the search bar's cancel
// button while editing and the status bar that follows the search display.
namespace MemberListSearch {

// A plain white table filling screen's view, named name, with dataSource and delegate, person
// rows under cellId and an empty white footer. list holds the table before the table first asks
// for its rows: the screens tell their list from the search results by that pointer.
void addList(ViewController* screen, QPointer<TableView>& list, const QString& name, TableViewDataSource* dataSource,
             TableViewDelegate* delegate, const QString& cellId);
// A search bar named name, as wide as the screen and 44 high, placeholder "搜索", as list's
// header; a search display over it for screen with the given delegates, its results table
// without a vertical scroll indicator. bar and display hold them from their making on.
void addSearch(ViewController* screen, TableView* list, const QString& name, QPointer<SearchBar>& bar,
               QPointer<SearchDisplayController>& display, SearchBarDelegate* barDelegate,
               SearchDisplayDelegate* displayDelegate, TableViewDataSource* dataSource, TableViewDelegate* delegate);
// Editing began: the cancel button shows, enabled and titled "取消".
void showCancelButton(SearchBar* searchBar);
// Light content while display is missing or inactive, the default style while it is active.
void updateStatusBar(const SearchDisplayController* display);

}  // namespace MemberListSearch

#pragma once

#include "platform/ui/controls/SearchBar.h"

#include <QObject>
#include <QPointer>

class SearchDisplayController;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class ViewController;

// News of a search display; every method has a default.
class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;
    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController* controller) {}
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController* controller) {}
    // True reloads the results table after the search text changed.
    virtual bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController* controller,
                                                                         const QString& searchString)
    {
        return true;
    }
};

// A search bar over a list, with a results table of its own: editing the bar makes the display
// active; while it is active and the bar holds text, the results table lies over the contents
// controller's view below the bar. The bar's cancel button ends the search (text cleared, keyboard
// closed, results hidden). The display is the bar's delegate and passes every call on to
// searchBarDelegate first, so the screen that owns the bar still hears it.
class SearchDisplayController final : public QObject, public SearchBarDelegate {
    Q_OBJECT
public:
    SearchDisplayController(SearchBar* searchBar, ViewController* contentsController);
    ~SearchDisplayController() override;

    [[nodiscard]] SearchBar* searchBar() const { return m_searchBar; }
    [[nodiscard]] ViewController* searchContentsController() const { return m_contents; }
    // Made on first use, hidden until a search text is entered.
    [[nodiscard]] TableView* searchResultsTableView();

    [[nodiscard]] bool isActive() const { return m_active; }
    void setActive(bool active, bool animated = false);

    [[nodiscard]] SearchDisplayDelegate* delegate() const { return m_delegate; }
    void setDelegate(SearchDisplayDelegate* delegate) { m_delegate = delegate; }
    void setSearchResultsDataSource(TableViewDataSource* dataSource);
    void setSearchResultsDelegate(TableViewDelegate* delegate);
    [[nodiscard]] SearchBarDelegate* searchBarDelegate() const { return m_barDelegate; }
    void setSearchBarDelegate(SearchBarDelegate* delegate) { m_barDelegate = delegate; }

    // SearchBarDelegate
    bool searchBarShouldBeginEditing(SearchBar* searchBar) override;
    void searchBarTextDidBeginEditing(SearchBar* searchBar) override;
    bool searchBarShouldEndEditing(SearchBar* searchBar) override;
    void searchBarTextDidEndEditing(SearchBar* searchBar) override;
    void searchBarTextDidChange(SearchBar* searchBar, const QString& searchText) override;
    void searchBarSearchButtonClicked(SearchBar* searchBar) override;
    void searchBarCancelButtonClicked(SearchBar* searchBar) override;

private:
    void placeResults();

    QPointer<SearchBar> m_searchBar;
    QPointer<ViewController> m_contents;
    QPointer<TableView> m_results;
    SearchDisplayDelegate* m_delegate = nullptr;
    SearchBarDelegate* m_barDelegate = nullptr;
    TableViewDataSource* m_resultsDataSource = nullptr;
    TableViewDelegate* m_resultsDelegate = nullptr;
    bool m_active = false;
};

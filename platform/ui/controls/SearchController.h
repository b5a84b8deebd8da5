#pragma once

#include <QObject>
#include <QPointer>

class SearchBar;
class SearchController;
class ViewController;

// Asked for new results when the search becomes active and whenever its bar's text changes.
class SearchResultsUpdating {
public:
    virtual ~SearchResultsUpdating() = default;
    virtual void updateSearchResultsForSearchController(SearchController* searchController) = 0;
};

// Told when the search starts and ends.
class SearchControllerDelegate {
public:
    virtual ~SearchControllerDelegate() = default;
    virtual void willPresentSearchController(SearchController* searchController) {}
    virtual void didPresentSearchController(SearchController* searchController) {}
    virtual void willDismissSearchController(SearchController* searchController) {}
    virtual void didDismissSearchController(SearchController* searchController) {}
};

// One search and its bar. The bar's delegate is the controller: editing the bar makes the search
// active (the bar shows its cancel button), each text change asks the updater for results, and
// cancel clears the text and ends the search. Without a results screen the results show in the
// screen that holds the bar. The bar is owned by whoever places it (a table header, say); the
// controller deletes it only while it has no parent.
class SearchController final : public QObject {
public:
    explicit SearchController(ViewController* searchResultsController = nullptr, QObject* parent = nullptr);
    ~SearchController() override;

    [[nodiscard]] SearchBar* searchBar() const { return m_searchBar; }
    [[nodiscard]] ViewController* searchResultsController() const { return m_resultsController; }

    [[nodiscard]] SearchResultsUpdating* searchResultsUpdater() const { return m_updater; }
    void setSearchResultsUpdater(SearchResultsUpdating* updater) { m_updater = updater; }
    [[nodiscard]] SearchControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(SearchControllerDelegate* delegate) { m_delegate = delegate; }

    [[nodiscard]] bool isActive() const { return m_active; }
    void setActive(bool active);

private:
    class BarWatch;

    QPointer<SearchBar> m_searchBar;
    QPointer<ViewController> m_resultsController;
    BarWatch* m_watch = nullptr;
    SearchResultsUpdating* m_updater = nullptr;
    SearchControllerDelegate* m_delegate = nullptr;
    bool m_active = false;
};

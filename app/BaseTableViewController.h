#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/SearchController.h"
#include "platform/ui/lists/TableView.h"

#include <QPointer>
#include <QVariantList>

// The base of list screens: a full-size table with default answers (one section of 24
// value-1 rows until a screen overrides them), an optional search controller and two row
// arrays created on first use.
class BaseTableViewController : public BaseViewController,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public SearchBarDelegate,
                                public SearchControllerDelegate,
                                public SearchResultsUpdating {
    Q_OBJECT
public:
    explicit BaseTableViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The table follows the view's size (flexible width and height).
    void viewDidLayoutSubviews() override;

    // Replaces the table by a new one of the style (Plain or Grouped) filling the view.
    void creatWithTableViewStyle(TableViewStyle style);
    [[nodiscard]] TableView* tableView() const { return m_tableView; }

    // Rows of the list and of a search result, created empty on first read.
    QVariantList& dataArray() { return m_dataArray; }
    void setDataArray(const QVariantList& rows) { m_dataArray = rows; }
    QVariantList& searchArray() { return m_searchArray; }
    void setSearchArray(const QVariantList& rows) { m_searchArray = rows; }

    // A search controller without a results screen, its bar the table's header; the screen is
    // its results updater and delegate.
    void supportSearchBar();
    [[nodiscard]] SearchController* searchController() const { return m_searchController; }
    [[nodiscard]] SearchBar* searchBar() const { return m_searchController ? m_searchController->searchBar() : nullptr; }
    // Separator inset and layout margins of the table to zero.
    void tableViewSepatorSet();
    // The left separator inset and layout margin of every row as it is shown (0 unless set).
    void setRowInset(double left) { m_rowInset = left; }
    // The stored table style; nothing reads it.
    [[nodiscard]] qint64 tableViewStyle() const { return m_tableViewStyle; }
    void setTableViewStyle(qint64 style) { m_tableViewStyle = style; }

    // Hooks for list screens.
    virtual void createTableView() {}
    virtual void creatTableViewHeaderView() {}
    virtual void creatTableViewFooterView() {}

    // Table answers.
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;
    void scrollViewDidScroll(ScrollView* scrollView) override;
    // Drag hooks, nothing in the base.
    void scrollViewWillBeginDragging(ScrollView* scrollView) override {}
    void scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate) override {}

    // Search bar answers, for bars whose delegate is the screen.
    bool searchBarShouldBeginEditing(SearchBar* searchBar) override;
    void searchBarCancelButtonClicked(SearchBar* searchBar) override;
    // Hooks, nothing in the base: list screens with search override the first two.
    void searchBarTextDidChange(SearchBar* searchBar, const QString& searchText) override {}
    void updateSearchResultsForSearchController(SearchController* searchController) override {}
    void didDismissSearchController(SearchController* searchController) override {}

protected:
    bool isSearch = false;

private:
    QPointer<TableView> m_tableView;
    QPointer<SearchController> m_searchController;
    QVariantList m_dataArray;
    QVariantList m_searchArray;
    qint64 m_tableViewStyle = 0;
    double m_rowInset = 0;
};

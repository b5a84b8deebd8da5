#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/lists/SearchDisplayController.h"
#include "platform/ui/lists/TableView.h"

#include <QList>
#include <QPointer>

#include <memory>

#include "groups/TOInitiateGroupModel.h"

// The colleague list, "同事(n)": the given colleagues with resource pictures, in order, and a
// search (a literal, case-sensitive substring test on the name). Taps open nothing.
class TOColleagueViewController : public BaseViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public SearchBarDelegate,
                                  public SearchDisplayDelegate {
    Q_OBJECT
public:
    using Colleagues = QList<std::shared_ptr<TOInitiateGroupModel>>;

    explicit TOColleagueViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    Colleagues colleagueArray;

    [[nodiscard]] const Colleagues& searchArray() const { return m_searchArray; }
    [[nodiscard]] const Colleagues& dateArray() const { return m_dateArray; }
    [[nodiscard]] TableView* TheOneTableview() const { return m_table; }
    [[nodiscard]] SearchBar* messageSearchBar() const { return m_searchBar; }
    [[nodiscard]] SearchDisplayController* messageSearchDisplayController() const { return m_display; }

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void searchBarTextDidBeginEditing(SearchBar* searchBar) override;
    void searchBarCancelButtonClicked(SearchBar* searchBar) override;
    bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController* controller,
                                                                 const QString& searchString) override;
    void searchDisplayControllerDidEndSearch(SearchDisplayController* controller) override;

private:
    void settingToNavigation();
    void traverseArray();
    void creatTableview();
    void createMessageSearchBar();
    void updateStatusBar();

    Colleagues m_searchArray;
    Colleagues m_dateArray;
    QPointer<TableView> m_table;
    QPointer<SearchBar> m_searchBar;
    QPointer<SearchDisplayController> m_display;
};

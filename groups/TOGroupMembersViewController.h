#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/lists/SearchDisplayController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/overlays/AlertView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

#include "groups/TOGroupAllInfoModel.h"
#include "groups/TONameStringModel.h"

// One screen, two modes chosen by isValue before the view loads. Member mode: the given names
// with resource pictures, "群成员 (n)" as title, an "添加" button and a search. New-owner mode
// ("选择新群主"): the given members with their pictures from the network; a tap asks to confirm
// the new owner, and either answer only closes the alert. Nothing is asked of the server and
// nothing stored; searches are literal, case-sensitive substring tests.
class TOGroupMembersViewController : public ViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate,
                                     public SearchBarDelegate,
                                     public SearchDisplayDelegate,
                                     public AlertViewDelegate {
    Q_OBJECT
public:
    using Members = QList<std::shared_ptr<TOGroupAllInfoModel>>;
    using Rows = QList<std::shared_ptr<TONameStringModel>>;

    explicit TOGroupMembersViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    bool isValue = false;
    Members originalArray;
    QStringList nameArray;
    QStringList hearImageArray;
    // Member mode, optional: the members' user ids, one for each entry of nameArray.
    QStringList userIdArray;
    qint64 groupID = 0;

    [[nodiscard]] const Rows& searchArray() const { return m_searchArray; }
    [[nodiscard]] const Rows& dateArray() const { return m_dateArray; }
    [[nodiscard]] const Members& updateGroupArray() const { return m_updateGroupArray; }
    [[nodiscard]] int groupRow() const { return m_groupRow; }
    [[nodiscard]] TableView* TheOneTableview() const { return m_table; }
    [[nodiscard]] SearchBar* messageSearchBar() const { return m_searchBar; }
    [[nodiscard]] SearchDisplayController* messageSearchDisplayController() const { return m_display; }

    void reloadTableView();
    void clickToAdd() {}

    // Tables
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // Search bar and display
    void searchBarTextDidBeginEditing(SearchBar* searchBar) override;
    void searchBarCancelButtonClicked(SearchBar* searchBar) override;
    bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController* controller,
                                                                 const QString& searchString) override;
    void searchDisplayControllerWillBeginSearch(SearchDisplayController* controller) override;
    void searchDisplayControllerDidEndSearch(SearchDisplayController* controller) override;

private:
    void settingToNavigation();
    void traverseArray();
    void openPersonPage(const std::shared_ptr<TONameStringModel>& row);
    void creatTableview();
    void createMessageSearchBar();
    void updateStatusBar();

    Rows m_searchArray;
    Rows m_dateArray;
    Members m_updateGroupArray;
    int m_groupRow = -1;
    QPointer<TableView> m_table;
    QPointer<SearchBar> m_searchBar;
    QPointer<SearchDisplayController> m_display;
};

#pragma once

#include "contacts/TOSearchView.h"

#include "app/BaseViewController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

#include <memory>

class TOFriendsInfoModel;
class TOSearchView;

// Finds users by phone number, shown modally in its own navigation controller (whose bar it
// hides behind its own search bar). Every edit asks the server for the typed text; a reply
// for a text the field no longer holds is dropped, so the list always answers what is typed.
// A tap opens the person page on the search's own navigation controller.
class TOSearchPeopleViewController : public BaseViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate,
                                     public TextFieldDelegate {
    Q_OBJECT
public:
    using Entries = QList<std::shared_ptr<TOFriendsInfoModel>>;

    explicit TOSearchPeopleViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void creatSearchView();
    void creatTableView();
    void textChange(TextField* field);
    void searchContactsList();
    void clickToBtn();
    void addLeftViewToTextFiled(TextField* field);
    void clickToLeftView();
    void clickTodelete();
    // Local entries: a new record for each dictionary, appended to otherArray.
    void ProcessTheData(const QVariantList& dictionaries);

    [[nodiscard]] TOSearchView* searchView() const { return m_searchView; }
    [[nodiscard]] Entries& anthorArray() { return m_anthorArray; }
    [[nodiscard]] Entries& otherArray() { return m_otherArray; }
    [[nodiscard]] TableView* mainTable() const { return m_mainTable; }
    [[nodiscard]] QVariantList& userInfoArray() { return m_userInfoArray; }

    // TextFieldDelegate
    void textFieldDidBeginEditing(TextField& field) override;
    bool textFieldShouldReturn(TextField& field) override;
    // Table
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ScrollView* scrollView) override;

private:
    [[nodiscard]] QString currentText() const;

    QPointer<TOSearchView> m_searchView;
    Entries m_anthorArray;
    Entries m_otherArray;
    QPointer<TableView> m_mainTable;
    QVariantList m_userInfoArray;
};

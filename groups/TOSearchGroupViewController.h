#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>
#include <QVariantList>

#include "contacts/TOSearchView.h"

// Finds groups by name on the server ("搜索群组"), shown modally as the root of its own
// navigation controller, whose bar it hides behind its own search bar. The typed text goes
// out as it stands on the Search key or a tap on the magnifier; any edit empties the results.
// A found group that the group store holds opens its chat, any other its join card.
class TOSearchGroupViewController : public BaseViewController,
                                    public TableViewDataSource,
                                    public TableViewDelegate,
                                    public TextFieldDelegate {
    Q_OBJECT
public:
    explicit TOSearchGroupViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void textChange(TextField* field);
    void searchContactsList();
    void clickToBtn();
    void clickToLeftView();
    void clickTodelete();

    [[nodiscard]] TOSearchView* searchView() const { return m_searchView; }
    [[nodiscard]] TableView* mainTable() const { return m_mainTable; }
    [[nodiscard]] const QVariantList& userInfoArray() const { return m_userInfoArray; }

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
    void creatSearchView();
    void creatTableView();
    [[nodiscard]] QString currentText() const;

    QPointer<TOSearchView> m_searchView;
    QPointer<TableView> m_mainTable;
    QVariantList m_userInfoArray;
};

#pragma once

#include "app/BaseTableViewController.h"
#include "login/TOAccountManagerFooterView.h"
#include "net/TOAccountModel.h"
#include "platform/ui/overlays/ActionSheet.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

// The accounts known on the device: avatar, nickname and id per section, deletion in edit
// mode, a form for a new account and signing out after a confirmation.
class TOAccountManagerViewController : public BaseTableViewController,
                                       public TOAccountManagerFooterViewDelegate,
                                       public ActionSheetDelegate {
    Q_OBJECT
public:
    explicit TOAccountManagerViewController(QObject* parent = nullptr);

    [[nodiscard]] const QList<TOAccountModel>& accountManagerArray() const { return m_accountManagerArray; }
    [[nodiscard]] TOAccountManagerFooterView* accountManagerFooterView() const { return m_accountManagerFooterView; }
    [[nodiscard]] const QVariantList& testDataArray() const { return m_testDataArray; }
    [[nodiscard]] bool isEditing() const { return m_isEditing; }

    // The test accounts of the settings ("accountManager/testAccounts").
    void loadTestData();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void tapRightNavigationBar(Button* sender) override;

    void addNewAccount() override;
    void exitCurrentAccount() override;
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override;

    // Deletes the account of the section from the store and the list; false when nothing
    // was stored under its uid or the store refused.
    bool deleteAccountInSection(int section);

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView* tableView,
                                                                     const IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(TableView* tableView, TableViewCellEditingStyle editingStyle,
                                     const IndexPath& indexPath) override;

private:
    void setEditButton();

    QList<TOAccountModel> m_accountManagerArray;
    QPointer<TOAccountManagerFooterView> m_accountManagerFooterView;
    QVariantList m_testDataArray;
    bool m_isEditing = false;
};

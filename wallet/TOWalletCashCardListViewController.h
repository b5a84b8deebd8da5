/*
 * Declares a card list that is at once the table's data source and the footer's delegate, so the
 * table's questions and the footer's tap arrive at the same object.
 */
#pragma once

#include "app/BaseTableViewController.h"
#include "wallet/TOWalletCashCardListViewFooterView.h"

#include <QPointer>

// "银行卡": three card rows and a footer for adding a card.
class TOWalletCashCardListViewController : public BaseTableViewController,
                                           public TOWalletCashCardListViewFooterViewDelegate {
    Q_OBJECT
public:
    explicit TOWalletCashCardListViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void creatUI() override;
    void creatTableViewFooterView() override;
    // Reached from the footer through its delegate interface; it pushes a new screen for adding a
    // card.
    void cashCardAddBtnClicked() override;

    // Null until creatTableViewFooterView() has run, and again once the footer is destroyed.
    [[nodiscard]] TOWalletCashCardListViewFooterView* cashCardListFooterView() const { return m_footer; }

    // Sections count cards and each section holds one row; cell lookup relies on this, as it uses
    // the section and ignores the row.
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    // A guarded pointer, which turns null if the footer is deleted elsewhere.
    QPointer<TOWalletCashCardListViewFooterView> m_footer;
};

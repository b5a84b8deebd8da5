#pragma once

#include "app/BaseTableViewController.h"
#include "wallet/TOBalanceUserDetailModel.h"

#include <QList>

// "零钱明细": every movement of the change balance, newest first, fetched once on load.
class TOBalanceUseDetailsViewController : public BaseTableViewController {
    Q_OBJECT
public:
    explicit TOBalanceUseDetailsViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void testData();

    // The entries of dataArray, in the order shown.
    [[nodiscard]] QList<TOBalanceUserDetailModel> entries();

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
};

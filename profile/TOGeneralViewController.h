#pragma once

#include "app/BaseTableViewController.h"

// "通用": two rows, clearing the image cache's disk cache and the older language screen.
class TOGeneralViewController final : public BaseTableViewController {
    Q_OBJECT
public:
    explicit TOGeneralViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
};

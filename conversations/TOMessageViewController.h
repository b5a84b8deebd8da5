#pragma once

#include "app/BaseTableViewController.h"

// The conversation list, the first tab: titled "消息". Its rows come with the
// conversation list itself; until then the list is empty.
class TOMessageViewController : public BaseTableViewController {
    Q_OBJECT
public:
    explicit TOMessageViewController(QObject* parent = nullptr);

    void creatUI() override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
};

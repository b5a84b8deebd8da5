/*
 * Declares a screen that serves its own table: by inheriting the data source, the table delegate
 * and the cell delegate, one object answers for counts, heights, rows and switch taps.
 */
#pragma once

#include "app/BaseViewController.h"
#include "chat/TOChatFileTableViewCell.h"
#include "platform/ui/lists/TableView.h"

// "手机通知": three reminder switches, shown only.
class TOPhoneNoticeViewController final : public BaseViewController,
                                          public TableViewDataSource,
                                          public TableViewDelegate,
                                          public TOChatFileTableViewCellDelegate {
    Q_OBJECT
public:
    explicit TOPhoneNoticeViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    // Empty because nothing here follows a flip; it exists since the screen sets itself as the
    // delegate of its cells.
    void chatFileTableViewCellDidClickOnSwitch(TOChatFileTableViewCell& cell, Switch* sender) override {}

    [[nodiscard]] TableView* mainTableView() const { return m_mainTableView; }

private:
    // Null until viewDidLoad has run, and so is the result of mainTableView().
    TableView* m_mainTableView = nullptr;
};

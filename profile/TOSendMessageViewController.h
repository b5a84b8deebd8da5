/*
 * Declares a screen that serves its own two-row table and remembers the ticked row by number. The
 * choice lasts as long as this object and is read through tickedRow().
 */
#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/lists/TableView.h"

// "谁可以给我发消息": two choices with a tick; the choice is only shown, and "确定" does
// nothing.
class TOSendMessageViewController final : public BaseViewController,
                                          public TableViewDataSource,
                                          public TableViewDelegate {
    Q_OBJECT
public:
    explicit TOSendMessageViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;
    // Moves the tick to the tapped row by changing the pictures in place; a reload here would
    // build the rows anew and lose it.
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    // The row whose tick shows, or -1.
    [[nodiscard]] int tickedRow() const;

private:
    TableView* m_tableView = nullptr;
    // Starts at -1, so no row is ticked when the screen opens.
    int m_chosen = -1;
};

#pragma once

#include "app/BaseTableViewController.h"
#include "redpackets/TORedPacketRecordHeaderView.h"

#include <QPointer>

// The user's red-packet records, sent (0) or received (1): a summary header over a short fixed
// list of three sample rows. The client has no source of records, so nothing is loaded.
class TORedPacketRecordViewController final : public BaseTableViewController {
    Q_OBJECT
public:
    explicit TORedPacketRecordViewController(QObject* parent = nullptr);

    void setRecordType(int type) { m_recordType = type; }
    [[nodiscard]] int recordType() const { return m_recordType; }

    void viewDidLoad() override;
    void creatTableViewHeaderView() override;
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override {}

    [[nodiscard]] TORedPacketRecordHeaderView* redPacketRecordHeaderView() const { return m_header; }

private:
    int m_recordType = 0;
    QPointer<TORedPacketRecordHeaderView> m_header;
};

#pragma once

#include "app/BaseTableViewController.h"

#include <QList>

#include <memory>

class TOMessageModel;

// A group's stored messages, titled "聊天记录": the group chat's record search. destId is the
// group id; the list is read when the screen loads.
class TOGroupChatRecordsViewController : public BaseTableViewController {
    Q_OBJECT
public:
    explicit TOGroupChatRecordsViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] qint64 destId() const { return m_destId; }
    void setDestId(qint64 id) { m_destId = id; }
    [[nodiscard]] const QList<std::shared_ptr<TOMessageModel>>& messages() const { return m_messages; }

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    qint64 m_destId = 0;
    QList<std::shared_ptr<TOMessageModel>> m_messages;
};

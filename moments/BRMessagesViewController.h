#pragma once

#include "app/BaseTableViewController.h"
#include "moments/BRMessageModel.h"

#include <QList>

// The about-me notices: the new ones (which it marks as seen), or with cleanMessages the list
// starts empty and offers the earlier notices.
class BRMessagesViewController : public BaseTableViewController {
    Q_OBJECT
public:
    explicit BRMessagesViewController(QObject* parent = nullptr);

    [[nodiscard]] bool cleanMessages() const { return m_cleanMessages; }
    void setCleanMessages(bool clean) { m_cleanMessages = clean; }
    [[nodiscard]] const QList<BRMessageModel>& messages() const { return m_messages; }
    void showHistory();

protected:
    void viewDidLoad() override;
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    bool m_cleanMessages = false;
    QList<BRMessageModel> m_messages;
};

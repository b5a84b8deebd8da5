#pragma once

#include "app/BaseTableViewController.h"
#include "moments/BRMessageFrameModel.h"

#include <QList>
#include <QVariantList>

// The about-me notices: the new ones (title "消息", with a "历史" button), or in history mode
// every notice kept on the device (title "历史消息"). Oldest first. Leaving the new-notice
// list with its back button clears the new notices.
class BRMessagesViewController : public BaseTableViewController {
    Q_OBJECT
public:
    explicit BRMessagesViewController(QObject* parent = nullptr);

    [[nodiscard]] bool isHistory() const { return m_isHistory; }
    void setIsHistory(bool history) { m_isHistory = history; }
    [[nodiscard]] bool cleanMessages() const { return m_cleanMessages; }
    void setCleanMessages(bool clean) { m_cleanMessages = clean; }
    [[nodiscard]] const QVariantList& tMessages() const { return m_tMessages; }
    [[nodiscard]] const QList<BRMessageFrameModel>& messages() const { return m_messages; }

    void back();
    void history();
    void getOneFieldWithFeedId(const QString& feedId);

public:
    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    bool m_isHistory = false;
    bool m_cleanMessages = false;
    QVariantList m_tMessages;
    QList<BRMessageFrameModel> m_messages;
};

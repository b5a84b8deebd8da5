#pragma once

#include "app/BaseTableViewController.h"
#include "chat/TOChatFileTableViewCell.h"

#include <QPointer>
#include <QString>

class TOGroupSituationViewControllerDelegate {
public:
    virtual ~TOGroupSituationViewControllerDelegate() = default;
    // The page deleted the conversation's stored messages.
    virtual void deleteMsgHistory() {}
};

// The group detail page, as far as the group chat needs it: the switch "显示群成员昵称" and
// clearing the group conversation's history.
class TOGroupSituationViewController : public BaseTableViewController, public TOChatFileTableViewCellDelegate {
    Q_OBJECT
public:
    explicit TOGroupSituationViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    void setFromType(qint64 type) { m_fromType = type; }
    [[nodiscard]] qint64 fromType() const { return m_fromType; }
    void setDestId(qint64 id) { m_destId = id; }
    [[nodiscard]] qint64 destId() const { return m_destId; }
    void setSessionId(const QString& id) { m_sessionId = id; }
    [[nodiscard]] QString sessionId() const { return m_sessionId; }
    void setDelegate(TOGroupSituationViewControllerDelegate* delegate);

    // Deletes the conversation's stored messages and tells the delegate.
    void deleteMessage();

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    qint64 m_fromType = 2;
    qint64 m_destId = 0;
    QString m_sessionId;
    TOGroupSituationViewControllerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
};

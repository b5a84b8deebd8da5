#pragma once

#include "app/BaseTableViewController.h"
#include "chat/TOChatDetailInfoHeaderView.h"
#include "chat/TOChatFileTableViewCell.h"
#include "contacts/TODetailViewController.h"

#include <QPointer>
#include <QString>

#include <memory>

class TOContactsModel;

class TOChatDetailInfoViewControllerDelegate {
public:
    virtual ~TOChatDetailInfoViewControllerDelegate() = default;
    virtual void deleteMsgHistory() {}
    virtual void updataSessionNameWith(const QString& name, const QString& headUrl) {}
};

// The settings of a one-to-one conversation: the friend's avatar and name with a button
// that starts a new group, the mute, pin and high-quality voice switches, the records row
// and the row that clears the conversation's stored messages.
class TOChatDetailInfoViewController : public BaseTableViewController,
                                       public TOChatDetailInfoHeaderViewDelegate,
                                       public TOChatFileTableViewCellDelegate,
                                       public TODetailViewControllerDelegate {
    Q_OBJECT
public:
    explicit TOChatDetailInfoViewController(QObject* parent = nullptr);
    ~TOChatDetailInfoViewController() override;

    void viewDidLoad() override;

    void setFromType(qint64 type) { m_fromType = type; }
    void setDestId(qint64 id) { m_destId = id; }
    void setSessionId(const QString& id) { m_sessionId = id; }
    [[nodiscard]] QString sessionId() const { return m_sessionId; }
    void setDelegate(TOChatDetailInfoViewControllerDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] TOChatDetailInfoHeaderView* chatDetailInfoHeaderView() const { return m_header; }

    // The confirm panel's action: deletes the conversation's messages and tells the chat.
    void deleteMessage();
    void changeName();

    // Header.
    void iconImageViewOnTap() override;
    void clickToAdd() override;
    // Person page.
    void updataSessionNameWith(const QString& name, const QString& headUrl) override;

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell, const IndexPath& indexPath) override;

private:
    qint64 m_fromType = 1;
    qint64 m_destId = 0;
    QString m_sessionId;
    TOChatDetailInfoViewControllerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    QString m_topFlag;
    bool m_disturbFlag = true;
    std::shared_ptr<TOContactsModel> m_friendModel;
    TOChatDetailInfoHeaderView* m_header = nullptr;
};

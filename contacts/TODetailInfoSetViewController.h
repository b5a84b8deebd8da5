#pragma once

#include "app/BaseTableViewController.h"
#include "chat/TOChatFileTableViewCell.h"
#include "contacts/TODetailInfoSetFooterView.h"
#include "groups/TOGroupTableViewCell.h"

#include <QPointer>

#include <functional>

// The friend settings "资料设置": the remark row (opens the remark editor), the star switch
// "设为星标朋友" (kept on this phone only: it shows or hides the colleague page's star) and
// "删除", which removes the friend through the server and answers with an alert.
class TODetailInfoSetViewController : public BaseTableViewController,
                                      public TOChatFileTableViewCellDelegate,
                                      public TODetailInfoSetFooterViewDelegate {
    Q_OBJECT
public:
    using StarFriendBlock = std::function<void(bool hideStar)>;

    explicit TODetailInfoSetViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] qint64 user_id() const { return m_user_id; }
    void setUser_id(qint64 id) { m_user_id = id; }
    [[nodiscard]] QString mark_name() const { return m_mark_name; }
    void setMark_name(const QString& name) { m_mark_name = name; }
    [[nodiscard]] bool isValue() const { return m_isValue; }
    void setIsValue(bool value) { m_isValue = value; }
    void setStarFriendBlock(StarFriendBlock block) { m_starFriendBlock = std::move(block); }

    [[nodiscard]] TOGroupTableViewCell* groupTableViewCell() const { return m_groupTableViewCell; }
    [[nodiscard]] TODetailInfoSetFooterView* detailInfoSetFooterView() const { return m_detailInfoSetFooterView; }
    // The screen's loading step: it loads nothing.
    void openUrl() {}

    // TOChatFileTableViewCellDelegate
    void chatFileTableViewCellDidClickOnSwitch(TOChatFileTableViewCell& cell, Switch* sender) override;
    // TODetailInfoSetFooterViewDelegate
    void clickToDeleteFriend() override;
    // The deletion's alert: its second button on a success goes back to a new main shell on
    // its contacts tab.
    void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) override;

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    qint64 m_user_id = 0;
    QString m_mark_name;
    bool m_isValue = false;
    StarFriendBlock m_starFriendBlock;
    QPointer<TOGroupTableViewCell> m_groupTableViewCell;
    QPointer<TODetailInfoSetFooterView> m_detailInfoSetFooterView;
    bool m_deleting = false;
};

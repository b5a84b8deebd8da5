#pragma once

#include "app/BaseTableViewController.h"
#include "chat/TOChatFileTableViewCell.h"

// "消息设置": notification settings in six sections with a footer each (none for the
// phone-notification row, which opens its screen). Shows its switches only; nothing is kept.
class TOMessageSetViewController final : public BaseTableViewController, public TOChatFileTableViewCellDelegate {
    Q_OBJECT
public:
    explicit TOMessageSetViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void chatFileTableViewCellDidClickOnSwitch(TOChatFileTableViewCell& cell, Switch* sender) override {}

    // The footer text of a section (empty for the phone-notification section).
    [[nodiscard]] static QString footerText(int section);
    QWidget* creatFootViewWithSection(int section);
};

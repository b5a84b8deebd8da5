#pragma once

#include "app/BaseTableViewController.h"
#include "chat/TOChatFileTableViewCell.h"

// "隐私": three privacy switches with an explanatory footer. Shows the values it is given
// ("1" on; empty: the default of each row) and stores or sends nothing.
class TOPrivacyViewController final : public BaseTableViewController, public TOChatFileTableViewCellDelegate {
    Q_OBJECT
public:
    explicit TOPrivacyViewController(QObject* parent = nullptr);

    QString detailString;
    QString friendValidate;
    QString recommendFriend;
    QString hideMobile;

    void viewDidLoad() override;
    // Title, footer text, then the table.
    void creatNavgation();
    // Registers the switch row under "cell".
    void creatTableView();
    // A hook run after the screen is built; nothing here.
    void getStautsToMainSet() {}
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override {}
    void chatFileTableViewCellDidClickOnSwitch(TOChatFileTableViewCell& cell, Switch* sender) override {}

    // The height of a footer text in 14 pt within the screen width less 20.
    [[nodiscard]] static double BackNewHegiht(const QString& text);
};

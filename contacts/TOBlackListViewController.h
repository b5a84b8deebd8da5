#pragma once

#include "app/BaseTableViewController.h"

#include <QList>

#include <memory>

class Button;
class TOContactsModel;

// The people on the signed-in user's blacklist (friend rows marked blacklisted), read once
// when the screen loads; "移除" takes one off through the server and clears the mark.
class TOBlackListViewController : public BaseTableViewController {
    Q_OBJECT
public:
    explicit TOBlackListViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] const QList<std::shared_ptr<TOContactsModel>>& contactsArray() const { return m_contactsArray; }
    // The remove button of the row showing person.
    void deleteBtn(const std::shared_ptr<TOContactsModel>& person);

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    QList<std::shared_ptr<TOContactsModel>> m_contactsArray;
};

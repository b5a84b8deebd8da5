#pragma once

#include "app/BaseTableViewController.h"

#include <memory>

class TOGroupModel;

// "选择一个群": the stored groups. Mode "红包" opens the group red-packet screen for the tapped
// group; without a mode a tap does nothing.
class TOChooseGroupsViewController : public BaseTableViewController {
    Q_OBJECT
public:
    explicit TOChooseGroupsViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] QString viewTag() const { return m_viewTag; }
    void setViewTag(const QString& viewTag) { m_viewTag = viewTag; }
    [[nodiscard]] const QList<std::shared_ptr<TOGroupModel>>& groups() const { return m_groups; }
    void chooseGroup(const std::shared_ptr<TOGroupModel>& group);

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    QString m_viewTag;
    QList<std::shared_ptr<TOGroupModel>> m_groups;
};

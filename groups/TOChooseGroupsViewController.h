#pragma once

#include "app/BaseTableViewController.h"
#include "groups/TOCompanyGroupChatFooterView.h"

#include <QList>
#include <QPointer>

#include <memory>

class TOGroupModel;

// The group picker, titled "选择一个群": every stored group as a group row. viewTag says what
// picking does: "Chat" opens the group's chat, "红包" the group red-packet screen; any other
// value nothing. On load it fetches the member lists still missing from the store.
class TOChooseGroupsViewController : public BaseTableViewController {
    Q_OBJECT
public:
    explicit TOChooseGroupsViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] QString viewTag() const { return m_viewTag; }
    void setViewTag(const QString& tag) { m_viewTag = tag; }
    [[nodiscard]] TOCompanyGroupChatFooterView* companyGroupChatFooterView() const { return m_footer; }
    // The listed groups, in the store's table order.
    [[nodiscard]] const QList<std::shared_ptr<TOGroupModel>>& groups() const { return m_groups; }

    void loadGroupDataFromSQDB();
    void getGrounInfoWith(const QString& groupId);
    void createTableView() override;
    void createTableFooterView();

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    QString m_viewTag;
    QPointer<TOCompanyGroupChatFooterView> m_footer;
    QList<std::shared_ptr<TOGroupModel>> m_groups;
};

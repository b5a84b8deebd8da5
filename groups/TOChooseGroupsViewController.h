#pragma once

#include "app/BaseTableViewController.h"
#include "groups/TOCompanyGroupChatFooterView.h"

#include <QList>
#include <QPointer>

#include <functional>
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

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    // The group pickers' shared parts (this one and the forward's). A group row: the group with
    // its stored members' avatars, in a cell of the identifier's reuse pool.
    static TableViewCell* groupRowCell(TableView* tableView, const QString& identifier,
                                       const std::shared_ptr<TOGroupModel>& group);
    // Fetches the group's members when the store holds none and stores whatever the server
    // delivers (also after the asking screen is gone); stored runs once they are in.
    static void fetchMissingMembers(const QString& groupId, std::function<void()> stored);

private:
    QString m_viewTag;
    QPointer<TOCompanyGroupChatFooterView> m_footer;
    QList<std::shared_ptr<TOGroupModel>> m_groups;
};

#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/TableView.h"

#include <QList>
#include <QPointer>

#include <memory>

#include "groups/TOCompanyGroupChatFooterView.h"
class TOGroupModel;

// The list of my groups ("群聊"): every group of the group store, in table order, as group
// rows; the footer counts them. Each load fetches the member lists still missing from the
// store. A tap opens the group's chat; the bar's buttons start a new group and the group
// search. Reloads on "NOTIFICATION_REFRESH_GROUPS" and "NOTIFICATION_REFRESH_QUITGROUPS".
class TOCompanyGroupChatViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit TOCompanyGroupChatViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    void loadGroupDataFromSQDB();
    void getGrounInfoWith(const QString& groupId);
    void onCreateGroupClick();
    void onSearchFriendClick();

    [[nodiscard]] const QList<std::shared_ptr<TOGroupModel>>& dataArray() const { return m_dataArray; }
    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] TOCompanyGroupChatFooterView* companyGroupChatFooterView() const { return m_footer; }

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    QList<std::shared_ptr<TOGroupModel>> m_dataArray;
    QPointer<TableView> m_tableView;
    QPointer<TOCompanyGroupChatFooterView> m_footer;
};

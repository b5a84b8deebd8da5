/*
 * Declares a page whose rows all come from one list of shared request records. loadRequests swaps
 * that list as a whole, a swipe removes a single entry, and the table callbacks read it by row
 * index. The agree button reports the request itself instead of a row number, so a reload before
 * the tap is handled cannot make it act on a different request.
 */
#pragma once

#include "app/BaseTableViewController.h"
#include "contacts/TOAddFriendCell.h"

#include <QList>

#include <memory>

class TONewFriendListModel;

// The friend requests the signed-in user received, from the request store: agree to a
// pending one, delete one by swiping, or open the requester's person page. Reloads on
// "NOTIFICATION_REFRESH_ADDFRIENDLIST".
class TONewFriendViewController : public BaseTableViewController, public TOAddFriendCellDelegate {
    Q_OBJECT
public:
    explicit TONewFriendViewController(QObject* parent = nullptr);
    // Ends the notification registration made in viewDidLoad.
    ~TONewFriendViewController() override;

    void viewDidLoad() override;

    // Refers to the live list, which a reload or a delete changes; copy it to keep a snapshot.
    [[nodiscard]] const QList<std::shared_ptr<TONewFriendListModel>>& dataSourceArray() const { return m_dataSourceArray; }
    // Re-reads the requests of category "1".
    void loadRequests();
    // Pushes the add-contact menu.
    void addButtonOnClick();

    // A null request is ignored.
    void addFriendCellDidClickOnAgreeButton(TOAddFriendCell* cell, Button* button,
                                            const std::shared_ptr<TONewFriendListModel>& newFriend) override;

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // Acts only on the Delete style and on a row inside the list.
    void tableViewCommitEditingStyle(TableView* tableView, TableViewCellEditingStyle editingStyle,
                                     const IndexPath& indexPath) override;
    QString tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView* tableView,
                                                                       const IndexPath& indexPath) override;

private:
    // In the order the store query returns, with the index equal to the table row.
    QList<std::shared_ptr<TONewFriendListModel>> m_dataSourceArray;
};

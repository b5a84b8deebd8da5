#pragma once

#include "app/BaseTableViewController.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TOContactsModel;

// Picks one friend (blacklisted friends left out) for a transfer, a single red packet or a
// name card. The list is read from the friends store once, when the view loads, grouped
// under index letters ("#" first); the first tap acts on the mode in viewTag:
//   "转账"  pushes the transfer screen for the friend (the picker stays beneath it);
//   "红包"  pushes the single red-packet screen for the friend (the picker stays beneath it);
//   other   hands the friend back as one JSON text {"nickName", "contactId", "headUrl"} (each
//           a text; an absent value is the empty text) through the return block, once, and
//           the picker leaves (popped, or dismissed without a navigation stack).
// Asks no server and writes nothing.
class TOChooseFriendsViewController : public BaseTableViewController {
    Q_OBJECT
public:
    using ReturnChooseFriendsBlock = std::function<void(const QString& friendJson)>;
    using ReturnBlock = ReturnChooseFriendsBlock;
    using Contacts = QList<std::shared_ptr<TOContactsModel>>;

    explicit TOChooseFriendsViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    // The mode, set by the opener before the screen is shown.
    [[nodiscard]] QString viewTag() const { return m_viewTag; }
    void setViewTag(const QString& viewTag) { m_viewTag = viewTag; }
    // Stores the block that receives the picked friend in name-card mode.
    void returnChooseFriendsBlock(ReturnChooseFriendsBlock block) { m_returnChooseFriendsBlock = std::move(block); }
    [[nodiscard]] const ReturnChooseFriendsBlock& returnChooseFriendsBlockValue() const
    {
        return m_returnChooseFriendsBlock;
    }

    // The index letters in display order, and the friends under each.
    [[nodiscard]] const QStringList& contactsArray() const { return m_contactsArray; }
    [[nodiscard]] const QMap<QString, Contacts>& contactsDic() const { return m_contactsDic; }
    [[nodiscard]] std::shared_ptr<TOContactsModel> friendAt(const IndexPath& indexPath) const;
    // Acts on the friend as a tap on its row does.
    void chooseFriend(const std::shared_ptr<TOContactsModel>& contact);

    // The name-card text of a friend.
    [[nodiscard]] static QString nameCardJson(const TOContactsModel& person);

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    QString m_viewTag;
    ReturnChooseFriendsBlock m_returnChooseFriendsBlock;
    QStringList m_contactsArray;
    QMap<QString, Contacts> m_contactsDic;
    bool m_handedBack = false;
};

#pragma once

#include "app/BaseTableViewController.h"

#include <QStringList>

#include <functional>
#include <memory>

class TOContactsModel;

// "选择好友": the friends who are not blacklisted, by index letter. Mode "转账" opens the
// transfer screen for the tapped friend, "红包" the single red-packet screen; any other mode
// hands {"nickName", "contactId", "headUrl"} as JSON text to the return block and closes.
class TOChooseFriendsViewController : public BaseTableViewController {
    Q_OBJECT
public:
    using ReturnBlock = std::function<void(const QString& friendJson)>;

    explicit TOChooseFriendsViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] QString viewTag() const { return m_viewTag; }
    void setViewTag(const QString& viewTag) { m_viewTag = viewTag; }
    void returnChooseFriendsBlock(ReturnBlock block) { m_returnBlock = std::move(block); }

    [[nodiscard]] const QStringList& contactsArray() const { return m_contactsArray; }
    // Acts on the friend as a tap on its row does.
    void chooseFriend(const std::shared_ptr<TOContactsModel>& contact);

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    QString m_viewTag;
    ReturnBlock m_returnBlock;
    QStringList m_contactsArray;
    QMap<QString, QList<std::shared_ptr<TOContactsModel>>> m_contactsDic;
};

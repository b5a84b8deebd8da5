#pragma once

#include "app/BaseTableViewController.h"
#include "groups/TOCreatGroupUserTableViewCell.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <memory>
#include "platform/ui/text/Label.h"

class TOContactsModel;
class TOGroupModel;

// The friend multi-picker that starts every group creation and every addition of members. Its
// mode follows its title: the localised "添加群成员" adds the ticked friends to preaGroupModel
// (listing only friends who are not members); any other title prepares a new group (three or
// more ticked friends go on to the set-up screen). Blacklisted friends are never listed.
class TOCreatGroupViewController : public BaseTableViewController, public TOCreatGroupUserTableViewCellDelegate {
    Q_OBJECT
public:
    explicit TOCreatGroupViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    [[nodiscard]] std::shared_ptr<TOGroupModel> preaGroupModel() const { return m_preaGroupModel; }
    void setPreaGroupModel(const std::shared_ptr<TOGroupModel>& group) { m_preaGroupModel = group; }
    [[nodiscard]] const QList<std::shared_ptr<TOContactsModel>>& groupMemberArray() const { return m_groupMemberArray; }
    void setGroupMemberArray(const QList<std::shared_ptr<TOContactsModel>>& members) { m_groupMemberArray = members; }
    [[nodiscard]] const QStringList& indexPathArray() const { return m_indexPathArray; }
    [[nodiscard]] const QMap<QString, QList<std::shared_ptr<TOContactsModel>>>& contactsDic() const { return m_contactsDic; }
    [[nodiscard]] const QList<std::shared_ptr<TOContactsModel>>& selectedArray() const { return m_selectedArray; }
    [[nodiscard]] const QList<IndexPath>& selectedIndexArray() const { return m_selectedIndexArray; }
    [[nodiscard]] Label* totalMember() const { return m_totalMember; }
    [[nodiscard]] bool isAddMode() const;

    void loadContactDataFromSQDB();
    void checkChooseWithIndex(const IndexPath& index);
    void selectedCell(const IndexPath& index) override;
    [[nodiscard]] bool checkSelectedButtonWithIndex(const IndexPath& index) const;
    [[nodiscard]] QString allSelectedID() const;
    void creatGroupBtn();
    void tapRightNavigationBar(Button* sender) override;
    void onSeachClick();
    void toChooseGroup();

    // Index keys in display order: case-insensitive, numeric, "#" before the letters.
    [[nodiscard]] static QStringList sortedKeys(const QStringList& keys);

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    QString tableViewTitleForHeaderInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    void buildChrome();
    void updateCount();

    std::shared_ptr<TOGroupModel> m_preaGroupModel;
    QList<std::shared_ptr<TOContactsModel>> m_groupMemberArray;
    QStringList m_indexPathArray;
    QMap<QString, QList<std::shared_ptr<TOContactsModel>>> m_contactsDic;
    QList<std::shared_ptr<TOContactsModel>> m_selectedArray;
    QList<IndexPath> m_selectedIndexArray;
    QPointer<Label> m_totalMember;
    QPointer<QWidget> m_searchBar;
    QPointer<QWidget> m_chooseGroupRow;
    QPointer<QWidget> m_bottomBar;
};

#pragma once

#include "app/BaseTableViewController.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QPointer>
#include <QStringList>
#include "platform/ui/controls/Button.h"

// The contacts tab: every stored friend who is not blacklisted, in letter sections ("#"
// first, then "A" to "Z", only those with friends) with an index bar, under two fixed rows
// (new friends, groups). Reads the friends store only; reloads on
// "NOTIFICATION_REFRESH_FRIENDS". A tap on a friend opens the person page.
class TOContactsViewController : public BaseTableViewController {
    Q_OBJECT
public:
    explicit TOContactsViewController(QObject* parent = nullptr);
    ~TOContactsViewController() override;

    void viewDidLoad() override;

    // Non-zero asks for the side-drawer menu button; set before the screen loads.
    [[nodiscard]] qint64 pushType() const { return m_pushType; }
    void setPushType(qint64 type) { m_pushType = type; }

    // Rebuilds the list from the store and redraws it.
    void loadContactDataFromSQDB();

    [[nodiscard]] const QStringList& indexPathArray() const { return m_indexPathArray; }
    void setIndexPathArray(const QStringList& keys) { m_indexPathArray = keys; }
    [[nodiscard]] const TOSQDBContactsDataModel::Contacts& allDataArray() const { return m_allDataArray; }
    void setAllDataArray(const TOSQDBContactsDataModel::Contacts& all) { m_allDataArray = all; }
    [[nodiscard]] const TOSQDBContactsDataModel::SectionDictionary& contactsDic() const { return m_contactsDic; }
    void setContactsDic(const TOSQDBContactsDataModel::SectionDictionary& dic) { m_contactsDic = dic; }
    [[nodiscard]] QWidget* bgView() const { return m_bgView; }
    [[nodiscard]] Button* rightBarItemBtn() const { return m_rightBarItemBtn; }
    // The text last handed to the title ("好友(12)").
    [[nodiscard]] QString titleText() const { return m_titleText; }

    // Actions.
    void drowDownItemClick();
    void drowDownItemClick(Button* button);
    void buttonOnClick(Button* button);
    void bgViewOnTap();
    void returnButtonOnClick();
    void onLiftClick();
    void onAddFriendClick();
    void onSearchFriendClick();

    // Table answers.
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    QStringList sectionIndexTitlesForTableView(TableView* tableView) override;
    int tableViewSectionForSectionIndexTitle(TableView* tableView, const QString& title, int index) override;

private:
    void createAddView();
    void setTitleText(const QString& word);
    [[nodiscard]] std::shared_ptr<TOContactsModel> friendAt(const IndexPath& indexPath) const;

    qint64 m_pushType = 0;
    QPointer<QWidget> m_bgView;
    QStringList m_indexPathArray;
    TOSQDBContactsDataModel::Contacts m_allDataArray;
    TOSQDBContactsDataModel::SectionDictionary m_contactsDic;
    QPointer<Button> m_rightBarItemBtn;
    QString m_titleText;
};

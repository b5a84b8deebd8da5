#pragma once

#include "app/BaseTableViewController.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include "platform/ui/controls/SearchBar.h"

// Finds stored friends (blacklisted ones left out) whose id, nickname or remark contains the
// typed text, case-sensitive, as the user types. Before anything is typed it shows the
// sections its opener handed over (none from the group picker). Never calls the server.
class TOContactsSearchContactViewController : public BaseTableViewController {
    Q_OBJECT
public:
    explicit TOContactsSearchContactViewController(QObject* parent = nullptr);
    ~TOContactsSearchContactViewController() override;

    void viewDidLoad() override;

    [[nodiscard]] const QStringList& indexPathArray() const { return m_indexPathArray; }
    void setIndexPathArray(const QStringList& keys) { m_indexPathArray = keys; }
    [[nodiscard]] const TOSQDBContactsDataModel::SectionDictionary& contactsDic() const { return m_contactsDic; }
    void setContactsDic(const TOSQDBContactsDataModel::SectionDictionary& dic) { m_contactsDic = dic; }
    [[nodiscard]] SearchBar* searchBar() const { return m_searchBar; }
    [[nodiscard]] bool searching() const { return isSearch; }
    [[nodiscard]] const TOSQDBContactsDataModel::Contacts& results() const { return m_searchResults; }

    // A 1-point-wide image of the height filled with the colour.
    [[nodiscard]] static QImage GetImageWithColor(const QColor& color, double height);

    void searchBarTextDidChange(SearchBar* searchBar, const QString& searchText) override;
    bool searchBarShouldBeginEditing(SearchBar* searchBar) override { return true; }

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    QString tableViewTitleForHeaderInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    void creatTableViewHeaderView() override;

private:
    [[nodiscard]] std::shared_ptr<TOContactsModel> personAt(const IndexPath& indexPath) const;
    // The stored friends the keystrokes search: read once, and again after the store
    // changed (a write seen by its write count, another account's file, or
    // "NOTIFICATION_REFRESH_FRIENDS").
    [[nodiscard]] const TOSQDBContactsDataModel::Contacts& searchedFriends();

    QStringList m_indexPathArray;
    TOSQDBContactsDataModel::SectionDictionary m_contactsDic;
    QPointer<SearchBar> m_searchBar;
    TOSQDBContactsDataModel::Contacts m_searchResults;
    TOSQDBContactsDataModel::Contacts m_friends;
    bool m_friendsRead = false;
    quint64 m_friendsWriteCount = 0;
    QString m_friendsPath;
};

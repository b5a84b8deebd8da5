#pragma once

#include "app/BaseViewController.h"
#include "chatdisplay/TOCollectModel.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QList>
#include <QPointer>

// The favourites ("收藏"): one row per saved item, a text, photo or file row by its
// category. No store or server keeps favourites, so the list starts empty; a swipe's delete
// closes the swipe and the item stays.
class TOCollectViewController final : public BaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit TOCollectViewController(QObject* parent = nullptr);

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] const QList<TOCollectModel>& dataSourceArray() const { return m_dataSourceArray; }
    // Shows these items instead (a source of favourites hands them over here).
    void setDataSourceArray(const QList<TOCollectModel>& items);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void customNavigationBar();
    // Fetches nothing: there is no source of favourites.
    void acquireCollectList() {}
    void dealWithTableView();
    // Row height by category: "4" 120, "2" 160, anything else 76.
    [[nodiscard]] static double rowHeightFor(const QString& category);

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    QString tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(TableView* tableView, TableViewCellEditingStyle editingStyle,
                                     const IndexPath& indexPath) override;

private:
    QPointer<TableView> m_tableView;
    QList<TOCollectModel> m_dataSourceArray;
};

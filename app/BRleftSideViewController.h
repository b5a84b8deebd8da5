#pragma once

#include "platform/ui/lists/TableView.h"
#include "platform/ui/controllers/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include "app/RCDNavigationViewController.h"

// The drawer menu: the user's picture and name, then one row a destination (messages,
// contacts, discover, settings) with the unread badge on the messages row. Choosing a row
// makes that destination the drawer's centre; each destination keeps its state between
// visits.
class BRleftSideViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kMenuWidth = 280;
    static constexpr double kHeaderHeight = 176.4;

    explicit BRleftSideViewController(QObject* parent = nullptr);
    ~BRleftSideViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void makeUI();
    void loadData();
    void initData();
    void RefreshUnReadMessageCount();

    // The badge text for a total of unread messages (empty for none or the muted marker).
    [[nodiscard]] static QString badgeText(qint64 unread);

    [[nodiscard]] const QList<QStringList>& dataSource() const { return m_dataSource; }
    [[nodiscard]] QList<RCDNavigationViewController*> controllers() const;
    [[nodiscard]] QStringList badgeValueData() const { return m_badgeValueData; }
    [[nodiscard]] TableView* tableview() const { return m_tableview; }
    [[nodiscard]] bool isShowRefreshAnimation() const { return m_isShowRefreshAnimation; }

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    QList<QStringList> m_dataSource;
    QList<QPointer<RCDNavigationViewController>> m_controllers;
    QStringList m_badgeValueData;
    QPointer<TableView> m_tableview;
    bool m_isShowRefreshAnimation = false;
};

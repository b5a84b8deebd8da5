#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QPointer>

#include "app/XRBadgeButton.h"
#include "platform/ui/lists/TableView.h"

// The Discover tab: four entries (moments, shake, nearby people, the scanner), one section
// each. The moments row carries the count of unread moments notices (the user default
// "BRUnReadMessageCount"), reloaded on "BRFieldHasNewMessageNotification" and cleared, with
// the tab's badge, when the feed is opened from here. In the side-drawer shell (a UI
// language outside zh-Hans, ko, zh-Hant-HK, zh-Hant and ja) a menu button opens the drawer.
class BRDiscoveryViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit BRDiscoveryViewController(QObject* parent = nullptr);
    ~BRDiscoveryViewController() override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] XRBadgeButton* badgeButton() const { return m_badgeButton; }

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    void hasNew();
    void returnButtonOnClick();

private:
    QPointer<TableView> m_tableView;
    QPointer<XRBadgeButton> m_badgeButton;
};

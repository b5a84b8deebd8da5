#pragma once

#include "app/BaseViewController.h"
#include "platform/sdk/LocationManager.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QPointer>

#include <memory>
#include <optional>

#include "platform/ui/lists/TableView.h"

class TOContactsModel;

// "附近的人": takes one location fix (permission "always"), reports it ("/geo/updateGeo"),
// then lists the people "/geo/findNearby" returns, 20 a page, nearest first, with their
// distance from the phone; a row opens the person page. The first list request waits for
// the fix (or for its failure, when it goes without coordinates), so that no row is measured
// from 0, 0; a pull-up stops once the total divided by 20 is below the page number, and a
// failed page is asked for again. While a page is asked for, its progress HUD takes every touch.
class BRNearbyViewController : public BaseViewController, public TableViewDataSource, public TableViewDelegate,
                               public LocationManagerDelegate {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    explicit BRNearbyViewController(QObject* parent = nullptr);
    ~BRNearbyViewController() override;

    void creatUI() override;
    void viewDidLayoutSubviews() override;

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] const QList<std::shared_ptr<TOContactsModel>>& peopleArr() const { return m_peopleArr; }
    [[nodiscard]] int page() const { return m_page; }
    [[nodiscard]] int totalCount() const { return m_totalCount; }
    [[nodiscard]] QString usertLat() const { return m_usertLat; }
    [[nodiscard]] QString usertLng() const { return m_usertLng; }
    [[nodiscard]] int requestsSent() const { return m_requestsSent; }
    [[nodiscard]] bool isLoading() const { return m_loading; }

    void refresh();
    void loadMore();

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    void locationManagerDidUpdateLocations(LocationManager& manager, const QList<Location>& locations) override;
    void locationManagerDidFailWithError(LocationManager& manager, const QString& error) override;

private:
    void requestPage(int page, bool replacing);
    void locationSettled();

    QPointer<TableView> m_tableView;
    QList<std::shared_ptr<TOContactsModel>> m_peopleArr;
    int m_page = 1;
    int m_totalCount = 0;
    QString m_userId;
    std::unique_ptr<LocationManager> m_locationManager;
    std::optional<Location> m_currentLocation;
    QString m_usertLat;
    QString m_usertLng;
    bool m_locationSettled = false;
    bool m_refreshPending = false;
    bool m_loading = false;
    int m_requestsSent = 0;
};

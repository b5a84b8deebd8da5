#pragma once

#include "app/BaseTableViewController.h"
#include "platform/sdk/LocationManager.h"

#include <memory>
#include <optional>

class TOContactsModel;

// The people found by shaking, in the order they were found (repeats included), each with
// nickname, avatar, sex and the distance from the phone's present position to where the
// match was made. Takes one location fix (when in use) and then loads the list; without a
// fix the rows show the distance stored with the match.
class BRShakeHistoryViewController : public BaseTableViewController, public LocationManagerDelegate {
    Q_OBJECT
public:
    explicit BRShakeHistoryViewController(QObject* parent = nullptr);
    ~BRShakeHistoryViewController() override;

    void viewDidLoad() override;

    [[nodiscard]] const QList<std::shared_ptr<TOContactsModel>>& people() const { return m_people; }
    // The fix's latitude and longitude as "%lf" texts; empty before the fix.
    [[nodiscard]] QString usertLat() const { return m_usertLat; }
    [[nodiscard]] QString usertLng() const { return m_usertLng; }

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override {}

    void locationManagerDidUpdateLocations(LocationManager& manager, const QList<Location>& locations) override;
    void locationManagerDidFailWithError(LocationManager& manager, const QString& error) override;

private:
    void loadHistory();

    std::unique_ptr<LocationManager> m_locationManager;
    std::optional<Location> m_currentLocation;
    QString m_usertLat;
    QString m_usertLng;
    QList<std::shared_ptr<TOContactsModel>> m_people;
};

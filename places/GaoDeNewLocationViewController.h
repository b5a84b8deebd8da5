#pragma once

#include "app/BaseTableViewController.h"
#include "places/PlaceChoice.h"
#include "places/PoiInfo.h"
#include "places/TOPlaceModel.h"
#include "platform/sdk/AMapKit.h"
#include "platform/sdk/LocationManager.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// The place picker: a map in the upper half with a pin fixed at its centre and, below it, the
// places around the point under the pin, asked again each time the map comes to rest. "确定"
// hands the chosen place (the tapped row, kept while later lists replace the rows, else the
// first row) to the blocks and closes. With isNeedSnapshot on it also makes the location content
// (without "url"; the phone's position is the location manager's last known one) and a picture
// of the map's upper 0.6 of the screen. Only the answer to the newest request fills the list.
class GaoDeNewLocationViewController : public BaseTableViewController,
                                       public AMapSearchDelegate,
                                       public LocationManagerDelegate {
    Q_OBJECT
public:
    using LocationBlock = std::function<void(const QString& json, const QImage& snapshot)>;
    using PlaceBlock = std::function<void(const PoiInfo& place)>;

    explicit GaoDeNewLocationViewController(QObject* parent = nullptr);
    ~GaoDeNewLocationViewController() override;

    void viewDidLoad() override;

    void setIsNeedSnapshot(bool need) { m_isNeedSnapshot = need; }
    [[nodiscard]] bool isNeedSnapshot() const { return m_isNeedSnapshot; }
    void returnLocationText(PlaceBlock block) { m_returnloactionBlock = std::move(block); }
    void returnLocationTextWithSnapshot(LocationBlock block) { m_returnLocationWithSnapshotBlock = std::move(block); }
    // Hands a finished content and picture to the snapshot block and closes the picker.
    void confirmLocation(const QString& json, const QImage& snapshot);

    void tapRightNavigationBar(Button* sender) override;

    [[nodiscard]] AMapMapView* mapView() const { return m_mapView; }
    [[nodiscard]] TableView* placeTableView() const { return m_placeTable; }
    [[nodiscard]] const QList<TOPlaceModel>& addArray() const { return m_choice.addArray; }
    [[nodiscard]] const QList<PoiInfo>& addPoiInfoArray() const { return m_choice.addPoiInfoArray; }
    [[nodiscard]] bool isSelect() const { return m_choice.isSelect; }
    [[nodiscard]] PoiInfo selectPoiInfo() const { return m_choice.selectPoiInfo; }
    [[nodiscard]] MapAnnotationPtr annotation() const { return m_annotation; }
    [[nodiscard]] int requestCount() const { return m_requestCount; }
    // Answers taken into the list (those to the newest request).
    [[nodiscard]] int answerCount() const { return m_answerCount; }

    // List.
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;

    // Search answers.
    void onRegeoSearchDone(AMapSearchService& search, const AMapRegeoRequest& request,
                           const AMapRegeoResponse& response) override;
    // Location updates are not used: "确定" reads the manager's last known location.
    void locationManagerDidUpdateLocations(LocationManager& manager, const QList<Location>& locations) override;

private:
    void initMapView();
    void initTableView();
    void mapRegionDidChange();

    bool m_isNeedSnapshot = false;
    PlaceBlock m_returnloactionBlock;
    LocationBlock m_returnLocationWithSnapshotBlock;
    QPointer<AMapMapView> m_mapView;
    QPointer<TableView> m_placeTable;
    AMapSearchService* m_search = nullptr;
    LocationManager* m_locationManager = nullptr;
    MapAnnotationPtr m_annotation;
    PlaceChoice m_choice;
    std::optional<MapCoordinate> m_newestRequest;
    int m_requestCount = 0;
    int m_answerCount = 0;
};

#pragma once

#include "app/BaseTableViewController.h"
#include "places/PlaceChoice.h"
#include "places/PoiInfo.h"
#include "places/TOPlaceModel.h"
#include "platform/sdk/BaiduMapKit.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <functional>

// The older place picker on the Baidu map: the map fills the screen less 200 points, the list
// of places around its centre covers the lower half, asked again each time the map comes to
// rest. The map follows the phone's heading updates until the user pans it. "确定" hands the
// tapped place back (kept while later answers replace the rows), else the first; with
// isNeedSnapshot on, the content holds "addr", "lat" and "lut" only, and the picture is the
// whole map.
class TOChoosePositionViewController final : public BaseTableViewController,
                                             public BaiduLocationServiceDelegate,
                                             public BaiduGeoCodeSearchDelegate {
    Q_OBJECT
public:
    using LocationBlock = std::function<void(const QString& json, const QImage& snapshot)>;
    using PlaceBlock = std::function<void(const PoiInfo& place)>;

    explicit TOChoosePositionViewController(QObject* parent = nullptr);
    ~TOChoosePositionViewController() override;

    void setIsNeedSnapshot(bool need) { m_isNeedSnapshot = need; }
    [[nodiscard]] bool isNeedSnapshot() const { return m_isNeedSnapshot; }
    void returnLocationText(PlaceBlock block) { m_returnloactionBlock = std::move(block); }
    void returnLocationTextWithSnapshot(LocationBlock block) { m_returnLocationWithSnapshotBlock = std::move(block); }

    void viewDidLoad() override;
    void creatUI() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void tapRightNavigationBar(Button* sender) override;

    [[nodiscard]] BaiduMapView* mapView() const { return m_mapView; }
    [[nodiscard]] BaiduLocationService* locService() const { return m_locService; }
    [[nodiscard]] TableView* placeTableView() const { return m_placeTable; }
    [[nodiscard]] const QList<TOPlaceModel>& addArray() const { return m_choice.addArray; }
    [[nodiscard]] const QList<PoiInfo>& addPoiInfoArray() const { return m_choice.addPoiInfoArray; }
    [[nodiscard]] bool isSelect() const { return m_choice.isSelect; }
    [[nodiscard]] PoiInfo selectPoiInfo() const { return m_choice.selectPoiInfo; }
    [[nodiscard]] int answerCount() const { return m_answers; }

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;

    void didUpdateUserHeading(const BaiduUserLocation& userLocation) override;
    void didUpdateUserLocation(const BaiduUserLocation& userLocation) override;
    void onGetReverseGeoCodeResult(BaiduGeoCodeSearch& searcher, const BaiduReverseGeoCodeResult& result,
                                   int error) override;

private:
    void mapRegionDidChange();

    bool m_isNeedSnapshot = false;
    PlaceBlock m_returnloactionBlock;
    LocationBlock m_returnLocationWithSnapshotBlock;
    QPointer<BaiduMapView> m_mapView;
    QPointer<TableView> m_placeTable;
    BaiduLocationService* m_locService = nullptr;
    BaiduGeoCodeSearch* m_geoCodeSearch = nullptr;
    BaiduReverseGeoCodeOption m_reverseGeoCodeOption;
    PlaceChoice m_choice;
    int m_answers = 0;
};

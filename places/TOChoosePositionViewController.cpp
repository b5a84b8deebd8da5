/*
 * Lets the user pick a place near the centre of a map. Location updates move the map, a region
 * change asks for the places around its new centre, and the answer fills m_choice, from which the
 * list draws its rows. A tap records the choice there, and the confirm button hands it over, with
 * a snapshot if wanted, and closes. The location service and the search call back through
 * delegates, which are set while the screen shows and cleared when it leaves or is destroyed.
 */
#include "places/TOChoosePositionViewController.h"

#include "app/AppLocalizedString.h"
#include "places/LocationContent.h"
#include "places/PlacePickerScreen.h"
#include "places/TOAddressDetailCellTableViewCell.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"

TOChoosePositionViewController::TOChoosePositionViewController(QObject* parent) : BaseTableViewController(parent) {}

// The service and the search are children of this object and are deleted only after this
// destructor has run. Their delegates are cleared first, so that neither calls into a screen
// already partly destroyed.
TOChoosePositionViewController::~TOChoosePositionViewController()
{
    if (m_locService) {
        m_locService->stopUserLocationService();
        m_locService->setDelegate(nullptr);
    }
    if (m_geoCodeSearch)
        m_geoCodeSearch->setDelegate(nullptr);
}

void TOChoosePositionViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    // The base's list is not part of this screen: the map and the own list are.
    if (tableView())
        tableView()->hide();
    // The map goes up first and the list after it, so the list ends on top where the two overlap.
    if (m_mapView)
        m_mapView->raise();
    if (m_placeTable)
        m_placeTable->raise();
}

void TOChoosePositionViewController::creatUI()
{
    const double w = Geometry::bounds(view()).width();
    const double h = Geometry::bounds(view()).height();
    m_locService = new BaiduLocationService(this);
    m_locService->setDesiredAccuracy(LocationManager::kAccuracyBest);
    m_locService->setDelegate(this);
    m_locService->startUserLocationService();

    // The map and the list overlap on purpose of the layout: with h = 600 the map covers 0 to 400
    // and the list 300 to 536, so the list hides the map's lowest 100.
    m_mapView = new BaiduMapView(QRectF(0, 0, w, h - 200), view());
    m_mapView->setMapType(BaiduMapView::MapType::Standard);
    m_mapView->setUserTrackingMode(BaiduMapView::UserTrackingMode::Follow);
    m_mapView->setShowsUserLocation(true);
    m_mapView->setZoomLevel(14);
    m_mapView->setUserInteractionEnabled(true);
    m_mapView->onRegionChanged = [this](bool) { mapRegionDidChange(); };
    m_mapView->show();
    // The map's own service, 0.5 m, takes the place of the first one.
    m_locService->stopUserLocationService();
    // deleteLater leaves the old service alive until the event loop runs, so it is cut off from
    // the screen now and cannot report beside the new one.
    m_locService->setDelegate(nullptr);
    m_locService->deleteLater();
    m_locService = new BaiduLocationService(this);
    // Set before the start, so that the first update already has a receiver.
    m_locService->setDelegate(this);
    m_locService->setDesiredAccuracy(0.5);
    m_locService->startUserLocationService();

    // Over the map, not clipped by it.
    m_placeTable = PlacePickerScreen::addPlaceList(view(), QRectF(0, 0.5 * h, w, 0.5 * h - 64), this, this);

    PlacePickerScreen::setUpBar(this);
    Geometry::setBackgroundColor(view(), Qt::white);
    m_choice.topIndexPath = IndexPath::forRow(0, 0);
}

void TOChoosePositionViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    if (m_mapView)
        m_mapView->viewWillAppear();
    // Undoes what viewWillDisappear did, for a return from another screen. The search may still be
    // null here, as it is made on the first region change.
    if (m_geoCodeSearch)
        m_geoCodeSearch->setDelegate(this);
    if (m_locService)
        m_locService->setDelegate(this);
}

void TOChoosePositionViewController::viewWillDisappear(bool animated)
{
    BaseTableViewController::viewWillDisappear(animated);
    if (m_mapView)
        m_mapView->viewWillDisappear();
    if (m_geoCodeSearch)
        m_geoCodeSearch->setDelegate(nullptr);
    // The service is only disconnected, not stopped: it keeps running while the screen is covered,
    // and the destructor stops it.
    if (m_locService)
        m_locService->setDelegate(nullptr);
}

void TOChoosePositionViewController::didUpdateUserHeading(const BaiduUserLocation& userLocation)
{
    if (!m_mapView)
        return;
    m_mapView->updateLocationData(userLocation);
    // Every heading update brings the map back to the phone, a panned map too.
    m_mapView->setCenterCoordinate({userLocation.location.latitude, userLocation.location.longitude});
}

// Moves only the user's position on the map; the centre, and with it the place being looked up,
// stays where it is.
void TOChoosePositionViewController::didUpdateUserLocation(const BaiduUserLocation& userLocation)
{
    if (m_mapView)
        m_mapView->updateLocationData(userLocation);
}

// Starts a lookup for the place under the middle of the map, which need not be where the phone is.
// The answer comes to onGetReverseGeoCodeResult. The search object is made once and used again for
// later region changes.
void TOChoosePositionViewController::mapRegionDidChange()
{
    if (!m_mapView)
        return;
    if (!m_geoCodeSearch) {
        m_geoCodeSearch = new BaiduGeoCodeSearch(this);
        m_geoCodeSearch->setDelegate(this);
    }
    m_reverseGeoCodeOption.reverseGeoPoint = m_mapView->convertPointToCoordinate(m_mapView->centerPoint());
    m_geoCodeSearch->reverseGeoCode(m_reverseGeoCodeOption);
}

void TOChoosePositionViewController::onGetReverseGeoCodeResult(BaiduGeoCodeSearch&,
                                                               const BaiduReverseGeoCodeResult& result, int error)
{
    // Counted before the error check, so failed lookups count as answers too.
    ++m_answers;
    // A failed lookup keeps the present rows and their mark; a good answer without places empties
    // the list.
    if (error != BaiduGeoCodeSearch::kErrorNone)
        return;
    QList<TOPlaceModel> rows;
    // Both lists are filled in the same loop, so that index i means the same place in each, as
    // PlaceChoice needs.
    QList<PoiInfo> places;
    for (const BaiduPoiInfo& poi : result.poiList) {
        rows.append(TOPlaceModel{poi.name, poi.address});
        places.append(PoiInfo{poi.name, poi.address, poi.pt});
    }
    // A tapped place stays chosen for "确定"; the new rows show no mark.
    m_choice.replaceRows(std::move(rows), std::move(places));
    if (m_placeTable)
        m_placeTable->reloadData();
}

int TOChoosePositionViewController::numberOfSectionsInTableView(TableView* tableView)
{
    // Another list's section count is left to the base, but tableViewNumberOfRowsInSection gives
    // it 0 rows.
    return tableView == m_placeTable ? 1 : BaseTableViewController::numberOfSectionsInTableView(tableView);
}

int TOChoosePositionViewController::tableViewNumberOfRowsInSection(TableView* tableView, int)
{
    return tableView == m_placeTable ? int(m_choice.addArray.size()) : 0;
}

double TOChoosePositionViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 50;
}

TableViewCell* TOChoosePositionViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                              const IndexPath& indexPath)
{
    // Null when there is no cell to reuse and also when it is of another class; either way a new
    // one is made.
    auto* cell = dynamic_cast<TOAddressDetailCellTableViewCell*>(tableView->dequeueReusableCell(QStringLiteral("cellID")));
    if (!cell) {
        cell = new TOAddressDetailCellTableViewCell(QStringLiteral("cellID"));
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    }
    if (indexPath.row >= 0 && indexPath.row < m_choice.addArray.size()) {
        cell->setPlace(m_choice.addArray.at(indexPath.row));
        // Set for each row shown, because a reused cell still carries the mark of the row it held
        // before.
        cell->showMark(indexPath.row == m_choice.markedRow);
    }
    return cell;
}

void TOChoosePositionViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell,
                                                                               const IndexPath&)
{
    PlacePickerScreen::zeroInsets(cell);
}

void TOChoosePositionViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    if (tableView != m_placeTable || indexPath.row < 0 || indexPath.row >= m_choice.addPoiInfoArray.size())
        return;
    // Must come before choose, which overwrites topIndexPath with the new row. After a tap on row
    // 2, a tap on row 5 clears row 2 here and marks row 5 below; tapping row 2 again clears and
    // then marks it. A row without a cell gives null and is skipped, and its mark is set from
    // markedRow when it is next built.
    if (auto* previous = dynamic_cast<TOAddressDetailCellTableViewCell*>(tableView->cellForRowAtIndexPath(m_choice.topIndexPath)))
        previous->showMark(false);
    m_choice.choose(indexPath.row);
    if (auto* cell = dynamic_cast<TOAddressDetailCellTableViewCell*>(tableView->cellForRowAtIndexPath(indexPath))) {
        cell->showMark(true);
        cell->setSelectionStyle(TableViewCellSelectionStyle::Default);
    }
}

void TOChoosePositionViewController::tapRightNavigationBar(Button*)
{
    // With nothing to hand over the screen stays open. Otherwise the plain block has already run
    // by the next line, so it comes before the snapshot block.
    if (!PlacePickerScreen::handOver(m_choice, m_returnloactionBlock))
        return;
    const PoiInfo place = m_choice.selectPoiInfo;
    if (m_isNeedSnapshot) {
        // Taken before the pop, while the map is still on screen; without a map the block gets a
        // null image.
        const QImage snapshot = m_mapView ? m_mapView->takeSnapshot() : QImage();
        // withOrigin is false, so the empty origin is never written and the content has no
        // "oriLat" or "oriLut". "addr" takes the place's address, not its name.
        const QString content = LocationContent::write(place.address, place.pt, {}, false);
        if (m_returnLocationWithSnapshotBlock)
            m_returnLocationWithSnapshotBlock(content, snapshot);
    }
    popViewController();
}

#include "places/GaoDeNewLocationViewController.h"

#include "app/AppLocalizedString.h"
#include "places/LocationContent.h"
#include "places/PlacePickerScreen.h"
#include "places/TOAddressDetailCellTableViewCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"

GaoDeNewLocationViewController::GaoDeNewLocationViewController(QObject* parent) : BaseTableViewController(parent) {}

GaoDeNewLocationViewController::~GaoDeNewLocationViewController()
{
    if (m_locationManager) {
        m_locationManager->stopUpdatingLocation();
        m_locationManager->setDelegate(nullptr);
    }
    if (m_search)
        m_search->setDelegate(nullptr);
}

void GaoDeNewLocationViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), Qt::white);
    m_choice.topIndexPath = IndexPath::forRow(0, 0);
    PlacePickerScreen::setUpBar(this);
    initMapView();
    initTableView();
}

void GaoDeNewLocationViewController::initMapView()
{
    const double w = Geometry::bounds(view()).width();
    const double h = Geometry::bounds(view()).height();
    m_mapView = new AMapMapView(QRectF(0, 0, w, 0.5 * h), view());
    m_mapView->setMapType(AMapMapView::MapType::Standard);
    m_mapView->setShowsCompass(true);
    m_mapView->setShowsScale(false);
    m_mapView->setZoomEnabled(true);
    m_mapView->setScrollEnabled(true);
    m_mapView->setZoomLevel(15);
    // The map centres on the phone as soon as the kit knows where it is.
    m_mapView->setUserTrackingMode(AMapMapView::UserTrackingMode::Follow);
    m_mapView->onRegionChanged = [this](bool) { mapRegionDidChange(); };
    m_mapView->onViewForAnnotation = [this](const MapAnnotationPtr&) -> MapAnnotationView* {
        static const QString identifier = QStringLiteral("pointReuseIdentifier");
        MapAnnotationView* pin = m_mapView->dequeueReusableAnnotationView(identifier);
        if (!pin)
            pin = new MapAnnotationView(identifier, m_mapView);
        pin->setObjectName(QStringLiteral("centerPin"));
        pin->canShowCallout = true;
        pin->animatesDrop = true;
        pin->draggable = true;
        pin->pinColor = QColor(230, 40, 40);
        return pin;
    };
    m_mapView->show();

    m_search = new AMapSearchService(this);
    m_search->setDelegate(this);
    m_locationManager = new LocationManager(this);

    m_annotation = std::make_shared<MapPointAnnotation>();
    m_annotation->isLockedToScreen = true;
    m_annotation->lockedScreenPoint = QPointF(w / 2, h / 4);
    // The pin starts on the phone's last known position (the map's centre when none is known).
    const std::optional<Location> known = m_locationManager->location();
    m_annotation->coordinate = known ? MapCoordinate{known->latitude, known->longitude} : m_mapView->centerCoordinate();
    m_mapView->addAnnotation(m_annotation);

    if (!LocationManager::locationServicesEnabled())
        return;
    switch (LocationManager::authorizationStatus()) {
    case LocationManager::NotDetermined:
        m_locationManager->requestWhenInUseAuthorization();
        break;
    case LocationManager::AuthorizedWhenInUse:
        m_mapView->setShowsUserLocationAndLocate(true);
        m_locationManager->setDelegate(this);
        m_locationManager->setDesiredAccuracy(LocationManager::kAccuracyBest);
        m_locationManager->setDistanceFilter(10);
        m_locationManager->startUpdatingLocation();
        break;
    default:
        break;
    }
}

void GaoDeNewLocationViewController::initTableView()
{
    const double w = Geometry::bounds(view()).width();
    const double h = Geometry::bounds(view()).height();
    m_placeTable = PlacePickerScreen::addPlaceList(view(), QRectF(0, 0.5 * h - 64, w, 0.5 * h), this, this);
}

void GaoDeNewLocationViewController::mapRegionDidChange()
{
    if (!m_mapView)
        return;
    const MapCoordinate center = m_mapView->convertPointToCoordinate(m_mapView->centerPoint());
    AMapRegeoRequest request;
    request.location = center;
    request.requireExtension = true;
    m_newestRequest = center;
    ++m_requestCount;
    m_search->regeoSearch(request);
}

void GaoDeNewLocationViewController::onRegeoSearchDone(AMapSearchService&, const AMapRegeoRequest& request,
                                                       const AMapRegeoResponse& response)
{
    // An answer to an older request would replace the list of the place now under the pin.
    if (!m_newestRequest || !(request.location == *m_newestRequest))
        return;
    ++m_answerCount;
    QList<TOPlaceModel> rows;
    QList<PoiInfo> places;
    for (const AMapPoi& poi : response.pois) {
        rows.append(TOPlaceModel{poi.city + poi.address + poi.district, poi.name});
        places.append(PoiInfo{poi.name, poi.name, poi.location});
    }
    // A tapped place stays chosen for "确定" while the rows change under it.
    m_choice.replaceRows(std::move(rows), std::move(places));
    if (!m_choice.addPoiInfoArray.isEmpty() && m_annotation) {
        m_annotation->coordinate = m_choice.addPoiInfoArray.first().pt;
        if (m_mapView)
            m_mapView->refreshAnnotations();
    }
    QPointer<GaoDeNewLocationViewController> self(this);
    Dispatch::asyncMain([self] {
        if (self && self->m_placeTable)
            self->m_placeTable->reloadData();
    });
    if (m_mapView)
        m_mapView->setUserTrackingMode(AMapMapView::UserTrackingMode::None);
}

void GaoDeNewLocationViewController::locationManagerDidUpdateLocations(LocationManager&, const QList<Location>&) {}

int GaoDeNewLocationViewController::numberOfSectionsInTableView(TableView* tableView)
{
    return tableView == m_placeTable ? 1 : BaseTableViewController::numberOfSectionsInTableView(tableView);
}

int GaoDeNewLocationViewController::tableViewNumberOfRowsInSection(TableView* tableView, int section)
{
    if (tableView != m_placeTable)
        return 0;
    return int(m_choice.addArray.size());
}

double GaoDeNewLocationViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 50;
}

TableViewCell* GaoDeNewLocationViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                              const IndexPath& indexPath)
{
    auto* cell = new TOAddressDetailCellTableViewCell(QStringLiteral("TOAddressDetailCellTableViewCell"));
    if (tableView == m_placeTable && indexPath.row >= 0 && indexPath.row < m_choice.addArray.size())
        cell->setPlace(m_choice.addArray.at(indexPath.row));
    return cell;
}

void GaoDeNewLocationViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell,
                                                                               const IndexPath&)
{
    PlacePickerScreen::zeroInsets(cell);
}

void GaoDeNewLocationViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    if (tableView == m_placeTable)
        m_choice.choose(indexPath.row);
}

void GaoDeNewLocationViewController::tapRightNavigationBar(Button*)
{
    if (!PlacePickerScreen::handOver(m_choice, m_returnloactionBlock))
        return;
    const PoiInfo place = m_choice.selectPoiInfo;
    if (m_isNeedSnapshot) {
        // The screen's own size, whatever the view's below the bar.
        const QRectF screen = Screen::bounds();
        const QImage snapshot =
            m_mapView ? m_mapView->takeSnapshotInRect(QRectF(0, 0, screen.width(), 0.6 * screen.height())) : QImage();
        const std::optional<Location> phone = m_locationManager ? m_locationManager->location() : std::nullopt;
        const MapCoordinate origin = phone ? MapCoordinate{phone->latitude, phone->longitude} : MapCoordinate{};
        const QString content = LocationContent::write(place.address, place.pt, origin);
        if (m_returnLocationWithSnapshotBlock)
            m_returnLocationWithSnapshotBlock(content, snapshot);
    }
    popViewController();
}

void GaoDeNewLocationViewController::confirmLocation(const QString& json, const QImage& snapshot)
{
    if (m_returnLocationWithSnapshotBlock)
        m_returnLocationWithSnapshotBlock(json, snapshot);
    popViewController();
}

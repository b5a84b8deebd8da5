#include "places/GaoDeNewLocationViewController.h"

#include "app/AppLocalizedString.h"
#include "places/LocationContent.h"
#include "places/TOAddressDetailCellTableViewCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"

GaoDeNewLocationViewController::GaoDeNewLocationViewController(QObject* parent) : BaseTableViewController(parent)
{
    m_topIndexPath = IndexPath::forRow(0, 0);
}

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
    m_topIndexPath = IndexPath::forRow(0, 0);
    navigationItem()->setTitle(AppLocalizedString(QStringLiteral("选择位置")));
    navigationItem()->setRightBarButtonItem(
        creatButtonOnNavigationBarWithTitle(AppLocalizedString(QStringLiteral("确定")), QRectF(0, 0, 50, 30), 1));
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
        m_mapView->setUserTrackingMode(AMapMapView::UserTrackingMode::Follow);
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
    m_placeTable = new TableView(TableViewStyle::Plain, view());
    m_placeTable->setObjectName(QStringLiteral("placeTable"));
    Geometry::setFrame(m_placeTable, QRectF(0, 0.5 * h - 64, w, 0.5 * h));
    m_placeTable->setDataSource(this);
    m_placeTable->setDelegate(this);
    m_placeTable->setTableFooterView(new QWidget);
    m_placeTable->setSeparatorInset(QMarginsF());
    m_placeTable->show();
    m_placeTable->raise();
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
    m_addArray.clear();
    m_addPoiInfoArray.clear();
    for (const AMapPoi& poi : response.pois) {
        m_addArray.append(TOPlaceModel{poi.city + poi.address + poi.district, poi.name});
        m_addPoiInfoArray.append(PoiInfo{poi.name, poi.name, poi.location});
    }
    if (!m_addPoiInfoArray.isEmpty() && m_annotation) {
        m_annotation->coordinate = m_addPoiInfoArray.first().pt;
        if (m_mapView)
            m_mapView->refreshAnnotations();
    }
    // A tapped place stays chosen for "确定" while the rows change under it.
    QPointer<GaoDeNewLocationViewController> self(this);
    Dispatch::asyncMain([self] {
        if (self && self->m_placeTable)
            self->m_placeTable->reloadData();
    });
    if (m_mapView)
        m_mapView->setUserTrackingMode(AMapMapView::UserTrackingMode::None);
}

void GaoDeNewLocationViewController::locationManagerDidUpdateLocations(LocationManager&, const QList<Location>& locations)
{
    if (!locations.isEmpty())
        m_lastLocation = locations.last();
}

int GaoDeNewLocationViewController::numberOfSectionsInTableView(TableView* tableView)
{
    return tableView == m_placeTable ? 1 : BaseTableViewController::numberOfSectionsInTableView(tableView);
}

int GaoDeNewLocationViewController::tableViewNumberOfRowsInSection(TableView* tableView, int section)
{
    if (tableView != m_placeTable)
        return 0;
    return int(m_addArray.size());
}

double GaoDeNewLocationViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 50;
}

TableViewCell* GaoDeNewLocationViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                              const IndexPath& indexPath)
{
    auto* cell = new TOAddressDetailCellTableViewCell(QStringLiteral("TOAddressDetailCellTableViewCell"));
    if (tableView == m_placeTable && indexPath.row >= 0 && indexPath.row < m_addArray.size())
        cell->setPlace(m_addArray.at(indexPath.row));
    return cell;
}

void GaoDeNewLocationViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell,
                                                                               const IndexPath&)
{
    cell->setSeparatorInset(QMarginsF());
    cell->setLayoutMargins(QMarginsF());
}

void GaoDeNewLocationViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    if (tableView != m_placeTable || indexPath.row < 0 || indexPath.row >= m_addPoiInfoArray.size())
        return;
    m_isSelect = true;
    m_currectIndexPath = indexPath;
    m_selectPoiInfo = m_addPoiInfoArray.at(indexPath.row);
    m_loactionText = m_addArray.at(indexPath.row).name;
    m_topIndexPath = indexPath;
}

void GaoDeNewLocationViewController::tapRightNavigationBar(Button*)
{
    if (!m_isSelect) {
        if (m_addArray.isEmpty() || m_addPoiInfoArray.isEmpty())
            return;
        m_selectPoiInfo = m_addPoiInfoArray.first();
        m_loactionText = m_addArray.first().name;
    }
    if (m_returnloactionBlock)
        m_returnloactionBlock(m_selectPoiInfo);
    if (m_isNeedSnapshot) {
        // The picture is the map itself: below it lies the list, not the map.
        const QImage snapshot = m_mapView ? m_mapView->takeSnapshotInRect(Geometry::bounds(m_mapView)) : QImage();
        const MapCoordinate origin = m_lastLocation ? MapCoordinate{m_lastLocation->latitude, m_lastLocation->longitude}
                                                    : MapCoordinate{};
        const QString content = LocationContent::write(m_selectPoiInfo.address, m_selectPoiInfo.pt, origin);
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

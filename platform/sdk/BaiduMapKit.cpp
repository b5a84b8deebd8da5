/*
 * Adapts the map view, location manager and map web service of this platform to the Baidu kit's
 * interfaces. Positions come in from LocationManager, are turned into one record and go to the
 * location delegate; the host passes them on to the map view itself. Reverse geocoding sends a
 * point to the web service and turns the reply into a list of places or an error code for the
 * search delegate. Delegates are plain pointers that are not owned, so they must be cleared before
 * their objects go away.
 */
#include "platform/sdk/BaiduMapKit.h"

#include "platform/foundation/Config.h"
#include "platform/sdk/MapServices.h"
#include "platform/sdk/MapWebService.h"

#include <QPointer>

BaiduMapView::BaiduMapView(const QRectF& frame, QWidget* parent) : MapView(frame, parent) {}

// Only the coordinates reach the map; the heading in the record is not used here.
void BaiduMapView::updateLocationData(const BaiduUserLocation& userLocation)
{
    setUserLocation({userLocation.location.latitude, userLocation.location.longitude});
}

void BaiduMapView::viewWillAppear()
{
    m_visible = true;
}

void BaiduMapView::viewWillDisappear()
{
    m_visible = false;
}

BaiduLocationService::BaiduLocationService(QObject* parent) : QObject(parent), m_manager(new LocationManager(this))
{
    m_manager->setDelegate(this);
}

BaiduLocationService::~BaiduLocationService()
{
    // The manager is not deleted in this body, so it is detached first and cannot call back into a
    // service that is half destroyed.
    m_manager->setDelegate(nullptr);
}

void BaiduLocationService::startUserLocationService()
{
    if (LocationManager::authorizationStatus() == LocationManager::NotDetermined)
        m_manager->requestWhenInUseAuthorization();
    m_manager->startUpdatingLocation();
}

void BaiduLocationService::stopUserLocationService()
{
    m_manager->stopUpdatingLocation();
}

void BaiduLocationService::locationManagerDidUpdateLocations(LocationManager&, const QList<Location>& locations)
{
    if (locations.isEmpty())
        return;
    BaiduUserLocation record;
    // A batch gives one record, made from its last element; of three locations the first two are
    // not reported.
    record.location = locations.last();
    record.heading = Config::value(QStringLiteral("location/heading"), 0).toDouble();
    // The heading callback may delete this service or change its delegate, so both are checked
    // again before the second call.
    QPointer<BaiduLocationService> self(this);
    if (m_delegate)
        m_delegate->didUpdateUserHeading(record);
    if (self && m_delegate)
        m_delegate->didUpdateUserLocation(record);
}

BaiduGeoCodeSearch::BaiduGeoCodeSearch(QObject* parent) : QObject(parent) {}

// A false return means the delegate hears nothing. After true, the answer goes to whichever
// delegate is set when the reply arrives, and is dropped if there is none or the search is gone.
// The result does not carry the requested point, so overlapping searches cannot be told apart by
// it.
bool BaiduGeoCodeSearch::reverseGeoCode(const BaiduReverseGeoCodeOption& option)
{
    if (!option.reverseGeoPoint.isValid())
        return false;
    // The key given to the map manager wins; the setting is read only when that one is empty.
    QString key = BaiduMapManager::sharedInstance().key();
    if (key.isEmpty())
        key = Config::string(QStringLiteral("sdk/baiduMapKey"));
    const QVariantMap parameters{
        {QStringLiteral("location"),
         MapWebService::pair(option.reverseGeoPoint.latitude, option.reverseGeoPoint.longitude)},
        {QStringLiteral("kit"), QStringLiteral("baidu")},
        {QStringLiteral("key"), key}};
    QPointer<BaiduGeoCodeSearch> self(this);
    MapWebService::get(QStringLiteral("/maps/regeo"), parameters, [self](const QVariantMap& reply, const QString& error) {
        if (!self || !self->m_delegate)
            return;
        BaiduReverseGeoCodeResult result;
        if (!error.isEmpty()) {
            self->m_delegate->onGetReverseGeoCodeResult(*self, result, kErrorNetwork);
            return;
        }
        bool ok = false;
        const int status = reply.value(QStringLiteral("status")).toInt(&ok);
        // A service status is passed through, so 2 arrives as 2, while a reply whose status is
        // missing or not a number is reported as kErrorNetwork, 5.
        if (!ok || status != kErrorNone) {
            self->m_delegate->onGetReverseGeoCodeResult(*self, result, ok ? status : kErrorNetwork);
            return;
        }
        for (const QVariant& item : reply.value(QStringLiteral("result")).toMap().value(QStringLiteral("pois")).toList()) {
            const QVariantMap poi = item.toMap();
            const QVariantMap point = poi.value(QStringLiteral("point")).toMap();
            BaiduPoiInfo info;
            info.name = poi.value(QStringLiteral("name")).toString();
            info.address = poi.value(QStringLiteral("address")).toString();
            info.pt = {point.value(QStringLiteral("lat")).toDouble(), point.value(QStringLiteral("lng")).toDouble()};
            if (info.pt.isValid())
                result.poiList.append(info);
        }
        self->m_delegate->onGetReverseGeoCodeResult(*self, result, kErrorNone);
    });
    return true;
}

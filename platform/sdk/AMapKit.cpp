#include "platform/sdk/AMapKit.h"

#include "platform/foundation/Config.h"
#include "platform/sdk/MapServices.h"
#include "platform/sdk/MapWebService.h"

#include <QPointer>

#include <cmath>

namespace {

MapCoordinate amapCoordinateOf(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    bool okLat = false;
    bool okLng = false;
    const MapCoordinate c{map.value(QStringLiteral("lat")).toDouble(&okLat),
                          map.value(QStringLiteral("lng")).toDouble(&okLng)};
    return okLat && okLng && c.isValid() ? c : MapCoordinate{};
}

QString amapKey()
{
    const QString key = AMapServices::sharedServices().apiKey();
    return key.isEmpty() ? Config::string(QStringLiteral("sdk/amapKey")) : key;
}

}  // namespace

AMapMapView::AMapMapView(const QRectF& frame, QWidget* parent) : MapView(frame, parent) {}

void AMapMapView::setUserTrackingMode(UserTrackingMode mode)
{
    setFollowsUser(mode == UserTrackingMode::Follow);
    if (mode == UserTrackingMode::Follow)
        startLocating();
}

AMapMapView::UserTrackingMode AMapMapView::userTrackingMode() const
{
    return followsUser() ? UserTrackingMode::Follow : UserTrackingMode::None;
}

void AMapMapView::setShowsUserLocationAndLocate(bool shows)
{
    setShowsUserLocation(shows);
    if (shows)
        startLocating();
}

AMapSearchService::AMapSearchService(QObject* parent) : QObject(parent) {}

void AMapSearchService::regeoSearch(const AMapRegeoRequest& request)
{
    QPointer<AMapSearchService> self(this);
    const QVariantMap parameters{
        {QStringLiteral("location"), MapWebService::pair(request.location.latitude, request.location.longitude)},
        {QStringLiteral("extensions"), request.requireExtension ? QStringLiteral("all") : QStringLiteral("base")},
        {QStringLiteral("kit"), QStringLiteral("amap")},
        {QStringLiteral("key"), amapKey()}};
    MapWebService::get(QStringLiteral("/maps/regeo"), parameters, [self, request](const QVariantMap& reply, const QString& error) {
        if (!self || !self->m_delegate)
            return;
        if (!error.isEmpty() || reply.value(QStringLiteral("status")).toString() != QLatin1String("1")) {
            self->m_delegate->didFailWithError(
                *self, error.isEmpty() ? reply.value(QStringLiteral("info")).toString() : error);
            return;
        }
        AMapRegeoResponse response;
        for (const QVariant& item : reply.value(QStringLiteral("pois")).toList()) {
            if (item.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap poi = item.toMap();
            AMapPoi place;
            place.name = poi.value(QStringLiteral("name")).toString();
            place.address = poi.value(QStringLiteral("address")).toString();
            place.city = poi.value(QStringLiteral("city")).toString();
            place.district = poi.value(QStringLiteral("district")).toString();
            place.location = amapCoordinateOf(poi.value(QStringLiteral("location")));
            response.pois.append(place);
        }
        self->m_delegate->onRegeoSearchDone(*self, request, response);
    });
}

void AMapSearchService::shareSearch(const AMapShareRequest& request)
{
    QPointer<AMapSearchService> self(this);
    const QVariantMap parameters{
        {QStringLiteral("start"), MapWebService::pair(request.start.latitude, request.start.longitude)},
        {QStringLiteral("dest"), MapWebService::pair(request.destination.latitude, request.destination.longitude)},
        {QStringLiteral("key"), amapKey()}};
    MapWebService::get(QStringLiteral("/maps/share/navi"), parameters, [self, request](const QVariantMap& reply, const QString& error) {
        if (!self || !self->m_delegate)
            return;
        const QString url = reply.value(QStringLiteral("url")).toString();
        if (!error.isEmpty() || reply.value(QStringLiteral("status")).toString() != QLatin1String("1") || url.isEmpty()) {
            self->m_delegate->didFailWithError(
                *self, error.isEmpty() ? reply.value(QStringLiteral("info")).toString() : error);
            return;
        }
        self->m_delegate->onShareSearchDone(*self, request, AMapShareResponse{url});
    });
}

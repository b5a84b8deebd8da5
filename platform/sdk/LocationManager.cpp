#include "platform/sdk/LocationManager.h"

#include "platform/foundation/Config.h"

#include <QList>
#include <QTimer>

#include <cmath>
#include <optional>

namespace {

QString g_locationAsked;
QList<QPointer<LocationManager>> g_locationManagerList;

std::optional<Location> simulatedFix()
{
    bool okLat = false;
    bool okLng = false;
    const double latitude = Config::value(QStringLiteral("location/latitude")).toString().toDouble(&okLat);
    const double longitude = Config::value(QStringLiteral("location/longitude")).toString().toDouble(&okLng);
    if (!okLat || !okLng || !std::isfinite(latitude) || !std::isfinite(longitude) || std::abs(latitude) > 90
        || std::abs(longitude) > 180)
        return std::nullopt;
    Location location;
    location.latitude = latitude;
    location.longitude = longitude;
    location.timestamp = QDateTime::currentDateTimeUtc();
    return location;
}

}  // namespace

double Location::distanceFromLocation(const Location& other) const
{
    const double rad = M_PI / 180;
    const double dLat = (other.latitude - latitude) * rad;
    const double dLng = (other.longitude - longitude) * rad;
    const double h = std::pow(std::sin(dLat / 2), 2)
                     + std::cos(latitude * rad) * std::cos(other.latitude * rad) * std::pow(std::sin(dLng / 2), 2);
    return 2 * 6371008.8 * std::asin(std::min(1.0, std::sqrt(h)));
}

LocationManager::LocationManager(QObject* parent) : QObject(parent)
{
    g_locationManagerList.append(this);
}

LocationManager::~LocationManager()
{
    g_locationManagerList.removeAll(this);
}

LocationManager::AuthorizationStatus LocationManager::authorizationStatus()
{
    if (Config::value(QStringLiteral("location/denied"), false).toBool())
        return Denied;
    if (Config::value(QStringLiteral("location/restricted"), false).toBool())
        return Restricted;
    if (g_locationAsked == QLatin1String("always"))
        return AuthorizedAlways;
    if (g_locationAsked == QLatin1String("whenInUse"))
        return AuthorizedWhenInUse;
    return NotDetermined;
}

bool LocationManager::locationServicesEnabled()
{
    return Config::value(QStringLiteral("location/servicesEnabled"), true).toBool();
}

void LocationManager::requestWhenInUseAuthorization()
{
    if (authorizationStatus() != NotDetermined)
        return;
    g_locationAsked = QStringLiteral("whenInUse");
    if (m_delegate)
        m_delegate->locationManagerDidChangeAuthorizationStatus(*this, authorizationStatus());
}

void LocationManager::requestAlwaysAuthorization()
{
    if (authorizationStatus() != NotDetermined)
        return;
    g_locationAsked = QStringLiteral("always");
    if (m_delegate)
        m_delegate->locationManagerDidChangeAuthorizationStatus(*this, authorizationStatus());
}

QString LocationManager::lastRequestedAuthorization()
{
    return g_locationAsked;
}

void LocationManager::resetAuthorization()
{
    g_locationAsked.clear();
}

void LocationManager::startUpdatingLocation()
{
    if (m_updating)
        return;
    m_updating = true;
    m_hasLast = false;
    const quint64 generation = ++m_generation;
    QTimer::singleShot(std::max(0, Config::integer(QStringLiteral("location/delayMs"), 0)), this, [this, generation] {
        if (m_updating && generation == m_generation)
            deliver();
    });
}

void LocationManager::stopUpdatingLocation()
{
    m_updating = false;
    ++m_generation;
}

void LocationManager::deliver()
{
    const AuthorizationStatus status = authorizationStatus();
    const std::optional<Location> fix = simulatedFix();
    if (status == Denied || status == Restricted || !locationServicesEnabled() || !fix) {
        if (m_delegate)
            m_delegate->locationManagerDidFailWithError(
                *this, status == Denied || status == Restricted ? QStringLiteral("Location access is denied.")
                                                                : QStringLiteral("The location is unknown."));
        return;
    }
    if (m_hasLast && m_distanceFilter > 0 && m_last.distanceFromLocation(*fix) < m_distanceFilter)
        return;
    m_hasLast = true;
    m_last = *fix;
    if (m_delegate)
        m_delegate->locationManagerDidUpdateLocations(*this, {*fix});
}

void LocationManager::setSimulatedPosition(double latitude, double longitude)
{
    Config::setOverride(QStringLiteral("location/latitude"), QString::number(latitude, 'f', 8));
    Config::setOverride(QStringLiteral("location/longitude"), QString::number(longitude, 'f', 8));
    for (const QPointer<LocationManager>& manager : g_locationManagerList)
        if (manager && manager->m_updating)
            QTimer::singleShot(0, manager, [m = manager] {
                if (m && m->m_updating)
                    m->deliver();
            });
}

void LocationManager::clearSimulatedPosition()
{
    Config::setOverride(QStringLiteral("location/latitude"), QVariant());
    Config::setOverride(QStringLiteral("location/longitude"), QVariant());
}

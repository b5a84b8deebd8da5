/*
 * Reads positions from the location keys in Config and reports them to each manager's delegate.
 * The authorisation request and the list of managers are shared by the whole process, while the
 * updating flag, distance filter and last reported fix belong to one manager. Starting a manager
 * arms a timer that ends in deliver(), which checks permission, reads the current fix, applies the
 * filter and then calls the delegate. Moving the simulated position writes the keys first and then
 * queues deliver() for managers that are updating.
 */
#include "platform/sdk/LocationManager.h"

#include "platform/foundation/Config.h"

#include <QList>
#include <QTimer>

#include <cmath>
#include <optional>

namespace {

// Empty until a request is made; one answer serves all managers, which is why
// authorizationStatus() can be static.
QString g_locationRequested;
QList<QPointer<LocationManager>> g_locationManagers;

std::optional<Location> locationCurrentFix()
{
    const QVariant lat = Config::value(QStringLiteral("location/latitude"));
    const QVariant lng = Config::value(QStringLiteral("location/longitude"));
    bool okLat = false;
    bool okLng = false;
    // An unset key becomes an empty string, which fails to parse, so a missing coordinate gives no
    // fix instead of 0, 0.
    const double latitude = lat.toString().toDouble(&okLat);
    const double longitude = lng.toString().toDouble(&okLng);
    if (!okLat || !okLng || std::abs(latitude) > 90 || std::abs(longitude) > 180)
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
    // Vincenty's inverse formula on WGS 84; the haversine on the mean radius if it does not converge.
    constexpr double a = 6378137.0;
    constexpr double f = 1 / 298.257223563;
    constexpr double b = (1 - f) * a;
    const double rad = M_PI / 180;
    const double L = (other.longitude - longitude) * rad;
    // Reduced latitude: the geodetic latitude carried over to the auxiliary sphere on which the
    // iteration works.
    const double U1 = std::atan((1 - f) * std::tan(latitude * rad));
    const double U2 = std::atan((1 - f) * std::tan(other.latitude * rad));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1), sinU2 = std::sin(U2), cosU2 = std::cos(U2);
    double lambda = L;
    double sinSigma = 0, cosSigma = 0, sigma = 0, cos2Alpha = 0, cos2SigmaM = 0;
    for (int i = 0; i < 200; ++i) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        sinSigma = std::sqrt(std::pow(cosU2 * sinLambda, 2) + std::pow(cosU1 * sinU2 - sinU1 * cosU2 * cosLambda, 2));
        // Coincident points end here, before sinSigma is used as a divisor.
        if (sinSigma == 0)
            return 0;
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cos2Alpha = 1 - sinAlpha * sinAlpha;
        // Along the equator cos2Alpha is 0, so the term is set to 0 rather than divided by it.
        cos2SigmaM = cos2Alpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cos2Alpha : 0;
        const double C = f / 16 * cos2Alpha * (4 + f * (4 - 3 * cos2Alpha));
        const double previous = lambda;
        lambda = L + (1 - C) * f * sinAlpha
                         * (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        // The tolerance is in radians, about 0.006 mm on the ground.
        if (std::abs(lambda - previous) < 1e-12) {
            const double u2 = cos2Alpha * (a * a - b * b) / (b * b);
            const double A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
            const double B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));
            const double deltaSigma =
                B * sinSigma
                * (cos2SigmaM + B / 4 * (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)
                                         - B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma)
                                               * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
            // One degree of longitude along the equator has cos2Alpha 0, so A is 1 and deltaSigma
            // 0, and the result is a * pi / 180, about 111319.49 m.
            return b * A * (sigma - deltaSigma);
        }
    }
    // Nearly antipodal points can use up the 200 rounds and arrive here.
    const double dLat = (other.latitude - latitude) * rad;
    const double h = std::pow(std::sin(dLat / 2), 2)
                     + std::cos(latitude * rad) * std::cos(other.latitude * rad) * std::pow(std::sin(L / 2), 2);
    return 2 * 6371008.8 * std::asin(std::sqrt(h));
}

LocationManager::LocationManager(QObject* parent) : QObject(parent)
{
    g_locationManagers.append(this);
}

LocationManager::~LocationManager()
{
    // The QPointers to this object are cleared only later, in the QObject destructor, so they
    // still compare equal here and the entry can be found.
    g_locationManagers.removeAll(this);
}

LocationManager::AuthorizationStatus LocationManager::authorizationStatus()
{
    // The refusals come before the request, so setting one of these keys overrides an earlier
    // grant at the next call. Denied wins if both are set.
    if (Config::value(QStringLiteral("location/denied"), false).toBool())
        return Denied;
    if (Config::value(QStringLiteral("location/restricted"), false).toBool())
        return Restricted;
    if (g_locationRequested == QLatin1String("always"))
        return AuthorizedAlways;
    if (g_locationRequested == QLatin1String("whenInUse"))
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
    g_locationRequested = QStringLiteral("whenInUse");
    if (m_delegate)
        m_delegate->locationManagerDidChangeAuthorizationStatus(*this, authorizationStatus());
}

void LocationManager::requestAlwaysAuthorization()
{
    // Only the first request counts: after a when-in-use grant this returns without a change or a
    // callback, until resetAuthorization().
    if (authorizationStatus() != NotDetermined)
        return;
    g_locationRequested = QStringLiteral("always");
    if (m_delegate)
        m_delegate->locationManagerDidChangeAuthorizationStatus(*this, authorizationStatus());
}

QString LocationManager::lastRequestedAuthorization()
{
    return g_locationRequested;
}

void LocationManager::resetAuthorization()
{
    g_locationRequested.clear();
}

void LocationManager::startUpdatingLocation()
{
    if (m_updating)
        return;
    m_updating = true;
    // Forgetting the last fix lets the first delivery after a start pass whatever the distance
    // filter.
    m_hasLast = false;
    // Ties the timer to this start. Start, stop, start gives generations 1, 2, 3, so the first
    // timer, holding 1, does nothing although the manager is updating again.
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

std::optional<Location> LocationManager::location() const
{
    const auto status = authorizationStatus();
    if (status == Denied || status == Restricted || !locationServicesEnabled())
        return std::nullopt;
    return locationCurrentFix();
}

void LocationManager::deliver()
{
    const auto status = authorizationStatus();
    const std::optional<Location> fix = locationCurrentFix();
    // A failure leaves m_updating set, so a later simulated position can still be delivered.
    if (status == Denied || status == Restricted || !locationServicesEnabled() || !fix) {
        if (m_delegate)
            m_delegate->locationManagerDidFailWithError(
                *this, status == Denied || status == Restricted ? QStringLiteral("Location access is denied.")
                                                                : QStringLiteral("The location is unknown."));
        return;
    }
    // Distance is measured from the last reported fix, so small steps add up: with a filter of 5,
    // two 3 m steps in one direction report at the second. Zero or a negative filter lets
    // everything through.
    if (m_hasLast && m_distanceFilter > 0 && m_last.distanceFromLocation(*fix) < m_distanceFilter)
        return;
    // Stored before the delegate runs, so a delegate that stops and restarts the manager keeps the
    // cleared m_hasLast.
    m_hasLast = true;
    m_last = *fix;
    if (m_delegate)
        m_delegate->locationManagerDidUpdateLocations(*this, {*fix});
}

void LocationManager::setSimulatedPosition(double latitude, double longitude)
{
    // Eight decimals keep latitude to about a millimetre, as text that locationCurrentFix() parses
    // back.
    Config::setOverride(QStringLiteral("location/latitude"), QString::number(latitude, 'f', 8));
    Config::setOverride(QStringLiteral("location/longitude"), QString::number(longitude, 'f', 8));
    for (const QPointer<LocationManager>& manager : g_locationManagers)
        if (manager && manager->m_updating)
            QTimer::singleShot(0, manager, [m = manager] {
                if (m && m->m_updating)
                    m->deliver();
            });
}

void LocationManager::clearSimulatedPosition()
{
    // Nothing is queued here, so updating managers are not told of the clearing.
    Config::setOverride(QStringLiteral("location/latitude"), QVariant());
    Config::setOverride(QStringLiteral("location/longitude"), QVariant());
}

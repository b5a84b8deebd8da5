#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class LocationManager;

// A geographic position.
struct Location {
    double latitude = 0;
    double longitude = 0;
    double horizontalAccuracy = 5;
    QDateTime timestamp;
    // The geodesic distance to other in metres (WGS 84 ellipsoid, Vincenty's formula).
    [[nodiscard]] double distanceFromLocation(const Location& other) const;
};

// What a location manager tells its delegate, on the main thread.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateLocations(LocationManager& manager, const QList<Location>& locations) {}
    virtual void locationManagerDidFailWithError(LocationManager& manager, const QString& error) {}
    virtual void locationManagerDidChangeAuthorizationStatus(LocationManager& manager, int status) {}
};

// The phone's location service on a desktop. The position is "location/latitude" and
// "location/longitude" (settable while the app runs: setSimulatedPosition); with neither
// set there is no fix and updates fail. Authorisation: "location/denied" true gives Denied,
// "location/restricted" true Restricted; otherwise NotDetermined until the app asks, and
// the request is granted (when-in-use or always, as asked). Updates are delivered on the
// main queue after "location/delayMs" (0 by default), again whenever the simulated
// position moves farther than the distance filter, until stopped. Main thread.
class LocationManager final : public QObject {
    Q_OBJECT
public:
    enum AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, AuthorizedAlways = 3,
                               AuthorizedWhenInUse = 4 };
    static constexpr double kAccuracyBestForNavigation = -2;
    static constexpr double kAccuracyBest = -1;
    static constexpr double kDistanceFilterNone = -1;

    explicit LocationManager(QObject* parent = nullptr);
    ~LocationManager() override;

    void setDelegate(LocationManagerDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] LocationManagerDelegate* delegate() const { return m_delegate; }

    [[nodiscard]] static AuthorizationStatus authorizationStatus();
    [[nodiscard]] static bool locationServicesEnabled();
    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();

    void setDesiredAccuracy(double accuracy) { m_desiredAccuracy = accuracy; }
    [[nodiscard]] double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }
    [[nodiscard]] double distanceFilter() const { return m_distanceFilter; }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    // The device's last known location (the position now, while location is on and allowed),
    // whether or not this manager is updating; none when it is unknown or refused.
    [[nodiscard]] std::optional<Location> location() const;
    [[nodiscard]] bool isUpdating() const { return m_updating; }

    // The simulated position for every manager (tests, developer menu); managers that are
    // updating hear of it when it moves past their distance filter.
    static void setSimulatedPosition(double latitude, double longitude);
    static void clearSimulatedPosition();
    // How the app last asked: "whenInUse", "always" or empty.
    [[nodiscard]] static QString lastRequestedAuthorization();
    // Forgets the requests (a fresh install).
    static void resetAuthorization();

private:
    void deliver();

    LocationManagerDelegate* m_delegate = nullptr;
    double m_desiredAccuracy = kAccuracyBest;
    double m_distanceFilter = kDistanceFilterNone;
    bool m_updating = false;
    bool m_hasLast = false;
    Location m_last;
    quint64 m_generation = 0;
};

#pragma once

#include "platform/sdk/LocationManager.h"
#include "platform/sdk/MapView.h"

#include <QObject>
#include <QString>

#include <memory>

// The Baidu map, location and search kits on a desktop. The map does not locate itself: its
// host passes the location service's records to updateLocationData. The location service
// reports the platform position with the heading of the setting "location/heading" (degrees)
// at each position update, first as a heading update, then as a position update. The search
// asks the map web service (see MapWebService) with the key "sdk/baiduMapKey"; answers come
// on the main queue with the kit's error code (0 success).

struct BaiduUserLocation {
    Location location;
    double heading = 0;
};

class BaiduMapView final : public MapView {
    Q_OBJECT
public:
    enum class UserTrackingMode { None, Follow };
    enum class MapType { Standard, Satellite };

    explicit BaiduMapView(const QRectF& frame, QWidget* parent = nullptr);

    void setMapType(MapType type) { m_mapType = type; }
    [[nodiscard]] MapType mapType() const { return m_mapType; }
    void setUserTrackingMode(UserTrackingMode mode) { setFollowsUser(mode == UserTrackingMode::Follow); }
    [[nodiscard]] UserTrackingMode userTrackingMode() const
    {
        return followsUser() ? UserTrackingMode::Follow : UserTrackingMode::None;
    }
    void updateLocationData(const BaiduUserLocation& userLocation);
    // The appear and disappear events the kit asks its host screen to pass on.
    void viewWillAppear();
    void viewWillDisappear();
    [[nodiscard]] bool isVisibleToKit() const { return m_visible; }
    // A snapshot of the whole view.
    [[nodiscard]] QImage takeSnapshot() { return takeSnapshotInRect(bounds()); }

private:
    MapType m_mapType = MapType::Standard;
    bool m_visible = false;
};

class BaiduLocationServiceDelegate {
public:
    virtual ~BaiduLocationServiceDelegate() = default;
    virtual void didUpdateUserHeading(const BaiduUserLocation& userLocation) {}
    virtual void didUpdateUserLocation(const BaiduUserLocation& userLocation) {}
};

class BaiduLocationService final : public QObject, private LocationManagerDelegate {
    Q_OBJECT
public:
    explicit BaiduLocationService(QObject* parent = nullptr);
    ~BaiduLocationService() override;
    void setDelegate(BaiduLocationServiceDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] BaiduLocationServiceDelegate* delegate() const { return m_delegate; }
    void setDesiredAccuracy(double metres) { m_manager->setDesiredAccuracy(metres); }
    [[nodiscard]] double desiredAccuracy() const { return m_manager->desiredAccuracy(); }
    // Asks for the when-in-use permission when undecided; without permission nothing is reported.
    void startUserLocationService();
    void stopUserLocationService();
    [[nodiscard]] bool isRunning() const { return m_manager->isUpdating(); }

private:
    void locationManagerDidUpdateLocations(LocationManager& manager, const QList<Location>& locations) override;
    LocationManager* m_manager = nullptr;
    BaiduLocationServiceDelegate* m_delegate = nullptr;
};

struct BaiduPoiInfo {
    QString name;
    QString address;
    MapCoordinate pt;
};

struct BaiduReverseGeoCodeOption {
    MapCoordinate reverseGeoPoint;
};

struct BaiduReverseGeoCodeResult {
    QList<BaiduPoiInfo> poiList;
};

class BaiduGeoCodeSearch;

class BaiduGeoCodeSearchDelegate {
public:
    virtual ~BaiduGeoCodeSearchDelegate() = default;
    virtual void onGetReverseGeoCodeResult(BaiduGeoCodeSearch& searcher, const BaiduReverseGeoCodeResult& result,
                                           int error) {}
};

class BaiduGeoCodeSearch final : public QObject {
    Q_OBJECT
public:
    // Error codes of the answers besides those of the service: the network failed.
    static constexpr int kErrorNone = 0;
    static constexpr int kErrorNetwork = 5;

    explicit BaiduGeoCodeSearch(QObject* parent = nullptr);
    void setDelegate(BaiduGeoCodeSearchDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] BaiduGeoCodeSearchDelegate* delegate() const { return m_delegate; }
    // False when the point is not a coordinate (nothing is sent).
    bool reverseGeoCode(const BaiduReverseGeoCodeOption& option);

private:
    BaiduGeoCodeSearchDelegate* m_delegate = nullptr;
};

#pragma once

#include "platform/sdk/MapView.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The AMap map and search kits on a desktop. The map is a MapView that locates itself
// (through the platform location manager, when the app holds the permission) and follows
// the phone in tracking mode Follow. The search service asks the map web service of the
// setting "maps/searchBase" (empty: "server/apiBase") with the key "sdk/amapKey"; answers
// and failures come on the main queue, one per request.

class AMapMapView final : public MapView {
    Q_OBJECT
public:
    enum class UserTrackingMode { None, Follow };
    enum class MapType { Standard, Satellite };

    explicit AMapMapView(const QRectF& frame, QWidget* parent = nullptr);

    void setMapType(MapType type) { m_mapType = type; }
    [[nodiscard]] MapType mapType() const { return m_mapType; }
    // Follow centres the map on the phone's position once it is known and at each move;
    // a pan by the user turns it back to None.
    void setUserTrackingMode(UserTrackingMode mode);
    [[nodiscard]] UserTrackingMode userTrackingMode() const;
    // Showing the phone's position starts the kit's own locating.
    void setShowsUserLocationAndLocate(bool shows);

private:
    MapType m_mapType = MapType::Standard;
};

struct AMapPoi {
    QString name;
    QString address;
    QString city;
    QString district;
    MapCoordinate location;
};

struct AMapRegeoRequest {
    MapCoordinate location;
    // With it on the answer lists the points of interest around the location.
    bool requireExtension = false;
};

struct AMapRegeoResponse {
    QList<AMapPoi> pois;
};

struct AMapShareRequest {
    MapCoordinate start;
    MapCoordinate destination;
};

struct AMapShareResponse {
    QString shareURL;
};

class AMapSearchService;

class AMapSearchDelegate {
public:
    virtual ~AMapSearchDelegate() = default;
    virtual void onRegeoSearchDone(AMapSearchService& search, const AMapRegeoRequest& request,
                                   const AMapRegeoResponse& response) {}
    virtual void onShareSearchDone(AMapSearchService& search, const AMapShareRequest& request,
                                   const AMapShareResponse& response) {}
    virtual void didFailWithError(AMapSearchService& search, const QString& error) {}
};

class AMapSearchService final : public QObject {
    Q_OBJECT
public:
    explicit AMapSearchService(QObject* parent = nullptr);
    void setDelegate(AMapSearchDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] AMapSearchDelegate* delegate() const { return m_delegate; }

    // Each request is sent at once; its answer reaches whichever delegate is set then.
    void regeoSearch(const AMapRegeoRequest& request);
    void shareSearch(const AMapShareRequest& request);

private:
    AMapSearchDelegate* m_delegate = nullptr;
};

#pragma once

#include "platform/sdk/MapCoordinate.h"
#include "platform/ui/kernel/View.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LocationManager;
class PanGesture;
class PinchGesture;

// Web Mercator: the world is 256 × 2^zoom points square, x growing east, y growing south.
namespace WebMercator {
constexpr double kMaxLatitude = 85.05112878;
[[nodiscard]] QPointF worldPoint(const MapCoordinate& coordinate, double zoom);
[[nodiscard]] MapCoordinate coordinate(const QPointF& worldPoint, double zoom);
}  // namespace WebMercator

// A point annotation: a coordinate with a title. When locked to a screen point it stays at
// that point of the map view while the map moves beneath it.
class MapPointAnnotation final {
public:
    MapCoordinate coordinate;
    QString title;
    bool isLockedToScreen = false;
    QPointF lockedScreenPoint;
};
using MapAnnotationPtr = std::shared_ptr<MapPointAnnotation>;

// The view of an annotation: by default a pin whose tip stands on the annotation's point.
class MapAnnotationView : public View {
    Q_OBJECT
public:
    explicit MapAnnotationView(const QString& reuseIdentifier, QWidget* parent = nullptr);
    [[nodiscard]] QString reuseIdentifier() const { return m_reuseIdentifier; }
    [[nodiscard]] MapAnnotationPtr annotation() const { return m_annotation; }
    void setAnnotation(MapAnnotationPtr annotation) { m_annotation = std::move(annotation); update(); }

    bool canShowCallout = false;
    bool animatesDrop = false;
    bool draggable = false;
    QColor pinColor = QColor(230, 40, 40);
    // Where the annotation's point lies in the view (a pin's tip).
    [[nodiscard]] virtual QPointF anchor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_reuseIdentifier;
    MapAnnotationPtr m_annotation;
};

// The map view both vendor kits draw: tiles "z/x/y.png" from the folder of the setting
// "maps/tiles" where they exist, otherwise a plain map drawn in code; pan with a finger,
// pinch or ctrl + wheel to zoom (levels 3 to 19). It tells regionChanged once the map comes to
// rest: after a pan or pinch ends and once after programmatic moves (coalesced on the main
// queue). Coordinates and points convert through Web Mercator around the centre. Main thread.
class QPainter;

class MapView : public View {
    Q_OBJECT
public:
    static constexpr double kMinZoom = 3;
    static constexpr double kMaxZoom = 19;

    explicit MapView(const QRectF& frame, QWidget* parent = nullptr);
    ~MapView() override;

    [[nodiscard]] MapCoordinate centerCoordinate() const { return m_center; }
    void setCenterCoordinate(const MapCoordinate& coordinate, bool animated = false);
    [[nodiscard]] double zoomLevel() const { return m_zoom; }
    void setZoomLevel(double zoom, bool animated = false);
    void setZoomEnabled(bool enabled) { m_zoomEnabled = enabled; }
    [[nodiscard]] bool isZoomEnabled() const { return m_zoomEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    [[nodiscard]] bool isScrollEnabled() const { return m_scrollEnabled; }
    void setShowsCompass(bool shows) { m_showsCompass = shows; update(); }
    void setShowsScale(bool shows) { m_showsScale = shows; update(); }

    [[nodiscard]] MapCoordinate convertPointToCoordinate(const QPointF& viewPoint) const;
    [[nodiscard]] QPointF convertCoordinateToPoint(const MapCoordinate& coordinate) const;
    // The centre of the view in its own coordinates.
    [[nodiscard]] QPointF centerPoint() const;

    // The phone's position as a blue dot; shown only while showsUserLocation is on.
    void setShowsUserLocation(bool shows);
    [[nodiscard]] bool showsUserLocation() const { return m_showsUserLocation; }
    [[nodiscard]] std::optional<MapCoordinate> userLocation() const { return m_userLocation; }
    void setUserLocation(const MapCoordinate& coordinate);
    // Follow: each new user location moves the centre there. A pan by the user ends it.
    void setFollowsUser(bool follows);
    [[nodiscard]] bool followsUser() const { return m_followsUser; }

    void addAnnotation(const MapAnnotationPtr& annotation);
    void removeAnnotation(const MapAnnotationPtr& annotation);
    [[nodiscard]] QList<MapAnnotationPtr> annotations() const { return m_annotations; }
    [[nodiscard]] MapAnnotationView* viewForAnnotation(const MapAnnotationPtr& annotation) const;
    // A view that left the map (its annotation removed) under the identifier, or none.
    [[nodiscard]] MapAnnotationView* dequeueReusableAnnotationView(const QString& identifier);
    // Lays the annotation views out again (after an annotation's coordinate changed).
    void refreshAnnotations();

    // The picture of a rectangle of the view; beyond the view's edges the map goes on (tiles
    // only, without annotation views, the phone's dot, compass or scale).
    [[nodiscard]] QImage takeSnapshotInRect(const QRectF& rect);
    [[nodiscard]] int regionChangeCount() const { return m_regionChanges; }

    // Hooks: the map came to rest; the view for an annotation (none: a default pin).
    std::function<void(bool animated)> onRegionChanged;
    std::function<MapAnnotationView*(const MapAnnotationPtr& annotation)> onViewForAnnotation;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // The location manager the view keeps for its own dot (AMap's map locates itself).
    void startLocating();
    void stopLocating();

private:
    class LocationAdapter;
    void scheduleRegionChanged();
    void layoutAnnotationViews();
    [[nodiscard]] QImage tileImage(int z, int x, int y);
    // The tiles under a rectangle of the view's coordinates (which may reach past the view).
    void drawTiles(QPainter& p, const QRectF& area);
    void moveBy(const QPointF& delta);

    MapCoordinate m_center{39.9087, 116.3975};
    double m_zoom = 15;
    bool m_zoomEnabled = true;
    bool m_scrollEnabled = true;
    bool m_showsCompass = false;
    bool m_showsScale = true;
    bool m_showsUserLocation = false;
    bool m_followsUser = false;
    bool m_regionChangePending = false;
    int m_regionChanges = 0;
    std::optional<MapCoordinate> m_userLocation;
    QList<MapAnnotationPtr> m_annotations;
    QHash<MapPointAnnotation*, QPointer<MapAnnotationView>> m_annotationViews;
    QList<QPointer<MapAnnotationView>> m_reusable;
    QHash<QString, QImage> m_tiles;
    QString m_tileFolder;
    QPointF m_lastPan;
    double m_pinchStartZoom = 0;
    PanGesture* m_pan = nullptr;
    PinchGesture* m_pinch = nullptr;
    std::unique_ptr<LocationAdapter> m_locationAdapter;
    QPointer<LocationManager> m_locationManager;
};

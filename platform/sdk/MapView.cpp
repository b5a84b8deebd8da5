/*
 * Draws a pannable, zoomable Web Mercator map with annotation views as child widgets on top.
 * Gestures, the wheel and the setters change the centre and zoom, after which the pins are laid
 * out again, a repaint is requested and one region-change callback is queued. Screen and
 * geographic positions are converted through world points, whose scale at the current zoom equals
 * that of the view. Tiles come from a memory cache, then a folder, then a drawn substitute. While
 * locating, an adapter passes fixes from a LocationManager to setUserLocation().
 */
#include "platform/sdk/MapView.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/sdk/LocationManager.h"
#include "platform/ui/gestures/PanGesture.h"
#include "platform/ui/gestures/PinchGesture.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Side of a tile at a whole zoom level; the world is this times 2^zoom points wide.
constexpr double kMapTilePoints = 256;

quint32 mapTileHash(int z, int x, int y, int salt)
{
    // An FNV-1a style mix taking whole integers instead of bytes; the unsigned multiplication
    // wraps around by design.
    quint32 h = 2166136261u;
    for (int v : {z, x, y, salt}) {
        h ^= quint32(v);
        h *= 16777619u;
    }
    return h;
}

// A plain map for a tile: land, a park or a lake now and then, a grid of streets and one
// main road, all decided by the tile's numbers so that the same tile always looks the same.
QImage drawnMapTile(int z, int x, int y)
{
    const int side = static_cast<int>(kMapTilePoints);
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(242, 239, 233));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const quint32 h = mapTileHash(z, x, y, 1);
    if (h % 5 == 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 228, 190));
        // At their largest the offsets and sizes reach 228 by 208, so the shape stays inside the
        // tile and is not cut at its edge.
        p.drawRoundedRect(QRectF(20 + h % 60, 30 + (h >> 8) % 60, 90 + (h >> 4) % 60, 70 + (h >> 12) % 50), 12, 12);
    } else if (h % 7 == 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(170, 210, 240));
        p.drawEllipse(QRectF(40 + h % 50, 40 + (h >> 8) % 50, 100 + (h >> 5) % 60, 80 + (h >> 13) % 40));
    }
    // Streets every 64 points, lined up across tiles.
    p.setPen(QPen(Qt::white, z >= 14 ? 5 : 2));
    // Lines fall at 32, 96, 160 and 224; from 224 to the next tile's 32 is again 64, so the
    // spacing holds across the seam.
    for (int i = 0; i < 4; ++i) {
        const double at = 32 + i * 64;
        p.drawLine(QPointF(at, 0), QPointF(at, kMapTilePoints));
        p.drawLine(QPointF(0, at), QPointF(kMapTilePoints, at));
    }
    // One tile in three along a row gets the road, painted over the street already at 160.
    if ((x + y) % 3 == 0) {
        p.setPen(QPen(QColor(252, 214, 112), z >= 14 ? 9 : 4));
        p.drawLine(QPointF(0, 160), QPointF(kMapTilePoints, 160));
    }
    p.setPen(QColor(220, 216, 208));
    p.setBrush(Qt::NoBrush);
    return image;
}

}  // namespace

QPointF WebMercator::worldPoint(const MapCoordinate& coordinate, double zoom)
{
    const double size = kMapTilePoints * std::pow(2.0, zoom);
    // The projection runs to infinity at the poles, so latitude is limited first.
    const double lat = std::clamp(coordinate.latitude, -kMaxLatitude, kMaxLatitude) * M_PI / 180;
    const double x = (coordinate.longitude + 180) / 360 * size;
    // World y grows southwards from the top edge. At zoom 0, latitude 0 and longitude 0 give (128,
    // 128).
    const double y = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / M_PI) / 2 * size;
    return {x, y};
}

MapCoordinate WebMercator::coordinate(const QPointF& worldPoint, double zoom)
{
    const double size = kMapTilePoints * std::pow(2.0, zoom);
    double longitude = worldPoint.x() / size * 360 - 180;
    // Brings a longitude past the date line back into range: 190 becomes 730, then 10, then -170.
    // Exactly 180 comes out as -180.
    longitude = std::fmod(longitude + 540, 360) - 180;
    // There is no wrap from north to south, so points above or below the world are held at its
    // edge.
    const double n = M_PI - 2 * M_PI * std::clamp(worldPoint.y(), 0.0, size) / size;
    const double latitude = 180 / M_PI * std::atan(std::sinh(n));
    return {latitude, longitude};
}

// Annotation views.

MapAnnotationView::MapAnnotationView(const QString& reuseIdentifier, QWidget* parent)
    : View(QRectF(0, 0, 32, 40), parent), m_reuseIdentifier(reuseIdentifier)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setUserInteractionEnabled(false);
}

QPointF MapAnnotationView::anchor() const
{
    // The spot in the view's own coordinates that is placed on the map position, (16, 38) at the
    // default size. paintEvent() draws the needle's tip there, so the two must stay in step.
    return {width() / 2.0, double(height()) - 2};
}

void MapAnnotationView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const QPointF tip = anchor();
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawEllipse(tip, 5, 2);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.drawLine(tip, QPointF(w / 2, 18));
    p.setPen(QPen(pinColor.darker(130), 1));
    p.setBrush(pinColor);
    p.drawEllipse(QPointF(w / 2, 11), 9, 9);
    p.setBrush(QColor(255, 255, 255, 170));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w / 2 - 3, 8), 3, 3);
}

// The map view's own position source.

class MapView::LocationAdapter final : public LocationManagerDelegate {
public:
    // Keeps a reference, so the view has to outlive the adapter.
    explicit LocationAdapter(MapView& view) : m_view(view) {}
    void locationManagerDidUpdateLocations(LocationManager&, const QList<Location>& locations) override
    {
        if (!locations.isEmpty())
            m_view.setUserLocation({locations.last().latitude, locations.last().longitude});
    }

private:
    MapView& m_view;
};

MapView::MapView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("mapView"));
    setBackgroundColor(QColor(242, 239, 233));
    // Read once, so a later change of the setting does not reach this view.
    m_tileFolder = Config::string(QStringLiteral("maps/tiles"));
    m_pan = new PanGesture(this, [this](GestureRecognizer& gesture) {
        auto& pan = static_cast<PanGesture&>(gesture);
        if (!m_scrollEnabled)
            return;
        if (pan.state() == GestureRecognizer::State::Began) {
            m_lastPan = QPointF();
            // Dragging ends following; otherwise the next fix would pull the map back to the user.
            m_followsUser = false;
        }
        const QPointF translation = pan.translationIn(this);
        // The translation is taken as the total since the gesture began, so only the difference is
        // applied: totals of 10 and then 14 move the map by 10 and then 4.
        moveBy(translation - m_lastPan);
        m_lastPan = translation;
        if (pan.state() == GestureRecognizer::State::Ended || pan.state() == GestureRecognizer::State::Cancelled)
            scheduleRegionChanged();
    });
    m_pinch = new PinchGesture(this, [this](GestureRecognizer& gesture) {
        auto& pinch = static_cast<PinchGesture&>(gesture);
        if (!m_zoomEnabled)
            return;
        if (pinch.state() == GestureRecognizer::State::Began) {
            m_pinchStartZoom = m_zoom;
        }
        // Doubling the finger distance adds one zoom level and halving it takes one off. The lower
        // limit on the scale keeps log2 away from zero.
        m_zoom = std::clamp(m_pinchStartZoom + std::log2(std::max(pinch.scale(), 1e-3)), kMinZoom, kMaxZoom);
        layoutAnnotationViews();
        update();
        if (pinch.state() == GestureRecognizer::State::Ended || pinch.state() == GestureRecognizer::State::Cancelled)
            scheduleRegionChanged();
    });
}

MapView::~MapView()
{
    // As a child object the manager would be deleted only after this class's members, the adapter
    // among them, so it is detached and removed first.
    stopLocating();
}

void MapView::setCenterCoordinate(const MapCoordinate& coordinate, bool animated)
{
    Q_UNUSED(animated);
    if (!coordinate.isValid())
        return;
    m_center = coordinate;
    layoutAnnotationViews();
    update();
    scheduleRegionChanged();
}

void MapView::setZoomLevel(double zoom, bool animated)
{
    Q_UNUSED(animated);
    // NaN would pass through std::clamp unchanged and spoil every later conversion.
    if (!std::isfinite(zoom))
        return;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    layoutAnnotationViews();
    update();
    scheduleRegionChanged();
}

QPointF MapView::centerPoint() const
{
    return {width() / 2.0, height() / 2.0};
}

MapCoordinate MapView::convertPointToCoordinate(const QPointF& viewPoint) const
{
    // World points at m_zoom have the same scale as view points, so the offset from the middle can
    // be added as it is.
    const QPointF world = WebMercator::worldPoint(m_center, m_zoom) + (viewPoint - centerPoint());
    return WebMercator::coordinate(world, m_zoom);
}

QPointF MapView::convertCoordinateToPoint(const MapCoordinate& coordinate) const
{
    // In a 300 by 200 view centred on 0, 0 at zoom 0, longitude 90 on the equator gives x = 192 -
    // 128 + 150 = 214 and y = 100.
    return WebMercator::worldPoint(coordinate, m_zoom) - WebMercator::worldPoint(m_center, m_zoom) + centerPoint();
}

void MapView::moveBy(const QPointF& delta)
{
    if (delta.isNull())
        return;
    // The delta is subtracted because dragging the map to the right brings the west into view. No
    // region change is scheduled here; the pan handler does that once, when the gesture ends.
    m_center = WebMercator::coordinate(WebMercator::worldPoint(m_center, m_zoom) - delta, m_zoom);
    layoutAnnotationViews();
    update();
}

void MapView::setShowsUserLocation(bool shows)
{
    m_showsUserLocation = shows;
    update();
}

void MapView::setUserLocation(const MapCoordinate& coordinate)
{
    if (!coordinate.isValid())
        return;
    m_userLocation = coordinate;
    // While following, each valid fix also counts as a region change, through
    // setCenterCoordinate().
    if (m_followsUser)
        setCenterCoordinate(coordinate);
    update();
}

void MapView::setFollowsUser(bool follows)
{
    m_followsUser = follows;
    // Without a known position only the flag is set, and the first fix does the centring.
    if (follows && m_userLocation)
        setCenterCoordinate(*m_userLocation);
}

void MapView::startLocating()
{
    if (m_locationManager)
        return;
    m_locationAdapter = std::make_unique<LocationAdapter>(*this);
    m_locationManager = new LocationManager(this);
    m_locationManager->setDelegate(m_locationAdapter.get());
    m_locationManager->setDistanceFilter(5);
    // Updates start only if permission has already been given; this method does not ask for it.
    const auto status = LocationManager::authorizationStatus();
    if (status == LocationManager::AuthorizedWhenInUse || status == LocationManager::AuthorizedAlways)
        m_locationManager->startUpdatingLocation();
}

void MapView::stopLocating()
{
    if (m_locationManager) {
        // Stopping cancels pending deliveries, and the delegate is cleared while the adapter still
        // exists.
        m_locationManager->stopUpdatingLocation();
        m_locationManager->setDelegate(nullptr);
        delete m_locationManager;
    }
}

void MapView::addAnnotation(const MapAnnotationPtr& annotation)
{
    if (!annotation || m_annotations.contains(annotation))
        return;
    m_annotations.append(annotation);
    // The callback may return a new view or one from dequeueReusableAnnotationView(); null gets
    // the default pin.
    MapAnnotationView* view = onViewForAnnotation ? onViewForAnnotation(annotation) : nullptr;
    if (!view)
        view = new MapAnnotationView(QString(), this);
    view->setParent(this);
    view->setAnnotation(annotation);
    // setParent() hides a widget, and a recycled view was hidden on removal, so it has to be shown
    // explicitly.
    view->show();
    view->raise();
    // Keyed by the annotation's address, so removeAnnotation() must drop this entry together with
    // the one in m_annotations.
    m_annotationViews.insert(annotation.get(), view);
    layoutAnnotationViews();
}

void MapView::removeAnnotation(const MapAnnotationPtr& annotation)
{
    if (!annotation)
        return;
    m_annotations.removeAll(annotation);
    QPointer<MapAnnotationView> view = m_annotationViews.take(annotation.get());
    if (view) {
        view->hide();
        view->setAnnotation(nullptr);
        // The view stays a hidden child of the map, ready to be handed out again under its reuse
        // identifier.
        m_reusable.append(view);
    }
}

MapAnnotationView* MapView::viewForAnnotation(const MapAnnotationPtr& annotation) const
{
    return annotation ? m_annotationViews.value(annotation.get()) : nullptr;
}

MapAnnotationView* MapView::dequeueReusableAnnotationView(const QString& identifier)
{
    for (int i = 0; i < m_reusable.size(); ++i) {
        if (m_reusable.at(i) && m_reusable.at(i)->reuseIdentifier() == identifier)
            return m_reusable.takeAt(i);
    }
    return nullptr;
}

void MapView::refreshAnnotations()
{
    layoutAnnotationViews();
}

void MapView::layoutAnnotationViews()
{
    for (const MapAnnotationPtr& annotation : std::as_const(m_annotations)) {
        MapAnnotationView* view = m_annotationViews.value(annotation.get());
        if (!view)
            continue;
        // A locked annotation keeps its screen point however the map is moved or zoomed.
        const QPointF at = annotation->isLockedToScreen ? annotation->lockedScreenPoint
                                                        : convertCoordinateToPoint(annotation->coordinate);
        // The anchor, not the corner, lands on the point: for (100, 100) a default pin is moved to
        // (84, 62).
        view->move((at - view->anchor()).toPoint());
    }
}

void MapView::scheduleRegionChanged()
{
    // Several changes before the queued call runs, such as a new centre and a new zoom, give one
    // callback.
    if (m_regionChangePending)
        return;
    m_regionChangePending = true;
    QPointer<MapView> self(this);
    Dispatch::after(0, [self] {
        if (!self)
            return;
        // Cleared before the callback, so that a callback which moves the map can schedule another
        // one.
        self->m_regionChangePending = false;
        ++self->m_regionChanges;
        if (self->onRegionChanged)
            self->onRegionChanged(false);
    }, this);
}

QImage MapView::tileImage(int z, int x, int y)
{
    const QString key = QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y);
    auto found = m_tiles.constFind(key);
    if (found != m_tiles.constEnd())
        return *found;
    QImage image;
    if (!m_tileFolder.isEmpty()) {
        // Files are laid out as zoom/column/row, for example 3/4/2.png.
        const QString path = QDir(m_tileFolder).filePath(key + QStringLiteral(".png"));
        if (QFileInfo::exists(path))
            image.load(path);
    }
    // Covers a missing file as well as one that cannot be decoded.
    if (image.isNull())
        image = drawnMapTile(z, x, y);
    // The whole cache is dropped once it is over the limit, rather than tracking which tiles are
    // old. Images already returned share their data and stay valid.
    if (m_tiles.size() > 256)
        m_tiles.clear();
    m_tiles.insert(key, image);
    return image;
}

void MapView::drawTiles(QPainter& p, const QRectF& area)
{
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Tiles exist for whole levels only, so the level below is stretched by 1 to 2 times: zoom 3.5
    // uses level 3 with tiles about 362 points wide.
    const int z = int(std::floor(m_zoom));
    const double scale = std::pow(2.0, m_zoom - z);
    const double tile = kMapTilePoints * scale;
    const QPointF centerWorld = WebMercator::worldPoint(m_center, z) * scale;
    const QPointF origin = centerWorld - centerPoint();  // world point at the view's top left
    const int tiles = 1 << z;
    // floor is needed because left of the date line the value is negative, and a plain cast would
    // round it towards zero and miss a column.
    const int firstX = int(std::floor((origin.x() + area.left()) / tile));
    const int firstY = int(std::floor((origin.y() + area.top()) / tile));
    const int lastX = int(std::floor((origin.x() + area.right()) / tile));
    const int lastY = int(std::floor((origin.y() + area.bottom()) / tile));
    // Rows stop at the top and bottom of the world, while columns run on and repeat it.
    for (int ty = std::max(0, firstY); ty <= std::min(tiles - 1, lastY); ++ty) {
        for (int tx = firstX; tx <= lastX; ++tx) {
            // % keeps the sign in C++, so the count is added back: at level 2, column -1 becomes
            // 3.
            const int wrapped = ((tx % tiles) + tiles) % tiles;
            // Placed by the unwrapped column, so a repeated tile lands beside the world and not on
            // its first copy.
            const QRectF target(tx * tile - origin.x(), ty * tile - origin.y(), tile, tile);
            p.drawImage(target, tileImage(z, wrapped, ty));
        }
    }
}

void MapView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Tiles go first because they cover the view; the dot and controls follow, and the pins, being
    // child widgets, are painted above them all.
    drawTiles(p, QRectF(QPointF(), size()));
    p.setRenderHint(QPainter::Antialiasing);
    if (m_showsUserLocation && m_userLocation) {
        const QPointF at = convertCoordinateToPoint(*m_userLocation);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 130, 250, 50));
        p.drawEllipse(at, 18, 18);
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(QColor(30, 130, 250));
        p.drawEllipse(at, 7, 7);
    }
    if (m_showsCompass) {
        const QPointF c(width() - 24, 24);
        p.setPen(QPen(QColor(180, 180, 180), 1));
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawEllipse(c, 14, 14);
        QPainterPath north;
        north.moveTo(c + QPointF(0, -10));
        north.lineTo(c + QPointF(5, 0));
        north.lineTo(c + QPointF(-5, 0));
        north.closeSubpath();
        p.fillPath(north, QColor(220, 50, 50));
    }
    if (m_showsScale) {
        // Metres per point at the equator at zoom 0, reduced by the cosine of the latitude and
        // halved with each level.
        const double metresPerPoint = 156543.03392 * std::cos(m_center.latitude * M_PI / 180) / std::pow(2.0, m_zoom);
        // Takes the largest power of ten that fits in 80 points, so the bar is between 8 and 80
        // long. On the equator at zoom 10 a point is about 152.9 m, 80 points are 12230 m, and the
        // bar shows 10 km at about 65 points.
        const double metres = std::pow(10.0, std::floor(std::log10(metresPerPoint * 80)));
        const double length = metres / metresPerPoint;
        const QPointF at(10, height() - 14);
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.drawLine(at, at + QPointF(length, 0));
        p.setFont(QFont(font().family(), 9));
        p.drawText(at + QPointF(0, -4),
                   metres >= 1000 ? QStringLiteral("%1 km").arg(metres / 1000) : QStringLiteral("%1 m").arg(metres));
    }
}

void MapView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    // The centre coordinate stays in the middle of the view, so a new size shifts every pin that
    // is not locked.
    layoutAnnotationViews();
}

void MapView::wheelEvent(QWheelEvent* event)
{
    if (!m_zoomEnabled || event->modifiers().testFlag(Qt::ControlModifier)) {
        View::wheelEvent(event);
        return;
    }
    // A usual wheel notch is 120 units, so four notches make one zoom level.
    setZoomLevel(m_zoom + event->angleDelta().y() / 480.0);
    event->accept();
}

QImage MapView::takeSnapshotInRect(const QRectF& rect)
{
    const QRectF wanted = rect.normalized();
    if (wanted.isEmpty())
        return {};
    const double dpr = 2;
    QImage image((wanted.size() * dpr).toSize(), QImage::Format_RGB32);
    // Set before the painter is opened, so that drawing is in view points while the image holds
    // twice as many pixels each way: a 200 by 100 rectangle gives 400 by 200.
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Beyond the view's edges the map goes on, without pins, dot or controls.
    painter.save();
    // Moves the wanted corner to the image's origin, so drawTiles() can work in view coordinates
    // even outside the view.
    painter.translate(-wanted.topLeft());
    painter.setClipRect(wanted);
    drawTiles(painter, wanted);
    painter.restore();
    // Only the part within the view is rendered over the tiles, which adds the pins, the dot and
    // the controls at their place in the image.
    const QRectF inside = wanted.intersected(QRectF(QPointF(), size()));
    if (!inside.isEmpty())
        render(&painter, (inside.topLeft() - wanted.topLeft()).toPoint(), QRegion(inside.toAlignedRect()));
    painter.end();
    return image;
}

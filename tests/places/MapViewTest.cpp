#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/foundation/Config.h"
#include "platform/sdk/MapView.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

TEST(MapView, WebMercatorRoundTripsAndKnownPoints)
{
    // The world is 256 × 2^z points: (0,0) at its middle, the anti-meridian at its edges.
    EXPECT_EQ(WebMercator::worldPoint({0, 0}, 0), QPointF(128, 128));
    EXPECT_NEAR(WebMercator::worldPoint({0, 180}, 1).x(), 512, 1e-9);
    EXPECT_NEAR(WebMercator::worldPoint({WebMercator::kMaxLatitude, 0}, 0).y(), 0, 1e-3);
    const MapCoordinate cases[] = {{31.2317, 121.4753}, {-33.8688, 151.2093}, {64.1466, -21.9426}, {0, -179.99}, {-85, 0}};
    for (const MapCoordinate& c : cases)
        for (double zoom : {3.0, 10.5, 15.0, 19.0}) {
            const MapCoordinate back = WebMercator::coordinate(WebMercator::worldPoint(c, zoom), zoom);
            EXPECT_NEAR(back.latitude, c.latitude, 1e-9) << zoom;
            EXPECT_NEAR(back.longitude, c.longitude, 1e-9) << zoom;
        }
}

TEST(MapView, PointsAndCoordinatesZoomAndSnapshots)
{
    MapView map(QRectF(0, 0, 300, 200));
    map.setCenterCoordinate({39.9, 116.4});
    map.setZoomLevel(16);
    EXPECT_EQ(map.convertCoordinateToPoint({39.9, 116.4}), QPointF(150, 100));
    const MapCoordinate corner = map.convertPointToCoordinate(QPointF(0, 0));
    EXPECT_LT(corner.longitude, 116.4);
    EXPECT_GT(corner.latitude, 39.9);
    const QPointF there = map.convertCoordinateToPoint(corner);
    EXPECT_NEAR(there.x(), 0, 1e-6);
    EXPECT_NEAR(there.y(), 0, 1e-6);
    // Out-of-range input is refused; zoom stays within the kit's levels.
    map.setCenterCoordinate({95, 0});
    EXPECT_EQ(map.centerCoordinate(), (MapCoordinate{39.9, 116.4}));
    map.setZoomLevel(40);
    EXPECT_EQ(map.zoomLevel(), MapView::kMaxZoom);
    map.setZoomLevel(-2);
    EXPECT_EQ(map.zoomLevel(), MapView::kMinZoom);
    // Programmatic moves come to rest once.
    int rests = 0;
    map.onRegionChanged = [&](bool) { ++rests; };
    map.setCenterCoordinate({39.91, 116.41});
    map.setZoomLevel(15);
    pump(50);
    EXPECT_EQ(rests, 1);
    // A rectangle reaching past the view: the map goes on below its edge.
    const QImage shot = map.takeSnapshotInRect(QRectF(0, 100, 300, 200));
    ASSERT_EQ(shot.size(), QSize(600, 400));
    EXPECT_NE(shot.pixelColor(300, 390), QColor(Qt::white));
    EXPECT_NE(shot.pixelColor(300, 20), QColor(Qt::white));
    EXPECT_TRUE(map.takeSnapshotInRect(QRectF()).isNull());
}

TEST(MapView, TilesFromTheConfiguredFolder)
{
    QTemporaryDir tiles;
    ASSERT_TRUE(tiles.isValid());
    // Every tile of zoom 3 painted magenta.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            QDir().mkpath(tiles.filePath(QStringLiteral("3/%1").arg(x)));
            QImage tile(256, 256, QImage::Format_RGB32);
            tile.fill(Qt::magenta);
            ASSERT_TRUE(tile.save(tiles.filePath(QStringLiteral("3/%1/%2.png").arg(x).arg(y))));
        }
    Config::setOverride(QStringLiteral("maps/tiles"), tiles.path());
    MapView map(QRectF(0, 0, 200, 200));
    map.setZoomLevel(3);
    map.setShowsScale(false);
    EXPECT_EQ(map.takeSnapshotInRect(QRectF(0, 0, 200, 200)).pixelColor(100, 100), QColor(Qt::magenta));
    // Past the view's bottom edge the tiles go on.
    EXPECT_EQ(map.takeSnapshotInRect(QRectF(0, 100, 200, 200)).pixelColor(200, 380), QColor(Qt::magenta));
    // Zoom 4 has no files: the drawn map.
    map.setZoomLevel(4);
    EXPECT_NE(map.takeSnapshotInRect(QRectF(0, 0, 200, 200)).pixelColor(100, 100), QColor(Qt::magenta));
    Config::setOverride(QStringLiteral("maps/tiles"), QVariant());
}

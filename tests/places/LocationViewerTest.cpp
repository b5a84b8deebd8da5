#include "PlacesFixture.h"

#include "places/TOShowUserLocationViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

#include <QUrlQuery>

using namespace testsupport;

class LocationViewer : public PlacesTest {
protected:
    TOShowUserLocationViewController* open(const QString& content)
    {
        auto* viewer = new TOShowUserLocationViewController;
        viewer->setJsonStr(content);
        navigation->pushViewController(viewer, true);
        settle();
        return viewer;
    }
};

TEST_F(LocationViewer, PinAtThePlaceAndNavigationFromTheSendersPosition)
{
    placePhone(31.2304, 121.4737);
    const QString addr = QStringLiteral("外滩观景平台（中山东一路近南京东路口，步行可达，适合拍摄浦东夜景的好地方）");
    TOShowUserLocationViewController* viewer = open(QStringLiteral(
        R"({"addr":"%1","lat":"31.240012","lut":"121.490034","oriLat":"30.000000","oriLut":"120.000000","url":""})").arg(addr));
    ASSERT_TRUE(viewer->mapView());
    EXPECT_EQ(viewer->mapView()->zoomLevel(), 19);
    EXPECT_EQ(viewer->annotation()->coordinate, (MapCoordinate{31.240012, 121.490034}));
    EXPECT_EQ(viewer->annotation()->title, addr);
    EXPECT_EQ(viewer->mapView()->centerCoordinate(), (MapCoordinate{31.240012, 121.490034}));
    // The address wraps and stays clear of the button.
    auto* address = dynamic_cast<Label*>(findByName(QStringLiteral("locationAddress")));
    ASSERT_TRUE(address);
    EXPECT_EQ(address->text(), addr);
    QWidget* button = findByName(QStringLiteral("navigateButton"));
    ASSERT_TRUE(button);
    EXPECT_LT(Geometry::frame(address).right(), Geometry::frame(button).left());
    EXPECT_GT(Geometry::frame(address).height(), 20);
    ASSERT_TRUE(waitUntil([&] { return viewer->mapView()->userLocation().has_value(); }));
    settle();
    screenshot(QStringLiteral("places-viewer"));

    // "导航": the route starts where the sender's phone was, ends at the place, and the link
    // opens. Both ends go in single precision (121.490034 is 121.490036 as a float); the pin
    // used double.
    tap(button);
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }, 8000));
    const QUrlQuery query(opened.first());
    EXPECT_EQ(opened.first().path(), QStringLiteral("/maps/navi"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded), QStringLiteral("30,120"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("dest"), QUrl::FullyDecoded), QStringLiteral("31.240011,121.490036"));
    EXPECT_EQ(navigation->topViewController(), viewer);
    viewer->popViewController();
    settle();

    // Content without a usable origin (the older picker's, or 0,0) starts at this phone.
    for (const QString& content : {QStringLiteral(R"({"addr":"x","lat":"31.24","lut":"121.49"})"),
                                   QStringLiteral(R"({"addr":"x","lat":"31.24","lut":"121.49","oriLat":"0.000000","oriLut":"0.000000"})")}) {
        SCOPED_TRACE(content.toStdString());
        opened.clear();
        TOShowUserLocationViewController* older = open(content);
        ASSERT_TRUE(waitUntil([&] { return older->mapView()->userLocation().has_value(); }));
        tap(findByName(QStringLiteral("navigateButton")));
        ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }, 8000));
        EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded),
                  QStringLiteral("31.2304,121.473701"));
        older->popViewController();
        settle();
    }
}

// The route link that answers while another screen covers the viewer still opens.
TEST_F(LocationViewer, ARouteLinkAnsweredWhileTheViewerIsCoveredStillOpens)
{
    placePhone(31.2304, 121.4737);
    TOShowUserLocationViewController* viewer =
        open(QStringLiteral(R"({"addr":"外滩","lat":"31.24","lut":"121.49","oriLat":"30.000000","oriLut":"120.000000"})"));
    tap(findByName(QStringLiteral("navigateButton")));
    // Covered before the answer can have come.
    auto* cover = new ViewController;
    navigation->pushViewController(cover, false);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }, 8000));
    EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded), QStringLiteral("30,120"));
    EXPECT_EQ(navigation->topViewController(), cover);
    // Uncovered, it answers again.
    navigation->popViewController(false);
    settle();
    opened.clear();
    tap(findByName(QStringLiteral("navigateButton")));
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }, 8000));
    EXPECT_EQ(navigation->topViewController(), viewer);
}

TEST_F(LocationViewer, WithoutThePhonesPositionTheSendersOrNothing)
{
    denyLocation();
    struct Case {
        QString content;
        QString start;  // empty: the position is unknown, nothing opens
    };
    const Case cases[] = {
        {QStringLiteral(R"({"addr":"外滩观景台","lat":"31.24","lut":"121.49","oriLat":"-33.868800","oriLut":"151.209300"})"),
         QStringLiteral("-33.868801,151.209305")},
        {QStringLiteral(R"({"addr":"外滩观景台","lat":"31.24","lut":"121.49"})"), QString()},
        {QStringLiteral(R"({"addr":"外滩观景台","lat":"31.24","lut":"121.49","oriLat":"0.000000","oriLut":"0.000000"})"), QString()},
        {QStringLiteral(R"({"addr":"外滩观景台","lat":"31.24","lut":"121.49","oriLat":"100","oriLut":"10"})"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        opened.clear();
        TOShowUserLocationViewController* viewer = open(c.content);
        tap(findByName(QStringLiteral("navigateButton")));
        if (c.start.isEmpty()) {
            pump(400);
            EXPECT_TRUE(opened.isEmpty());
            screenshot(QStringLiteral("places-viewer-position-unknown"));
        } else {
            ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }, 8000));
            EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded), c.start);
        }
        viewer->popViewController();
        settle();
    }
}

TEST_F(LocationViewer, APlaceOffTheEarthShowsAnErrorAndOnlyWebLinksOpen)
{
    // The screen's texts are set as written, whatever the UI language.
    UserDefaults::standard().setObject(QStringLiteral("en"), QStringLiteral("appLanguage"));
    for (const QString& content : {QStringLiteral(R"({"addr":"x","lat":"91","lut":"0"})"),
                                   QStringLiteral(R"({"addr":"x","lat":"0","lut":"-181"})"), QStringLiteral("garbage")}) {
        SCOPED_TRACE(content.toStdString());
        TOShowUserLocationViewController* viewer = open(content);
        EXPECT_TRUE(viewer->showsError());
        EXPECT_FALSE(viewer->mapView());
        auto* error = dynamic_cast<Label*>(findByName(QStringLiteral("locationError")));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text(), QStringLiteral("位置信息无效"));
        EXPECT_FALSE(findByName(QStringLiteral("navigateButton")));
        screenshot(QStringLiteral("places-viewer-invalid"));
        viewer->navigateClick();
        viewer->popViewController();
        settle();
    }
    auto* viewer = open(QStringLiteral(R"({"addr":"x","lat":"1","lut":"2"})"));
    for (const QString& link : {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)"),
                                QStringLiteral("not a link"), QString(), QStringLiteral("http://")})
        EXPECT_FALSE(viewer->openURLAtSafari(link)) << link.toStdString();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(viewer->openURLAtSafari(QStringLiteral("https://127.0.0.1/x")));
    EXPECT_EQ(opened.size(), 1);
}

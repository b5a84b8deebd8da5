#include "PlacesFixture.h"

#include "app/JSON.h"
#include "places/GaoDeNewLocationViewController.h"
#include "places/LocationContent.h"
#include "places/TOAddressDetailCellTableViewCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"

#include <QDir>

using namespace testsupport;

namespace {

struct Chosen {
    int calls = 0;
    QString json;
    QImage snapshot;
    std::optional<PoiInfo> place;
};

}  // namespace

class PlacePicker : public PlacesTest {
protected:
    GaoDeNewLocationViewController* open(Chosen& chosen)
    {
        auto* picker = new GaoDeNewLocationViewController;
        picker->setIsNeedSnapshot(true);
        picker->returnLocationText([&chosen](const PoiInfo& place) { chosen.place = place; });
        picker->returnLocationTextWithSnapshot([&chosen](const QString& json, const QImage& snapshot) {
            ++chosen.calls;
            chosen.json = json;
            chosen.snapshot = snapshot;
        });
        navigation->pushViewController(picker, true);
        settle();
        return picker;
    }
    static bool waitForList(GaoDeNewLocationViewController* picker, int afterAnswers)
    {
        return waitUntil([&] { return picker->answerCount() > afterAnswers && !picker->addArray().isEmpty()
                                      && picker->placeTableView()->visibleCells().size() > 0; }, 8000)
               && settle();
    }
    static TOAddressDetailCellTableViewCell* row(GaoDeNewLocationViewController* picker, int index)
    {
        return dynamic_cast<TOAddressDetailCellTableViewCell*>(
            picker->placeTableView()->cellForRowAtIndexPath(IndexPath::forRow(index, 0)));
    }
};

TEST_F(PlacePicker, ListFollowsThePinAndConfirmSendsTheTappedPlace)
{
    placePhone(31.2317, 121.4753);
    const std::optional<Location> known = LocationManager().location();
    ASSERT_TRUE(known);
    EXPECT_NEAR(known->latitude, 31.2317, 1e-9);
    Chosen chosen;
    GaoDeNewLocationViewController* picker = open(chosen);
    ASSERT_TRUE(waitForList(picker, 0));
    // The map follows the phone; the first place is the one under it, the pin stands on it.
    // (Before the first answer the pin stood on the phone's last known position.)
    const MapCoordinate center = picker->mapView()->centerCoordinate();
    EXPECT_NEAR(center.latitude, 31.2317, 1e-6);
    EXPECT_NEAR(center.longitude, 121.4753, 1e-6);
    EXPECT_EQ(picker->addArray().first().address, QStringLiteral("人民广场"));
    EXPECT_EQ(picker->addArray().first().name, QStringLiteral("上海市人民大道120号黄浦区"));
    EXPECT_EQ(picker->annotation()->coordinate, picker->addPoiInfoArray().first().pt);
    EXPECT_EQ(picker->addArray().size(), picker->addPoiInfoArray().size());
    screenshot(QStringLiteral("places-picker-first-list"));

    // A pan moves the pin over another point: a new request, a new list, no following any more.
    int requests = picker->answerCount();
    const QPointF mid = Geometry::convertPoint(picker->mapView()->centerPoint(), picker->mapView(), nullptr);
    swipe(mid, mid + QPointF(-150, 90), 300, 12);
    ASSERT_TRUE(waitForList(picker, requests));
    EXPECT_EQ(picker->mapView()->userTrackingMode(), AMapMapView::UserTrackingMode::None);
    EXPECT_GT(std::abs(picker->mapView()->centerCoordinate().longitude - 121.4753), 0.002);
    EXPECT_GT(std::abs(picker->mapView()->centerCoordinate().latitude - 31.2317), 0.001);

    // A tapped row is marked and chosen; it stays chosen when a later list replaces the rows.
    tap(row(picker, 2));
    settle();
    EXPECT_TRUE(picker->isSelect());
    EXPECT_TRUE(row(picker, 2)->showsSelectedMark());
    ASSERT_FALSE(Images::named(QStringLiteral("CellGraySelected.png")).isNull());
    EXPECT_TRUE(row(picker, 2)->selectedView()->image() == Images::named(QStringLiteral("CellGraySelected.png")));
    EXPECT_TRUE(row(picker, 0)->selectedView()->image() == Images::named(QStringLiteral("CellNotSelected.png")));
    const PoiInfo tapped = picker->addPoiInfoArray().at(2);
    screenshot(QStringLiteral("places-picker-row-tapped"));
    requests = picker->answerCount();
    swipe(mid, mid + QPointF(100, -60), 300, 12);
    ASSERT_TRUE(waitForList(picker, requests));
    EXPECT_TRUE(picker->isSelect());
    EXPECT_EQ(picker->selectPoiInfo().name, tapped.name);
    for (TableViewCell* cell : picker->placeTableView()->visibleCells())
        EXPECT_FALSE(static_cast<TOAddressDetailCellTableViewCell*>(cell)->showsSelectedMark()) << "the new rows show no mark";

    tap(row(picker, 1));
    settle();
    const PoiInfo expected = picker->addPoiInfoArray().at(1);
    // 0.6 of the screen's height (667), not of the view's below the bar.
    const QSize snapshotSize = (QSizeF(375, 0.6 * 667) * 2).toSize();
    tap(findByText(QStringLiteral("确定")));
    settle();
    EXPECT_EQ(navigation->topViewController(), root);
    ASSERT_EQ(chosen.calls, 1);
    ASSERT_TRUE(chosen.place);
    EXPECT_EQ(chosen.place->name, expected.name);
    const QVariantMap content = JSON::objectFromJSONString(chosen.json).toMap();
    EXPECT_EQ(content.value(QStringLiteral("addr")).toString(), expected.address);
    EXPECT_EQ(content.value(QStringLiteral("lat")).toString(), LocationContent::number(expected.pt.latitude));
    EXPECT_EQ(content.value(QStringLiteral("lut")).toString(), LocationContent::number(expected.pt.longitude));
    EXPECT_EQ(content.value(QStringLiteral("oriLat")).toString(), QStringLiteral("31.231700"));
    EXPECT_EQ(content.value(QStringLiteral("oriLut")).toString(), QStringLiteral("121.475300"));
    // The picture covers the screen's width and 0.6 of its height, at 2×; below the map's own
    // bottom edge the map goes on.
    EXPECT_EQ(chosen.snapshot.size(), snapshotSize);
    EXPECT_NE(chosen.snapshot.pixelColor(snapshotSize.width() / 2, snapshotSize.height() - 4), QColor(Qt::white));
    chosen.snapshot.save(QDir(screensDir()).filePath(QStringLiteral("places-picker-snapshot.png")));
}

TEST_F(PlacePicker, ThePhonesPositionIsTheLocationManagersLastKnownOne)
{
    // A first visit asks for permission and starts no updates; "always" leaves the manager idle.
    // Either way the content carries where the phone is.
    struct Case {
        const char* name;
        bool always;
        double latitude;
        double longitude;
    };
    for (const Case& c : {Case{"first visit", false, 30.5728, 104.0668}, Case{"always", true, -33.8688, 151.2093}}) {
        LocationManager::resetAuthorization();
        LocationManager::setSimulatedPosition(c.latitude, c.longitude);
        if (c.always)
            LocationManager().requestAlwaysAuthorization();
        ASSERT_EQ(LocationManager::authorizationStatus(),
                  c.always ? LocationManager::AuthorizedAlways : LocationManager::NotDetermined) << c.name;
        Chosen chosen;
        GaoDeNewLocationViewController* picker = open(chosen);
        ASSERT_TRUE(waitForList(picker, 0)) << c.name;
        tap(findByText(QStringLiteral("确定")));
        settle();
        ASSERT_EQ(chosen.calls, 1) << c.name;
        const QVariantMap content = JSON::objectFromJSONString(chosen.json).toMap();
        EXPECT_EQ(content.value(QStringLiteral("oriLat")).toString(), LocationContent::number(c.latitude)) << c.name;
        EXPECT_EQ(content.value(QStringLiteral("oriLut")).toString(), LocationContent::number(c.longitude)) << c.name;
    }
    EXPECT_EQ(LocationManager::lastRequestedAuthorization(), QStringLiteral("always"));
}

TEST_F(PlacePicker, ConfirmWithoutATapSendsTheFirstPlaceAndWithoutAListNothing)
{
    // No location permission: the map stays where it is, the list still comes, no position is sent.
    denyLocation();
    EXPECT_FALSE(LocationManager().location());
    Chosen chosen;
    GaoDeNewLocationViewController* picker = open(chosen);
    ASSERT_TRUE(waitForList(picker, 0));
    screenshot(QStringLiteral("places-picker-no-location"));
    const PoiInfo first = picker->addPoiInfoArray().first();
    tap(findByText(QStringLiteral("确定")));
    settle();
    ASSERT_EQ(chosen.calls, 1);
    const LocationContent::Fields content = LocationContent::read(chosen.json);
    EXPECT_EQ(content.addr, first.name);
    EXPECT_EQ(JSON::objectFromJSONString(chosen.json).toMap().value(QStringLiteral("oriLat")).toString(),
              QStringLiteral("0.000000"));
    EXPECT_FALSE(content.origin);

    // The service cannot be reached: the list stays empty and "确定" keeps the picker open.
    Config::setOverride(QStringLiteral("maps/searchBase"), QStringLiteral("http://127.0.0.1:1"));
    Chosen none;
    GaoDeNewLocationViewController* second = open(none);
    ASSERT_TRUE(waitUntil([&] { return second->requestCount() > 0; }));
    pump(300);
    tap(findByText(QStringLiteral("确定")));
    settle();
    EXPECT_EQ(navigation->topViewController(), second);
    EXPECT_EQ(none.calls, 0);
    EXPECT_FALSE(none.place);

    // Back: nothing is handed over.
    second->popViewController();
    settle();
    EXPECT_EQ(none.calls, 0);
}

TEST_F(PlacePicker, OnlyTheAnswerToTheNewestRequestFillsTheList)
{
    placePhone(39.9055, 116.3976);
    Chosen chosen;
    GaoDeNewLocationViewController* picker = open(chosen);
    ASSERT_TRUE(waitForList(picker, 0));
    const QList<PoiInfo> current = picker->addPoiInfoArray();
    AMapSearchService other;
    AMapRegeoRequest stale;
    stale.location = {10, 10};
    AMapRegeoResponse response;
    response.pois.append(AMapPoi{QStringLiteral("旧地点"), QStringLiteral("旧路"), QString(), QString(), {10, 10}});
    picker->onRegeoSearchDone(other, stale, response);
    settle();
    ASSERT_EQ(picker->addPoiInfoArray().size(), current.size());
    EXPECT_EQ(picker->addPoiInfoArray().first().name, current.first().name);

    // A place without city or district: the row's name is made of what there is.
    AMapRegeoRequest newest;
    newest.location = picker->mapView()->convertPointToCoordinate(picker->mapView()->centerPoint());
    // The newest request is the one the picker sent last, for the point under the pin.
    AMapRegeoResponse partial;
    partial.pois.append(AMapPoi{QStringLiteral("无名湖"), QStringLiteral("湖边路"), QString(), QStringLiteral("西区"), {1, 2}});
    picker->onRegeoSearchDone(other, newest, partial);
    settle();
    ASSERT_EQ(picker->addArray().size(), 1);
    EXPECT_EQ(picker->addArray().first().name, QStringLiteral("湖边路西区"));
    EXPECT_EQ(picker->addArray().first().address, QStringLiteral("无名湖"));
}

/*
 * Drives the place picker with simulated swipes and taps on the fixture's navigation stack and
 * checks what it hands back. The callback is set before the picker is pushed, and the picker is
 * asked to confirm only at the end of each run. Place answers arrive asynchronously, so the tests
 * wait on the list or on a growing answer count before they look at rows. The first test follows a
 * pan, a phone move, a choice and a confirmation; the second confirms with no places listed.
 */
#include "PlacesFixture.h"

#include "app/JSON.h"
#include "places/TOAddressDetailCellTableViewCell.h"
#include "places/TOChoosePositionViewController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"

using namespace testsupport;

class BaiduPicker : public PlacesTest {};

TEST_F(BaiduPicker, YieldsAddrLatLutOnlyAndFollowsThePhoneAfterAPan)
{
    placePhone(22.5434, 114.0595);
    auto* picker = new TOChoosePositionViewController;
    picker->setIsNeedSnapshot(true);
    QString json;
    QImage snapshot;
    picker->returnLocationTextWithSnapshot([&](const QString& text, const QImage& image) {
        json = text;
        snapshot = image;
    });
    navigation->pushViewController(picker, true);
    ASSERT_TRUE(waitUntil([&] { return !picker->addArray().isEmpty(); }, 8000));
    settle();
    EXPECT_EQ(picker->addArray().first().name, QStringLiteral("市民中心"));
    EXPECT_EQ(picker->addArray().first().address, QStringLiteral("福中三路"));
    EXPECT_EQ(picker->mapView()->zoomLevel(), 14);
    // The map's own location service, of 0.5 m, has taken the place of the first one.
    const QList<BaiduLocationService*> services = picker->findChildren<BaiduLocationService*>();
    // A first service still parented to the picker would make this two, so the count shows the
    // replacement as well as the presence.
    ASSERT_EQ(services.size(), 1);
    EXPECT_EQ(services.first(), picker->locService());
    EXPECT_TRUE(picker->locService()->isRunning());
    EXPECT_EQ(picker->locService()->desiredAccuracy(), 0.5);

    // Pan away; the next heading update brings the map back to the phone.
    const QPointF mid = Geometry::convertPoint(picker->mapView()->centerPoint(), picker->mapView(), nullptr) - QPointF(0, 100);
    // Read before the swipe: an answer that comes while the gesture still runs then counts as new.
    const int answersBefore = picker->answerCount();
    swipe(mid, mid + QPointF(-120, 40), 300, 12);
    ASSERT_TRUE(waitUntil([&] { return picker->answerCount() > answersBefore; }, 8000));
    settle();
    const MapCoordinate panned = picker->mapView()->centerCoordinate();
    // Proves that the pan moved the map. Without it the centre checks below could pass on a map
    // that never left the phone.
    EXPECT_GT(std::abs(panned.longitude - 114.0595), 0.001);
    // Both coordinates move by 0.0001 degrees, a hundred times the 1e-6 tolerance used below, so a
    // return to the old position would fail.
    LocationManager::setSimulatedPosition(22.5435, 114.0596);
    ASSERT_TRUE(waitUntil([&] { return picker->mapView()->userLocation()->latitude == 22.5435; }));
    pump(200);
    settle();
    EXPECT_NEAR(picker->mapView()->centerCoordinate().latitude, 22.5435, 1e-6);
    EXPECT_NEAR(picker->mapView()->centerCoordinate().longitude, 114.0596, 1e-6);

    // Tapping a second row moves the mark.
    auto cellAt = [&](int row) {
        // The cell is looked up anew on each call, so the checks after a tap see the row as the
        // table has it then.
        return dynamic_cast<TOAddressDetailCellTableViewCell*>(picker->placeTableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    };
    // The first row is tapped so that the second tap has a mark to take away.
    tap(cellAt(0));
    tap(cellAt(1));
    settle();
    EXPECT_FALSE(cellAt(0)->showsSelectedMark());
    EXPECT_TRUE(cellAt(1)->showsSelectedMark());
    // The two marks are the app's pictures of those names.
    ASSERT_FALSE(Images::named(QStringLiteral("CellGraySelected")).isNull());
    ASSERT_FALSE(Images::named(QStringLiteral("CellNotSelected")).isNull());
    // The null checks above keep two missing pictures from passing as equal.
    EXPECT_TRUE(cellAt(1)->selectedView()->image() == Images::named(QStringLiteral("CellGraySelected")));
    EXPECT_TRUE(cellAt(0)->selectedView()->image() == Images::named(QStringLiteral("CellNotSelected")));
    screenshot(QStringLiteral("places-baidu-picker"));
    // A copy, because the next pan brings new rows while the checks still need the tapped place.
    const PoiInfo chosen = picker->addPoiInfoArray().at(1);

    // A pan after the tap: the new rows show no mark, and the tapped place stays chosen.
    const int answersAfterTap = picker->answerCount();
    // The start point can be used again, since panning moves the map's content and not its view.
    swipe(mid, mid + QPointF(90, -50), 300, 12);
    ASSERT_TRUE(waitUntil([&] { return picker->answerCount() > answersAfterTap; }, 8000));
    settle();
    EXPECT_TRUE(picker->isSelect());
    EXPECT_EQ(picker->selectPoiInfo().name, chosen.name);
    for (TableViewCell* cell : picker->placeTableView()->visibleCells())
        EXPECT_FALSE(static_cast<TOAddressDetailCellTableViewCell*>(cell)->showsSelectedMark());
    // Measured before the confirmation takes the picker off the stack. The snapshot has two pixels
    // per point, so a view of 300 by 200 points gives 600 by 400.
    const QSize mapSize = (Geometry::frame(picker->mapView()).size() * 2).toSize();
    tap(findByText(QStringLiteral("确定")));
    settle();
    const QVariantMap content = JSON::objectFromJSONString(json).toMap();
    // QVariantMap sorts its keys, so this compares the exact set: a url or an origin in the text
    // would fail.
    EXPECT_EQ(content.keys(), (QStringList{QStringLiteral("addr"), QStringLiteral("lat"), QStringLiteral("lut")}));
    EXPECT_EQ(content.value(QStringLiteral("addr")).toString(), chosen.address);
    // Coordinates travel as text with six decimals: 22.5434 would be written as 22.543400.
    EXPECT_EQ(content.value(QStringLiteral("lat")).toString(), QString::asprintf("%f", chosen.pt.latitude));
    EXPECT_EQ(snapshot.size(), mapSize);
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(BaiduPicker, AnErrorAnswerLeavesTheListAndAnEmptyListConfirmsNothing)
{
    denyLocation();
    // Set before the push, so that the picker's first lookup of this path is the one that gets the
    // 500.
    s_server->control(QStringLiteral("POST"), QStringLiteral("failNext"),
                     {{QStringLiteral("path"), QStringLiteral("/maps/regeo")}, {QStringLiteral("status"), 500}});
    auto* picker = new TOChoosePositionViewController;
    int calls = 0;
    picker->returnLocationText([&](const PoiInfo&) { ++calls; });
    navigation->pushViewController(picker, true);
    // Failed answers count too. Waiting for the list to fill would run to the timeout here.
    ASSERT_TRUE(waitUntil([&] { return picker->answerCount() > 0; }, 8000));
    settle();
    EXPECT_TRUE(picker->addArray().isEmpty());
    tap(findByText(QStringLiteral("确定")));
    settle();
    EXPECT_EQ(calls, 0);
    // An empty confirmation neither calls back nor pops the picker.
    EXPECT_EQ(navigation->topViewController(), picker);
    screenshot(QStringLiteral("places-baidu-picker-empty"));
}

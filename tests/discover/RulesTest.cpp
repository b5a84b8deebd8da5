/*
 * Checks the discover screens' decision rules and two platform services without a server or a
 * visible screen. Tables of inputs and expected results cover what a scanned text opens, which
 * addresses load, and how distances and sexes are shown. The location and motion tests instead
 * step through a sequence, because authorization, the simulated position and the responder list
 * are state shared by the process; there the order of the calls matters.
 */
#include "TestSupport.h"

#include "discover/BRScanningViewController.h"
#include "discover/NearbyPeopleCell.h"
#include "discover/ScannedLink.h"
#include "discover/TOShakeFineUserView.h"
#include "platform/foundation/Config.h"
#include "platform/sdk/LocationManager.h"
#include "platform/ui/kernel/Motion.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

using Kind = BRScanningViewController::PayloadKind;

TEST(ScanDispatch, DecidesWhatEachTextOpens)
{
    // In these rows the web pattern matches exactly where the kind is WebPage, and the card
    // prefixes are judged apart from it. A trailing newline shows the difference: after "a_10002"
    // it is part of the id, while after an address it spoils the match, so the pattern must cover
    // the whole text.
    const struct {
        const char* text;
        bool webPattern;
        Kind kind;
    } cases[] = {
        {"a_10002", false, Kind::UserCard},
        {"b_20001", false, Kind::GroupCard},
        {"A_10002", false, Kind::Text},                    // the prefix is case-sensitive
        {"a_10002x", false, Kind::UserCard},               // the rest is the id, whatever it holds
        {"b_", false, Kind::GroupCard},
        {"a_1 OR 1=1", false, Kind::UserCard},
        {"a_10002\n", false, Kind::UserCard},
        {"xa_10002", false, Kind::Text},                   // only at the start
        {"c_{\"money\":\"5\"}", false, Kind::Text},
        {"d_{}", false, Kind::Text},
        {"https://example.com/a/b?x=1&y=2", true, Kind::WebPage},
        {"http://news.example.org", true, Kind::WebPage},
        {"HTTPS://EXAMPLE.COM/", true, Kind::WebPage},
        {"example.com/a?x=1", false, Kind::Text},          // no scheme
        {"Https://example.com", false, Kind::Text},        // mixed-case scheme
        {"https://example.museum", false, Kind::Text},     // last label of 6 letters
        {"https://example.com/a,b", false, Kind::Text},    // comma in the path
        {"ftp://files.example.com/x", true, Kind::WebPage},
        {"FTP://FILES.EXAMPLE.COM", true, Kind::WebPage},
        {"192.168.1.20:8080/path", true, Kind::WebPage},   // IPv4 without a scheme: plain http
        {"http://10.0.0.1:8080/x", true, Kind::WebPage},
        {"http://256.1.1.1/", false, Kind::Text},
        {"javascript://example.com/%0aalert(1)", false, Kind::Text},
        {"https://example.com/a\n", false, Kind::Text},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(BRScanningViewController::getUrlLink(text), c.webPattern) << c.text;
        EXPECT_EQ(BRScanningViewController::kindOf(text), c.kind) << c.text;
    }
    // The page is given a schemeless dotted address over http; other addresses as scanned.
    EXPECT_EQ(BRScanningViewController::webPageAddress(QStringLiteral("192.168.1.20:8080/path")),
              QStringLiteral("http://192.168.1.20:8080/path"));
    EXPECT_EQ(BRScanningViewController::webPageAddress(QStringLiteral("https://example.com/a")),
              QStringLiteral("https://example.com/a"));
    EXPECT_EQ(BRScanningViewController::webPageAddress(QStringLiteral("ftp://files.example.com/x")),
              QStringLiteral("ftp://files.example.com/x"));
    // An address the web pattern refuses comes back empty, so a caller can tell it apart from one
    // to open.
    EXPECT_TRUE(BRScanningViewController::webPageAddress(QStringLiteral("example.com/a")).isEmpty());
}

// Only an absolute http(s) address with a host loads, taken as it was read.
TEST(ScannedLinks, OnlyHttpAddressesAsRead)
{
    // Space or newline around an address is refused, not trimmed. The ftp row matters too: kindOf
    // calls such a text a WebPage, yet it has no loadable address here, so both checks are needed.
    const struct {
        const char* text;
        bool loads;
    } cases[] = {{"http://example.com/a?b=1", true}, {"HTTPS://127.0.0.1:9/p", true}, {" http://example.com", false},
                 {"http://example.com\n", false}, {"ftp://example.com/f", false}, {"file:///etc/hosts", false},
                 {"http:///nohost", false}, {"example.com", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScannedLink::webAddress(QString::fromUtf8(c.text)).isValid(), c.loads);
    }
}

TEST(Distances, CardAndRowTexts)
{
    // The card changes unit at 1000 itself and rounds to two decimals: 999.994 gives 999.99m and
    // 1000 gives 1.00km. Text that is no number counts as 0.
    const struct {
        const char* distance;
        const char* text;
    } card[] = {{"999.994", "999.99m"}, {"1000", "1.00km"}, {"1500", "1.50km"}, {"", "0.00m"}, {"abc", "0.00m"},
                {"0", "0.00m"}};
    for (const auto& c : card)
        EXPECT_EQ(TOShakeFineUserView::distanceText(QString::fromUtf8(c.distance)), QString::fromUtf8(c.text))
            << c.distance;
    // One value selects the first image; the other one, an empty text and an unknown text share
    // the second.
    EXPECT_EQ(TOShakeFineUserView::sexImageName(QStringLiteral("女")), QStringLiteral("my_Sex_nv_select"));
    for (const QString& sex : {QStringLiteral("男"), QString(), QStringLiteral("x")})
        EXPECT_EQ(TOShakeFineUserView::sexImageName(sex), QStringLiteral("my_Sex_nan_select"));

    // The row cuts metres down to a whole number and changes unit above 1000, unlike the card:
    // 1000.9 becomes 1000 and stays in metres, 1001 becomes 1.00km.
    const struct {
        double metres;
        const char* text;
    } row[] = {{532.8, "532米"}, {1000, "1000米"}, {1000.9, "1000米"}, {1001, "1.00km"}, {1530.7, "1.53km"}, {0, "0米"}};
    for (const auto& r : row)
        EXPECT_EQ(NearbyPeopleCell::distanceText(r.metres), QString::fromUtf8(r.text)) << r.metres;
    EXPECT_EQ(NearbyPeopleCell::coordinate(QStringLiteral("31.5")), 31.5);
    // A coordinate that cannot be parsed becomes 0, which is also a real coordinate.
    EXPECT_EQ(NearbyPeopleCell::coordinate(QStringLiteral("north")), 0);
}

TEST(Location, GeodesicDistanceAndTheSimulatedFix)
{
    Location a{31.2304, 121.4737, 5, {}};
    Location b{39.9042, 116.4074, 5, {}};
    EXPECT_NEAR(a.distanceFromLocation(b), 1067000, 3000);  // Shanghai to Beijing
    // One degree along the equator of the WGS 84 ellipsoid is 6378137 × π / 180 ≈ 111319.5 m. A
    // sphere of radius 6371 km would give about 111195 m, far outside the tolerance of 1.
    EXPECT_NEAR((Location{0, 0, 5, {}}).distanceFromLocation(Location{0, 1, 5, {}}), 111319.5, 1);
    EXPECT_EQ(a.distanceFromLocation(a), 0);

    // Collects what the manager reports. It is declared before the manager and so outlives it,
    // which matters because the manager is given its plain address.
    struct Recorder : LocationManagerDelegate {
        QList<Location> fixes;
        int failures = 0;
        void locationManagerDidUpdateLocations(LocationManager&, const QList<Location>& l) override { fixes += l; }
        void locationManagerDidFailWithError(LocationManager&, const QString&) override { ++failures; }
    } recorder;
    // Authorization is static, so it is reset for the next check to start from NotDetermined
    // whatever ran earlier.
    LocationManager::resetAuthorization();
    LocationManager manager;
    manager.setDelegate(&recorder);
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationManager::NotDetermined);
    manager.requestWhenInUseAuthorization();
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationManager::AuthorizedWhenInUse);
    manager.startUpdatingLocation();
    ASSERT_TRUE(testsupport::waitUntil([&] { return recorder.failures == 1; }));  // no position set
    // Updates are stopped and started again around the new position, so the fix belongs to the
    // second start.
    manager.stopUpdatingLocation();
    LocationManager::setSimulatedPosition(31.2, 121.4);
    manager.startUpdatingLocation();
    ASSERT_TRUE(testsupport::waitUntil([&] { return recorder.fixes.size() == 1; }));
    EXPECT_DOUBLE_EQ(recorder.fixes.first().latitude, 31.2);
    // The override wins over the permission granted a few lines above.
    Config::setOverride(QStringLiteral("location/denied"), true);
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationManager::Denied);
    LocationManager::resetAuthorization();
}

TEST(Motion, AShakeGoesToTheLastLiveResponder)
{
    // Counts the two halves of a shake separately, so a missing or doubled callback is noticed.
    struct Counter : MotionResponder {
        int began = 0;
        int ended = 0;
        void motionBegan(Subtype) override { ++began; }
        void motionEnded(Subtype) override { ++ended; }
    };
    Counter first;
    Counter second;
    QObject firstOwner;
    // Tolerates a responder left by another test: it fails only if a shake is reported as handled
    // while nobody is registered.
    EXPECT_FALSE(Motion::shake() && Motion::firstResponder() == nullptr);
    Motion::becomeFirstResponder(&first, &firstOwner);
    {
        // The owner's lifetime ends the registration. The responder itself lives on after this
        // block, but must get no more shakes.
        QObject secondOwner;
        Motion::becomeFirstResponder(&second, &secondOwner);
        EXPECT_TRUE(Motion::shake());
        EXPECT_EQ(second.began, 1);
        EXPECT_EQ(second.ended, 1);
        EXPECT_EQ(first.began, 0);
    }
    // The second owner is gone: the shake goes back to the first.
    EXPECT_TRUE(Motion::shake());
    // The count of 1 comes from the latest shake alone, since the earlier one went to the second
    // responder.
    EXPECT_EQ(first.began, 1);
    Motion::resignFirstResponder(&first);
    // With the last responder resigned, the shake reports that nobody took it.
    EXPECT_FALSE(Motion::shake());
}

}  // namespace

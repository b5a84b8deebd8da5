// A location message between two clients on the local server: this process is A, who picks a
// place and sends it; a second run of this binary (driven over its standard input and output)
// is B, who receives it, stores it and opens it.
#include "DevServer.h"
#include "PeerProcess.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/JSON.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "net/TOBusinessManager.h"
#include "net/TOSocketManager.h"
#include "places/GaoDeNewLocationViewController.h"
#include "places/LocationContent.h"
#include "places/TOShowUserLocationViewController.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/sdk/LocationManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// B opens a stored location message as the chat screen does and taps "导航".
void placesViewStored(const QString& msgId, QList<QUrl>& opened)
{
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(msgId);
    // B answers even when nothing is stored, so A fails on an empty report instead of waiting out
    // its timeout.
    if (rows.isEmpty()) {
        PeerSide::report(QStringLiteral("viewed"));
        return;
    }
    auto* root = new ViewController;
    auto* navigation = new NavigationController(root);
    showInWindow(navigation);
    settle();
    auto* viewer = new TOShowUserLocationViewController;
    // The content is handed over before the push, so the viewer has its place when it comes on
    // screen.
    viewer->setJsonStr(rows.first()->content);
    navigation->pushViewController(viewer, true);
    settle();
    // The results of this wait and the later one are not checked: B reports what it has, and A's
    // comparisons decide.
    waitUntil([&] { return viewer->mapView() && viewer->mapView()->userLocation().has_value(); });
    settle();
    screenshot(QStringLiteral("places-e2e-viewer-b"));
    auto* address = dynamic_cast<Label*>(findByName(QStringLiteral("locationAddress")));
    // The list is shared by all view commands, so it is emptied just before the tap; the first
    // link in it then belongs to this view.
    opened.clear();
    tap(findByName(QStringLiteral("navigateButton")));
    waitUntil([&] { return !opened.isEmpty(); }, 10000);
    // A missing pin is reported as 0,0, which A's comparison turns into a failure, rather than
    // being dereferenced here.
    const MapCoordinate pin = viewer->annotation() ? viewer->annotation()->coordinate : MapCoordinate{};
    // Coordinates go as fixed-decimal text, so both processes compare strings and not doubles that
    // went through a conversion.
    PeerSide::report(QStringLiteral("viewed"),
                 {{QStringLiteral("type"), rows.first()->messageType},
                  {QStringLiteral("pinLat"), LocationContent::number(pin.latitude)},
                  {QStringLiteral("pinLut"), LocationContent::number(pin.longitude)},
                  {QStringLiteral("title"), viewer->annotation() ? viewer->annotation()->title : QString()},
                  {QStringLiteral("panel"), address ? address->text() : QString()},
                  {QStringLiteral("url"), opened.isEmpty() ? QString() : opened.first().toString()}});
}

}  // namespace

// B's side; runs only inside the process that the end-to-end test starts.
TEST(LocationMessagePeer, DISABLED_Serve)
{
    // The DISABLED_ prefix keeps this out of normal runs; the check also covers a run that
    // includes disabled tests without a parent process.
    if (!PeerSide::active())
        GTEST_SKIP() << "runs as the peer of the location message test only";
    PeerSide::applyServer();
    // B stands somewhere else than A, with the permission given.
    LocationManager::setSimulatedPosition(31.2000, 121.4400);
    LocationManager().requestWhenInUseAuthorization();
    QList<QUrl> opened;
    // Links are recorded instead of opened, and true tells the caller that opening worked. The
    // list is captured by reference and has to outlive the serving loop below.
    AppDelegate::sharedInstance().setUrlOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    ASSERT_TRUE(signInDemoUser(PeerSide::mobile()));
    ASSERT_TRUE(connectClientSocket());
    QObject owner;
    // Each acquired message is passed on with its data, so A can wait for the one that bears its
    // own message id.
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                                                    [](const Notification& n) {
                                                        PeerSide::report(QStringLiteral("acquired"), n.object.toMap());
                                                    });
    // B does its work inside this loop, one command at a time; commands other than view are
    // ignored.
    PeerSide::serve([&](const QString& command, const QString& argument) {
        if (command == QLatin1String("view"))
            placesViewStored(argument, opened);
    }, 300000);
    TOSocketManager::sharedInstance().disconnect();
}

TEST(LocationMessage, PickedSentReceivedAndOpenedWithARouteFromTheSender)
{
    // Started before its settings are applied and before the peer, which is given the running
    // server. Being declared first, it is also destroyed after the peer.
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.applyToConfig();
    // This has to match the suite and test name of B's side above; renaming one without the other
    // leaves the peer with nothing to run.
    PeerProcess peer(QStringLiteral("LocationMessagePeer.DISABLED_Serve"));
    ASSERT_TRUE(peer.start(server, QStringLiteral("13800000002"))) << peer.log().toStdString();
    ASSERT_TRUE(signInDemoUser(QStringLiteral("13800000001")));
    ASSERT_TRUE(connectClientSocket()) << server.log().toStdString();
    // Permission and position belong to the process, so what an earlier test left is cleared
    // before A's own values are set.
    LocationManager::resetAuthorization();
    LocationManager::setSimulatedPosition(31.2317, 121.4753);
    LocationManager().requestWhenInUseAuthorization();

    // A opens the picker as the chat's tool panel does: the snapshot goes up, the content gets
    // its "url" and goes out as a message of type 29.
    auto* root = new ViewController;
    auto* navigation = new NavigationController(root);
    showInWindow(navigation);
    settle();
    // 10002 is B's user id, the other end of A's chat.
    TOChatMessageManager engine(QStringLiteral("10002"), QStringLiteral("1"));
    QString picked;
    QImage snapshot;
    std::shared_ptr<TOMessageModel> sent;
    // Tells only that the send is over, with or without success; the send status is checked
    // separately.
    bool ended = false;
    auto* picker = new GaoDeNewLocationViewController;
    picker->setIsNeedSnapshot(true);
    picker->returnLocationTextWithSnapshot([&](const QString& json, const QImage& image) {
        picked = json;
        snapshot = image;
        // The JSON is captured by value: the upload ends after the picker's callback has returned,
        // when a reference to its parameter would dangle.
        TOBusinessManager::upLoadImageWithImage(image, [&, json](int result, const QVariant& data) {
            // The url may come bare, in a list, or under a data key: {"data": ["u"]} is first
            // unwrapped to the list and then to u.
            QVariant urls = Values::isMap(data) ? data.toMap().value(QStringLiteral("data")) : data;
            const QString url = Values::isList(urls) ? Values::string(urls.toList().value(0)) : urls.toString();
            // A failed assertion in here leaves just this callback. Nothing is sent then, and the
            // wait for the end of the send fails the test.
            ASSERT_EQ(result, 1);
            ASSERT_FALSE(url.isEmpty());
            sent = engine.creatMessageMdodelWithmessageType(29, LocationContent::withUrl(json, url), nullptr,
                                                            [&](const std::shared_ptr<TOMessageModel>&) { ended = true; });
        });
    });
    navigation->pushViewController(picker, true);
    ASSERT_TRUE(waitUntil([&] { return !picker->addArray().isEmpty(); }, 8000));
    settle();
    // Taken before the pan, so that the wait below needs an answer for the new map centre and not
    // the one that filled the first list.
    const int answers = picker->answerCount();
    const QPointF mid = Geometry::convertPoint(picker->mapView()->centerPoint(), picker->mapView(), nullptr);
    swipe(mid, mid + QPointF(80, 60), 300, 12);
    // A new answer alone is not enough, as it may bring no places, and a row has to be tapped
    // next.
    ASSERT_TRUE(waitUntil([&] { return picker->answerCount() > answers && !picker->addArray().isEmpty(); }, 8000));
    settle();
    tap(picker->placeTableView()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    settle();
    // Copied before the confirmation, as the reference for what A sends and what B later shows.
    const PoiInfo chosen = picker->addPoiInfoArray().at(1);
    screenshot(QStringLiteral("places-e2e-picker-a"));
    tap(findByText(QStringLiteral("确定")));
    // Covers the whole chain behind the confirmation: snapshot, upload and send.
    ASSERT_TRUE(waitUntil([&] { return ended; }, 15000));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->sendStatus, 1);
    // Kept for viewing by a person; no check depends on the saved picture.
    snapshot.save(QDir(screensDir()).filePath(QStringLiteral("places-e2e-snapshot.png")));
    const LocationContent::Fields content = LocationContent::read(sent->content);
    EXPECT_EQ(content.addr, chosen.address);
    // Compared as text, because the content holds rounded decimals and the chosen place may have
    // more digits.
    EXPECT_EQ(LocationContent::number(content.lat), LocationContent::number(chosen.pt.latitude));
    EXPECT_TRUE(content.url.startsWith(server.baseUrl()));
    ASSERT_TRUE(content.origin);
    // The origin is the phone's simulated latitude, 31.2317, and not the map centre, which the pan
    // has moved.
    EXPECT_EQ(LocationContent::number(content.origin->latitude), QStringLiteral("31.231700"));

    // B has it stored and opens it: the pin on the place, the name in the panel, the route from
    // where A's phone was (B's own position, 31.2,121.44, is not its start).
    ASSERT_TRUE(peer.waitFor(QStringLiteral("acquired"), 15000, sent->msgId)) << peer.log().toStdString();
    // Asked only after B has reported the message, since B looks it up in its own store and would
    // otherwise answer with an empty report.
    const PeerReport viewed = peer.ask(QStringLiteral("view ") + sent->msgId, QStringLiteral("viewed"), 20000);
    ASSERT_TRUE(viewed) << peer.log().toStdString();
    EXPECT_EQ(viewed.value(QStringLiteral("type")).toString(), QStringLiteral("29"));
    EXPECT_EQ(viewed.value(QStringLiteral("pinLat")).toString(), LocationContent::number(chosen.pt.latitude));
    EXPECT_EQ(viewed.value(QStringLiteral("pinLut")).toString(), LocationContent::number(chosen.pt.longitude));
    // The content carries the address as its only text, so the pin's title and the panel both show
    // it.
    EXPECT_EQ(viewed.value(QStringLiteral("title")).toString(), chosen.address);
    EXPECT_EQ(viewed.value(QStringLiteral("panel")).toString(), chosen.address);
    const QUrl link(viewed.value(QStringLiteral("url")).toString());
    // The path alone is compared here; the ends of the route are checked from the query below.
    EXPECT_EQ(link.path(), QStringLiteral("/maps/navi"));
    // The route's ends go in single precision ("%f" of the float), as the server echoes them.
    const auto routeEnd = [](double latitude, double longitude) {
        const auto one = [](double v) {
            // 31.2317 has no exact float: the nearest prints as 31.231701, and 121.4753 becomes
            // 121.475304. The way back through a double drops trailing zeros, so 31.250000 ends as
            // 31.25.
            return QString::number(QString::asprintf("%f", double(float(v))).toDouble(), 'g', QLocale::FloatingPointShortest);
        };
        return one(latitude) + QLatin1Char(',') + one(longitude);
    };
    // The start must be A's position, which B can know only from the origin in the message.
    // Decoding fully lets the comma match even if the link has it percent-encoded.
    EXPECT_EQ(QUrlQuery(link).queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded), routeEnd(31.2317, 121.4753));
    EXPECT_EQ(QUrlQuery(link).queryItemValue(QStringLiteral("dest"), QUrl::FullyDecoded),
              routeEnd(chosen.pt.latitude, chosen.pt.longitude));
    // The connection, the simulated position and the permission are shared by the whole process
    // and would otherwise carry over into later tests.
    TOSocketManager::sharedInstance().disconnect();
    LocationManager::clearSimulatedPosition();
    LocationManager::resetAuthorization();
}

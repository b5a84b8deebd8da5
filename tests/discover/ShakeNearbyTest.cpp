/*
 * Drives the shake, history, settings and nearby screens as a user would, against a development
 * server and with a simulated position. The fixture signs in one account and builds a navigation
 * stack; tests push a screen on it, shake, tap or pull, and wait on counters such as requestsSent.
 * Results are then compared on the screen, in the local database, in the user defaults and in the
 * server's record of requests. A scripted peer plays the second phone where a match is needed. The
 * position, configuration overrides, camera source, sound observer and animation switch belong to
 * the process, so whatever a test leaves set can reach the next one.
 */
#include "NavigationStack.h"
#include "PixelCheck.h"
#include "ScreenMessages.h"
#include "ServerSuite.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOShowLoding.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "discover/BRNearbyViewController.h"
#include "discover/BRShakeHistoryViewController.h"
#include "discover/BRShakeSetingViewController.h"
#include "discover/BRShakeViewController.h"
#include "discover/NearbyPeopleCell.h"
#include "discover/TOShakeFineUserView.h"
#include "discover/TOYaoYiYaoViewController.h"
#include "net/NetIntegration.h"
#include "net/TOAccountModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "platform/media/SystemSound.h"
#include "platform/sdk/LocationManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Motion.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/LoadMoreFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "storage/BRDBManager.h"
#include "storage/BRFileLocationHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QUrlQuery>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Replaces the network layer's user interface hooks with empty ones, so that its loading sign,
// texts and jump to the login page cannot cover or replace the screen being tested.
class QuietNet final : public NetIntegration {
public:
    void hideLoading() override {}
    void showText(const QString&) override {}
    void goToLoginPage() override {}
};

// A second phone against the devserver: its own cookie jar, plain form posts.
class ScriptedPeer {
public:
    // The network manager takes ownership of the jar, so nothing here deletes it.
    explicit ScriptedPeer(QString base) : m_base(std::move(base)) { m_net.setCookieJar(new QNetworkCookieJar); }

    // Returns while the request is still running. The shake tests depend on this: the peer's shake
    // has to be waiting at the server while the app makes its own.
    QNetworkReply* post(const QString& path, const QMap<QString, QString>& form)
    {
        QUrlQuery body;
        // Values are percent-encoded before they enter the query because QUrlQuery leaves a plus
        // sign as it is, and form decoding would turn that into a space. Encoded first, it travels
        // as %2B.
        for (auto it = form.begin(); it != form.end(); ++it)
            body.addQueryItem(it.key(), QString::fromLatin1(QUrl::toPercentEncoding(it.value())));
        QNetworkRequest request(QUrl(m_base + QStringLiteral("/tvdMobile") + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        return m_net.post(request, body.toString(QUrl::FullyEncoded).toUtf8());
    }

    // Runs the event loop until the reply is finished or ten seconds have passed. A reply with no
    // JSON object gives an empty object, whose "code" reads as 0, so the callers' check for 1 also
    // catches a failed or late request.
    QJsonObject postAndWait(const QString& path, const QMap<QString, QString>& form)
    {
        QNetworkReply* reply = post(path, form);
        testsupport::waitUntil([&] { return reply->isFinished(); }, 10000);
        const QJsonObject result = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return result;
    }

private:
    QString m_base;
    QNetworkAccessManager m_net;
};

// Gives a test a freshly reset server, a signed-in user 10001 at a known position and an empty
// stack to push screens on.
class ShakeAndNearby : public testsupport::ServerSuite {
protected:
    // The order matters: the server is reset before anyone signs in, and the quiet hooks and the
    // position are in place before the first screen can use them.
    void SetUp() override
    {
        // A fatal failure inside the helper returns from the helper alone; this wrapper makes it
        // end SetUp too.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        // The expected texts are Chinese, so the language is fixed and not taken from the machine.
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        NetIntegration::install(std::make_unique<QuietNet>());
        LocationManager::resetAuthorization();
        LocationManager::setSimulatedPosition(31.2304, 121.4737);
        const auto outcome = signIn(QStringLiteral("13800000001"));
        // Checks that there is an outcome before reading it, so a sign-in without one fails the
        // test and not the process.
        ASSERT_TRUE(outcome && outcome->result == 1);
        // The third value of the helper is dropped; the tests need the root and its navigation
        // controller.
        std::tie(root, navigation, std::ignore) = testsupport::showBaseStack(QStringLiteral("发现"));
    }

    // GoogleTest calls this even after a fatal failure in SetUp, so it can run when the sign-in
    // did not succeed.
    void TearDown() override
    {
        testsupport::endSignedInSession();
    }

    // Pushes a new shake screen and waits for its first position, since a shake made before that
    // would send no request at once. The wait is an EXPECT because the fatal ASSERT macros cannot
    // be used in a function that returns a value.
    BRShakeViewController* openShake()
    {
        auto* shake = new BRShakeViewController;
        navigation->pushViewController(shake, false);
        testsupport::settle();
        EXPECT_TRUE(testsupport::waitUntil([&] { return shake->currentLoction().has_value(); }));
        return shake;
    }

    // Both pointers are plain and are filled at the end of SetUp; the fixture does not delete
    // them.
    BaseViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
};

// Follows one match through its whole course: two requests meeting at the server, the card on this
// phone, the answer to the other, the person page and the stored history row.
TEST_F(ShakeAndNearby, TwoPhonesShakingTogetherSeeEachOthersCard)
{
    BRShakeViewController* shake = openShake();
    EXPECT_EQ(shake->title(), QStringLiteral("摇一摇"));
    // Opening the screen has already asked for the weaker permission; the nearby screen asks for
    // the stronger one.
    EXPECT_EQ(LocationManager::lastRequestedAuthorization(), QStringLiteral("whenInUse"));
    EXPECT_EQ(AudioSession::sharedInstance().outputOverride(), AudioSession::PortOverride::Speaker);
    testsupport::screenshot(QStringLiteral("discover_shake_rest"));

    ScriptedPeer peer(s_server->baseUrl());
    const QJsonObject login = peer.postAndWait(QStringLiteral("/chat/doLogin"),
        {{"mobile", "13800000002"}, {"pwd", "demo1234"}, {"device", "2"}, {"versionType", "1.0.0"}});
    ASSERT_EQ(login.value("code").toInt(), 1);
    // Sent without waiting for the answer, which is collected after the app has shaken. The peer
    // stands 0.0006 degrees further north, about 67 m away, so the history row below still shows
    // metres.
    QNetworkReply* peerShake = peer.post(QStringLiteral("/geo/findRandom"),
        {{"userId", "10002"}, {"latitude", "31.231000"}, {"longitude", "121.473700"}});

    int vibrations = 0;
    // Adds 1 for a vibration and 0 for another sound, so the match sound does not disturb the
    // count.
    SystemSound::setObserver([&](unsigned id) { vibrations += id == SystemSound::kVibrate; });
    // Gives the peer's request time to reach the server before this phone shakes.
    testsupport::pump(200);
    ASSERT_TRUE(Motion::shake());
    // The card does not exist until a match has been handled, so its appearance marks the end of
    // the exchange.
    ASSERT_TRUE(testsupport::waitUntil([&] { return shake->shake() != nullptr; }, 10000));
    // The observer holds a reference to a local counter and must be gone before the test returns.
    SystemSound::setObserver({});
    EXPECT_EQ(vibrations, 1);
    // The match sound plays (sounds are on by default).
    ASSERT_TRUE(shake->player());
    EXPECT_TRUE(shake->player()->url().toLocalFile().endsWith(QStringLiteral("shake_match.mp3")));
    EXPECT_EQ(shake->shake()->contactModel()->contactId, QStringLiteral("10002"));
    EXPECT_EQ(shake->shake()->nickName()->text(), QStringLiteral("李博文"));
    EXPECT_TRUE(shake->shake()->distanceLabel()->text().endsWith(QStringLiteral("m")));
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("discover_shake_card"));

    // The peer's held request must end as well, and name this phone's user: a match is told to
    // both sides.
    ASSERT_TRUE(testsupport::waitUntil([&] { return peerShake->isFinished(); }, 10000));
    const QJsonObject peerReply = QJsonDocument::fromJson(peerShake->readAll()).object();
    EXPECT_EQ(peerReply.value("code").toInt(), 1);
    EXPECT_EQ(peerReply.value("data").toObject().value("user").toObject().value("id").toString(),
              QStringLiteral("10001"));

    // The card opens the person page; the match is in the history, listed with its row cell.
    testsupport::tap(shake->shake());
    ASSERT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<TODetailViewController*>(navigation->topViewController()); }));
    // The static cast is covered by the dynamic cast in the wait above.
    EXPECT_EQ(static_cast<TODetailViewController*>(navigation->topViewController())->userId(), 10002);
    navigation->popToRootViewController(false);
    testsupport::settle();
    auto* history = new BRShakeHistoryViewController;
    navigation->pushViewController(history, false);
    // The row comes from the match stored during the shake, so waiting for one person also proves
    // that it was saved.
    ASSERT_TRUE(testsupport::waitUntil([&] { return history->people().size() == 1; }));
    // The fix the rows measure from, kept as "%lf" texts.
    EXPECT_EQ(history->usertLat(), QStringLiteral("31.230400"));
    EXPECT_EQ(history->usertLng(), QStringLiteral("121.473700"));
    testsupport::settle();
    // The cast gives null both for a row without a visible cell and for a cell of another class,
    // hence the check that follows.
    auto* row = dynamic_cast<NearbyPeopleCell*>(history->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nameView()->text(), QStringLiteral("李博文"));
    EXPECT_TRUE(row->describeView()->text().endsWith(QStringLiteral("米")));
    testsupport::screenshot(QStringLiteral("discover_shake_history"));
}

// Without a fix (location refused, location off, no position known) the history still lists
// every match, each with the distance stored when it was made.
TEST_F(ShakeAndNearby, HistoryWithoutALocationListsMatchesWithTheirStoredDistance)
{
    // Puts the match straight into the database, so no shake or second phone is needed.
    TOContactsModel match;
    match.contactId = QStringLiteral("10002");
    match.nickName = QStringLiteral("李博文");
    match.sex = QStringLiteral("男");
    // Stored in metres as text; the row is expected to turn 1500 into 1.50km.
    match.distance = QStringLiteral("1500");
    match.lat = QStringLiteral("31.2");
    match.lng = QStringLiteral("121.4");
    BRDBManager::shareIntance().insertDBWithModelPrimaryKey(match, QStringLiteral("id"));
    // Pairs the step that takes the position away with the one that brings it back, so a single
    // loop can go through the causes one after another.
    struct Case {
        const char* what;
        std::function<void()> unlocate;
        std::function<void()> restore;
    };
    const Case cases[] = {
        {"location refused", [] { Config::setOverride(QStringLiteral("location/denied"), true); },
         [] { Config::setOverride(QStringLiteral("location/denied"), false); }},
        {"location off", [] { Config::setOverride(QStringLiteral("location/servicesEnabled"), false); },
         [] { Config::setOverride(QStringLiteral("location/servicesEnabled"), true); }},
        {"no position known", [] { LocationManager::clearSimulatedPosition(); },
         [] { LocationManager::setSimulatedPosition(31.2304, 121.4737); }},
    };
    bool pictured = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The position goes before the screen is created, so the screen has no earlier fix to fall
        // back on.
        c.unlocate();
        auto* history = new BRShakeHistoryViewController;
        navigation->pushViewController(history, false);
        ASSERT_TRUE(testsupport::waitUntil([&] { return history->people().size() == 1; }));
        // A missing fix is kept as empty text and not as zeros, which would be a real place to
        // measure from.
        EXPECT_TRUE(history->usertLat().isEmpty());
        EXPECT_TRUE(history->usertLng().isEmpty());
        testsupport::settle();
        auto* row = dynamic_cast<NearbyPeopleCell*>(history->tableView()->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(row);
        EXPECT_TRUE(testsupport::isShown(row->nameView()));
        EXPECT_EQ(row->nameView()->text(), QStringLiteral("李博文"));
        EXPECT_TRUE(testsupport::isShown(row->describeView()));
        // The match's own coordinates lie nearly 8 km from the usual position, so 1.50km can come
        // from the stored distance and not from a fresh measurement.
        EXPECT_EQ(row->describeView()->text(), QStringLiteral("1.50km"));
        // The three causes look the same on screen, so one picture is enough.
        if (!pictured) {
            testsupport::screenshot(QStringLiteral("discover_shake_history_unlocated"));
            pictured = true;
        }
        navigation->popToRootViewController(false);
        testsupport::settle();
        // Restored once the screen has been popped, so the position does not come back while it is
        // still open.
        c.restore();
    }
}

TEST_F(ShakeAndNearby, AShakeAloneSaysNobodyAndAShakeWithoutLocationWaitsOrSaysSo)
{
    BRShakeViewController* shake = openShake();
    int vibrations = 0;
    SystemSound::setObserver([&](unsigned id) { vibrations += id == SystemSound::kVibrate; });
    ASSERT_TRUE(Motion::shake());
    // A second shake while the halves are apart only vibrates: no second request.
    ASSERT_TRUE(shake->isShaking());
    // Expected to raise the vibration count to 2 and leave the request count at 1.
    ASSERT_TRUE(Motion::shake());
    ASSERT_TRUE(testsupport::waitUntil([&] { return shake->requestsSent() == 1; }, 10000));
    // With motion on, the bottom toast stays up for its three seconds, as a person sees it.
    Animation::setEnabled(true);
    // The request is already out, so the animations were switched on in time for the toast that
    // this reply brings up.
    ASSERT_TRUE(testsupport::waitUntil([&] { return shake->repliesHandled() == 1; }, 10000));
    testsupport::pump(300);
    SystemSound::setObserver({});
    EXPECT_EQ(vibrations, 2);
    // Checked again after the reply, since a second request could have been delayed until the
    // first one was answered.
    EXPECT_EQ(shake->requestsSent(), 1);
    // Nobody shook at the same time: no card, and the screen says so.
    EXPECT_FALSE(shake->shake());
    QWidget* toast = testsupport::findByName(QStringLiteral("TOShowLodingMessage"));
    ASSERT_TRUE(toast);
    EXPECT_TRUE(testsupport::isShown(toast));
    // Searches inside the toast, so the same words elsewhere on the screen would not pass.
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("没有找到同一时间摇一摇的人"), toast));
    // Saved at once: the usual shot settles the fade first.
    Screen::main().saveScreenshot(QDir(testsupport::screensDir()).filePath(QStringLiteral("discover_shake_nobody.png")));
    // Running animations are finished before the switch goes off, so the toast is not left half
    // faded for the next part.
    Animation::finishAll();
    Animation::setEnabled(false);
    testsupport::settle();
    navigation->popToRootViewController(false);
    testsupport::settle();

    // Denied location: no request with 0,0.
    Config::setOverride(QStringLiteral("location/denied"), true);
    // A new screen is needed, as the first one already holds a position.
    auto* denied = new BRShakeViewController;
    navigation->pushViewController(denied, false);
    testsupport::settle();
    testsupport::pump(100);
    ASSERT_TRUE(Motion::shake());
    // A missing request can only be shown by waiting: this is time in which a wrong one would have
    // gone out.
    testsupport::pump(400);
    EXPECT_EQ(denied->requestsSent(), 0);
}

// Without a position no request goes out: refused access says why; a fix that failed with
// access granted ends as a shake that found nobody. Both shake screens.
TEST_F(ShakeAndNearby, AShakeWithoutAPositionSaysWhyOrThatNobodyWasFound)
{
    const QString refusedText = QStringLiteral("请在隐私设置中授权定位服务");
    const QString nobodyText = QStringLiteral("没有找到同一时间摇一摇的人");
    // The two texts are exchanged between the cases: what one cause must say, the other must not.
    // This catches a screen that shows one message for both.
    struct Case {
        const char* what;
        std::function<void()> unlocate;
        std::function<void()> restore;
        QString says;
        QString never;
    };
    const Case cases[] = {
        {"location refused", [] { Config::setOverride(QStringLiteral("location/denied"), true); },
         [] { Config::setOverride(QStringLiteral("location/denied"), false); }, refusedText, nobodyText},
        {"no position known", [] { LocationManager::clearSimulatedPosition(); },
         [] { LocationManager::setSimulatedPosition(31.2304, 121.4737); }, nobodyText, refusedText},
    };
    // Finding the text is not enough, because a label can exist while it is hidden.
    const auto shown = [](const QString& text) {
        QWidget* label = testsupport::findByText(text);
        return label && testsupport::isShown(label);
    };
    for (const Case& c : cases) {
        // Both screens must give the same answers to the same cause, so each cause runs once on
        // the newer and once on the older one.
        for (const bool older : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (older ? ", older screen" : ""));
            c.unlocate();
            // Follows the change of position and precedes the new screen, so each round begins
            // with a permission that has not been asked for yet.
            LocationManager::resetAuthorization();
            // The casts give both branches one type; the conditional operator cannot find the
            // common base by itself.
            ViewController* screen = older ? static_cast<ViewController*>(new TOYaoYiYaoViewController)
                                           : static_cast<ViewController*>(new BRShakeViewController);
            navigation->pushViewController(screen, false);
            testsupport::settle();
            // The shake screen asks about refused access once, at load.
            if (auto* alert = dynamic_cast<AlertController*>(screen->presentedViewController())) {
                // Answers the question with its first action, since an open alert would stand in
                // front of the screen about to be shaken.
                alert->choose(alert->actions().first());
                testsupport::settle();
            }
            testsupport::pump(100);
            // With motion on, the bottom toast stays up for its three seconds, as a person sees it.
            Animation::setEnabled(true);
            ASSERT_TRUE(Motion::shake());
            // Polls while the message is up, because it goes away by itself. The opposite text is
            // looked for straight afterwards, while the right one can still be seen.
            EXPECT_TRUE(testsupport::waitUntil([&] { return shown(c.says); }, 5000));
            EXPECT_FALSE(shown(c.never));
            // The request counters are read through each screen's own class, so the common pointer
            // is cast back first.
            if (auto* shake = dynamic_cast<BRShakeViewController*>(screen)) {
                EXPECT_EQ(shake->requestsSent(), 0);
            }
            if (auto* yao = dynamic_cast<TOYaoYiYaoViewController*>(screen)) {
                EXPECT_EQ(yao->requestsSent(), 0);
            }
            Animation::finishAll();
            Animation::setEnabled(false);
            // The older screen's toast keeps its 1.5 s: gone before the next case looks.
            TOShowLoding::sharedInstance().hiddenLoading();
            testsupport::settle();
            navigation->popToRootViewController(false);
            testsupport::settle();
            // The cause is undone before the next round sets its own, so two causes are not in
            // force at the same time.
            c.restore();
        }
    }
}

// Closes the screen between its request and the reply. The match must still be stored, and the
// screen must live until then and no longer.
TEST_F(ShakeAndNearby, AMatchThatArrivesAfterTheScreenClosedIsStillRecorded)
{
    BRShakeViewController* opened = openShake();
    // A QPointer turns null when the object is destroyed, so the later checks can ask whether the
    // screen still exists without touching freed memory.
    QPointer<BRShakeViewController> shake(opened);
    ASSERT_TRUE(Motion::shake());
    // Makes sure the request is really out and unanswered; otherwise closing the screen would test
    // nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return shake->requestsInFlight() == 1; }));
    ASSERT_EQ(shake->repliesHandled(), 0);
    navigation->popToRootViewController(false);
    // Lets deletions that wait for the event loop happen, so that a screen not held by its request
    // would be gone by the next line.
    testsupport::pump(50);
    ASSERT_TRUE(shake) << "the request out keeps the closed screen";
    EXPECT_EQ(shake->repliesHandled(), 0);

    // The other phone shakes now: the closed screen's reply is a match.
    ScriptedPeer peer(s_server->baseUrl());
    ASSERT_EQ(peer.postAndWait(QStringLiteral("/chat/doLogin"),
        {{"mobile", "13800000002"}, {"pwd", "demo1234"}, {"device", "2"}, {"versionType", "1.0.0"}}).value("code").toInt(), 1);
    // The answer to the peer is not read; the row in the local database is the evidence of the
    // match.
    peer.post(QStringLiteral("/geo/findRandom"), {{"userId", "10002"}, {"latitude", "31.231000"}, {"longitude", "121.473700"}});
    // Queries the database anew on each call, so the wait below sees a row as soon as it is
    // written.
    const auto rows = [] { return BRDBManager::shareIntance().selectFromDB(QStringLiteral("TOContactsModel")); };
    ASSERT_TRUE(testsupport::waitUntil([&] { return rows().size() == 1; }, 10000));
    EXPECT_EQ(std::dynamic_pointer_cast<TOContactsModel>(rows().first())->contactId, QStringLiteral("10002"));
    // Once it has handled its reply, the screen goes.
    EXPECT_TRUE(testsupport::waitUntil([&] { return shake.isNull(); }));
}

// The steps build on one another: the sound is switched off first, then a library picture is
// chosen and seen on the shake screen, then a camera picture replaces it, and finally the default
// returns.
TEST_F(ShakeAndNearby, SettingsStoreTheSoundSwitchAndTheBackground)
{
    auto* settings = new BRShakeSetingViewController;
    navigation->pushViewController(settings, false);
    testsupport::settle();
    EXPECT_EQ(settings->title(), QStringLiteral("摇一摇设置"));
    ASSERT_TRUE(settings->soundSwitch());
    EXPECT_TRUE(settings->soundSwitch()->isOn());
    // The switch: 6 below the row's top, 6 above its bottom, 12 from its right edge, and seen.
    const QWidget* row = settings->soundSwitch()->parentWidget();
    // The frame is relative to the row. QRectF's bottom and right are the position plus the size,
    // without QRect's one pixel less, so the gaps of 6 and 12 come out exact.
    const QRectF frame = Geometry::frame(settings->soundSwitch());
    EXPECT_EQ(frame.top(), 6);
    EXPECT_EQ(row->height() - frame.bottom(), 6);
    EXPECT_EQ(row->width() - frame.right(), 12);
    EXPECT_TRUE(testsupport::standsOut(settings->soundSwitch()));
    // The editing picker is made once and kept: the library, editing allowed.
    ImagePickerController* editing = settings->imagePickerController();
    // A second call must return the same object and not a new picker.
    EXPECT_EQ(settings->imagePickerController(), editing);
    EXPECT_TRUE(editing->allowsEditing());
    EXPECT_EQ(editing->sourceType(), ImagePickerController::SourceType::PhotoLibrary);
    testsupport::screenshot(QStringLiteral("discover_shake_settings"));
    testsupport::tap(settings->soundSwitch());
    testsupport::settle();
    // The tap turns the switch off, and off is recorded by storing the key's own name as its
    // value. With sound on by default, it is the presence of the key that counts.
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("shake_voice")), QStringLiteral("shake_voice"));

    // "从相册中选择": the library picker, then the square crop screen on the picker; "选取" stores it.
    QImage picture(300, 200, QImage::Format_ARGB32);
    // One plain colour lets the later checks recognise this picture by its pixels.
    picture.fill(QColor(200, 60, 60));
    const QString folder = ImagePickerController::libraryFolder();
    QDir().mkpath(folder);
    // Saved in the folder the picker uses as its photo library, so it can be chosen like a user's
    // photo.
    ASSERT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("shake-red.png"))));
    // Goes through picking, cropping and confirming; source 1 is the library and 0 the camera. It
    // returns an empty text on success and otherwise the name of the step that failed, which the
    // caller's comparison then prints.
    const auto pickAndCrop = [&](int source) -> QString {
        settings->chooseSource(source);
        ImagePickerController* picker = nullptr;
        // The condition also assigns the picker, so the pointer is ready as soon as the wait
        // succeeds. Other controllers shown in the meantime cast to null and keep it waiting.
        if (!testsupport::waitUntil([&] { return (picker = dynamic_cast<ImagePickerController*>(settings->presentedViewController())); }))
            return QStringLiteral("no picker");
        testsupport::settle();
        if (source == 1)
            picker->pickImageAtPath(QDir(folder).filePath(QStringLiteral("shake-red.png")));
        else if (!picker->takePicture())
            return QStringLiteral("no camera picture");
        testsupport::settle();
        // The crop screen is pushed inside the picker, so it is the picker's top controller and
        // not one presented by the settings.
        auto* cropper = dynamic_cast<ImageCropViewController*>(picker->topViewController());
        if (!cropper)
            return QStringLiteral("no crop screen");
        const double width = settings->view()->width();
        // The crop area is a square as wide as the screen, 100 below the top, for both sources.
        if (cropper->cropFrame() != QRectF(0, 100, width, width))
            return QStringLiteral("crop frame");
        if (source == 1)
            testsupport::screenshot(QStringLiteral("discover_shake_settings_crop"));
        testsupport::tap(testsupport::findByText(QStringLiteral("选取")));
        // Confirming must close the picker as well as the crop screen, which returns control to
        // the settings.
        if (!testsupport::waitUntil([&] { return settings->presentedViewController() == nullptr; }))
            return QStringLiteral("picker stays");
        testsupport::settle();
        return {};
    };
    EXPECT_EQ(pickAndCrop(1), QString());
    const QString name = UserDefaults::standard().stringForKey(QStringLiteral("Shake_Image_Path"));
    EXPECT_TRUE(name.endsWith(QStringLiteral(".jpg")));
    // The defaults hold a file name and not a path; the helper finds the folder, so the name must
    // lead to a file that exists.
    EXPECT_TRUE(QFileInfo::exists(BRFileLocationHelper::pathUserSettingImage(name)));

    auto* shake = new BRShakeViewController;
    navigation->pushViewController(shake, false);
    testsupport::settle();
    // The sound switched off above reaches a newly opened shake screen.
    EXPECT_FALSE(shake->isPlayer());
    EXPECT_EQ(shake->centerLogoView()->image().pixelColor(10, 10), QColor(200, 60, 60));
    {
        // A shake parts the halves over the chosen picture; the test's clock holds them apart.
        ManualClock clock;
        ASSERT_TRUE(Motion::shake());
        testsupport::settle();
        ASSERT_TRUE(shake->isShaking());
        const QRectF centre = testsupport::screenArea(shake->centerLogoView());
        // Samples 10 above the centre of the picture, a point that the parted halves leave open.
        const QColor between = testsupport::colourAt(QPointF(centre.center().x(), centre.center().y() - 10));
        EXPECT_NEAR(between.red(), 200, 16) << between.name().toStdString();
        EXPECT_NEAR(between.green(), 60, 16) << between.name().toStdString();
        EXPECT_NEAR(between.blue(), 60, 16) << between.name().toStdString();
        testsupport::screenshot(QStringLiteral("discover_shake_custom_background"));
        // Time moves only by this step, so the halves close here and not while the picture is
        // being taken.
        clock.advance(150);
        testsupport::settle();
        EXPECT_FALSE(shake->isShaking());
    }
    navigation->popViewController(false);
    testsupport::settle();

    // "拍照": the camera picker and the same crop; both pictures stay on disk, the newer is named.
    ImagePickerController::setCameraSource([] {
        // Square and blue, where the library picture is wide and red, so the two cannot be
        // confused.
        QImage shot(240, 240, QImage::Format_RGB32);
        shot.fill(QColor(30, 90, 200));
        return shot;
    });
    QTest::qWait(5);  // a new name: the file names carry the time
    EXPECT_EQ(pickAndCrop(0), QString());
    ImagePickerController::setCameraSource({});
    const QString second = UserDefaults::standard().stringForKey(QStringLiteral("Shake_Image_Path"));
    // A new picture must get a new name. Reusing the old one would overwrite the earlier file,
    // which is expected to remain.
    EXPECT_NE(second, name);
    EXPECT_TRUE(QFileInfo::exists(BRFileLocationHelper::pathUserSettingImage(name)));
    EXPECT_TRUE(QFileInfo::exists(BRFileLocationHelper::pathUserSettingImage(second)));

    // Restoring the default forgets the name.
    testsupport::tap(testsupport::findByText(QStringLiteral("使用默认背景图片")));
    // The key is removed altogether, which the shake screen reads as the default picture.
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("Shake_Image_Path")));
}

TEST_F(ShakeAndNearby, ABackgroundNameWhoseFileIsGoneShowsNothingBetweenTheHalves)
{
    // No name: the default picture between the parted halves; a name whose file is not in this
    // account's folder: the screen's own colour.
    const QColor ground(0xbb, 0xd5, 0xdf);
    // The two rows separate cases that are easily mixed up: no name means the default picture,
    // while a name without a file means no picture at all.
    const struct {
        const char* name;
        bool picture;
    } cases[] = {{nullptr, true}, {"from-another-account.jpg", false}};
    for (const auto& c : cases) {
        if (c.name)
            UserDefaults::standard().setObject(QString::fromLatin1(c.name), QStringLiteral("Shake_Image_Path"));
        else
            UserDefaults::standard().removeObjectForKey(QStringLiteral("Shake_Image_Path"));
        // The name is set before the screen opens, so each case needs a screen of its own.
        BRShakeViewController* shake = openShake();
        EXPECT_EQ(shake->centerLogoView()->image().isNull(), !c.picture) << c.picture;
        // The test's clock holds the halves apart for the shot.
        std::optional<ManualClock> clock;
        // The clock is taken over after the screen has its position and before the shake. Being
        // optional, it can be given back in the middle of the loop.
        clock.emplace();
        ASSERT_TRUE(Motion::shake());
        ASSERT_TRUE(shake->isShaking());
        const QImage shot = Screen::main().screenshot().convertToFormat(QImage::Format_RGB32);
        Screen::writeScreenshot(shot, QDir(testsupport::screensDir())
                                          .filePath(c.picture ? QStringLiteral("discover_shake_apart.png")
                                                              : QStringLiteral("discover_shake_apart_no_picture.png")));
        const QRectF centre = testsupport::screenArea(shake->centerLogoView());
        // A strip as wide as the picture, from 60 above its centre to 40 below.
        const QRectF gap(centre.left(), centre.center().y() - 60, centre.width(), 100);
        // Measures how much of the strip differs from the screen's own colour. A picture must fill
        // more than half of it, and without one less than 2 percent may differ.
        const double share = testsupport::shareUnlike(shot, gap, ground);
        if (c.picture)
            EXPECT_GT(share, 0.5);
        else
            EXPECT_LT(share, 0.02);
        clock->advance(150);
        // The normal clock is back before the wait, which allows five seconds for the halves to
        // close.
        clock.reset();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !shake->isShaking(); }, 5000));
        navigation->popToRootViewController(false);
        testsupport::settle();
    }
}

TEST_F(ShakeAndNearby, SettingsAskForRefusedPermissionsAndOpenTheSettings)
{
    auto* settings = new BRShakeSetingViewController;
    navigation->pushViewController(settings, false);
    testsupport::settle();
    // A row names the source, the setting that refuses it, the refusing value and the question
    // expected. The value is a QVariant because one setting takes a boolean and the other a text.
    const struct {
        int source;
        const char* refused;
        QVariant value;
        const char* message;
    } cases[] = {
        {0, "camera/denied", true, "是否打开相机权限"},
        {1, "photos/authorization", QStringLiteral("denied"), "是否打开相册权限"},
    };
    // Gives the camera a picture to deliver, so the denied permission is the one obstacle in the
    // first case.
    ImagePickerController::setCameraSource([] {
        QImage shot(100, 100, QImage::Format_RGB32);
        shot.fill(Qt::darkCyan);
        return shot;
    });
    for (const auto& c : cases) {
        Config::setOverride(QString::fromLatin1(c.refused), c.value);
        settings->chooseSource(c.source);
        AlertController* alert = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] { return (alert = dynamic_cast<AlertController*>(settings->presentedViewController())); })) << c.message;
        testsupport::settle();
        EXPECT_EQ(alert->alertTitle(), QStringLiteral("提示"));
        EXPECT_EQ(alert->message(), QString::fromUtf8(c.message));
        if (c.source == 0)
            testsupport::screenshot(QStringLiteral("discover_shake_settings_camera_permission"));
        // The action is found by its title, so its position in the alert does not matter. The loop
        // ends once it is chosen, as the alert's list of actions may go away with the alert.
        for (AlertAction* action : alert->actions())
            if (action->title() == QStringLiteral("确定")) {
                alert->choose(action);
                break;
            }
        // "确定" hands off to the settings; the picker follows all the same.
        ImagePickerController* picker = nullptr;
        // While the alert is still presented the cast gives null, so this waits until the picker
        // has taken its place.
        ASSERT_TRUE(testsupport::waitUntil([&] { return (picker = dynamic_cast<ImagePickerController*>(settings->presentedViewController())); })) << c.message;
        picker->cancel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return settings->presentedViewController() == nullptr; }));
        testsupport::settle();
        // Clears the refusal, so the next case meets its own question and not this one.
        Config::setOverride(QString::fromLatin1(c.refused), QVariant());
    }
    ImagePickerController::setCameraSource({});
}

// Walks through the paging rules with 25 people and then with 40, an exact multiple of the page
// size, and ends by checking the requests the server saw and the page a row opens.
TEST_F(ShakeAndNearby, NearbyPagesOfTwentyThenNone)
{
    QJsonArray positions;
    for (int i = 0; i < 25; ++i) {
        const QJsonObject made = s_server->control("POST", "users", QJsonObject{
            {"account", QStringLiteral("near%1").arg(i)}, {"name", QStringLiteral("附近%1").arg(i)}, {"sex", i % 2 ? "1" : "2"},
            {"sign", QStringLiteral("签名%1").arg(i)},
            {"headUrl", QStringLiteral("/tvdMobile/static/avatars/user-%1.png").arg(i % 6)}}).toObject();
        // Person i stands (i + 1) × 0.001 degrees north of the phone, so the order by distance is
        // the order of creation and the first person is the nearest.
        positions.append(QJsonObject{{"userId", made.value("id")}, {"latitude", 31.2304 + (i + 1) * 0.001},
                                     {"longitude", 121.4737}});
    }
    // Earlier positions are cleared in the same call, so the total counts these people alone.
    ASSERT_FALSE(s_server->control("POST", "geo", QJsonObject{{"clear", true}, {"positions", positions}}).isUndefined());

    auto* nearby = new BRNearbyViewController;
    navigation->pushViewController(nearby, false);
    // Both conditions are needed: the rows can be there while the request is still being finished.
    ASSERT_TRUE(testsupport::waitUntil([&] { return nearby->peopleArr().size() == 20 && !nearby->isLoading(); }, 10000));
    testsupport::settle();
    EXPECT_EQ(nearby->title(), QStringLiteral("附近的人"));
    EXPECT_EQ(nearby->totalCount(), 25);
    EXPECT_EQ(nearby->usertLat(), QStringLiteral("31.230400"));
    EXPECT_EQ(nearby->peopleArr().first()->name, QStringLiteral("附近0"));
    // 0.001 degrees of latitude here is about 110.9 m on the ellipsoid and 111.2 m on a sphere.
    // The row drops the fraction, so 110 and 111 are both accepted below.
    auto* first = dynamic_cast<NearbyPeopleCell*>(nearby->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    // 0.001 degrees of latitude north of the phone.
    EXPECT_TRUE(first->describeView()->text() == QStringLiteral("110米") || first->describeView()->text() == QStringLiteral("111米"))
        << first->describeView()->text().toStdString();
    EXPECT_EQ(first->describeView()->cornerRadius(), 3);
    // Converted to the cell's coordinates, so that 200 is measured from the cell's left edge and
    // not from the label's parent.
    const QRectF distance = Geometry::convertRect(Geometry::bounds(first->describeView()), first->describeView(), first);
    EXPECT_GE(distance.left(), 200);
    EXPECT_LE(distance.height(), 40);
    EXPECT_TRUE(testsupport::standsOut(first->describeView()));
    // Each visible row's avatar is drawn before anyone looks.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // The visible cells are fetched again on each poll, because the avatars arrive later and
        // the table may change its cells meanwhile.
        const QList<TableViewCell*> cells = nearby->tableView()->visibleCells();
        for (TableViewCell* cell : cells)
            if (static_cast<NearbyPeopleCell*>(cell)->iconView()->image().isNull())
                return false;
        // An empty list would pass the loop above without a single check, so it counts as not
        // ready.
        return !cells.isEmpty();
    }, 10000));
    testsupport::settle();
    EXPECT_TRUE(testsupport::standsOut(first->iconView()));
    testsupport::screenshot(QStringLiteral("discover_nearby"));

    // The second page brings the remaining 5 of the 25 people.
    nearby->loadMore();
    ASSERT_TRUE(testsupport::waitUntil([&] { return nearby->peopleArr().size() == 25 && !nearby->isLoading(); }));
    EXPECT_EQ(nearby->page(), 2);
    const int sent = nearby->requestsSent();
    nearby->loadMore();  // 25 people fit in two pages: nothing more is asked
    testsupport::pump(200);
    EXPECT_EQ(nearby->requestsSent(), sent);
    EXPECT_EQ(nearby->page(), 2);
    // The list screen asks for the stronger permission, where the shake screen asks for use while
    // open.
    EXPECT_EQ(LocationManager::lastRequestedAuthorization(), QStringLiteral("always"));

    // A total of 40: pull-ups ask for pages 2 and 3 (the third comes back empty), then stop;
    // a pull-down keeps only the new first page.
    for (int i = 25; i < 40; ++i) {
        // Adds 15 people to the same array, so the next call sends the 25 earlier positions along
        // with the new ones after clearing.
        const QJsonObject made = s_server->control("POST", "users", QJsonObject{
            {"account", QStringLiteral("near%1").arg(i)}, {"name", QStringLiteral("附近%1").arg(i)}}).toObject();
        positions.append(QJsonObject{{"userId", made.value("id")}, {"latitude", 31.2304 + (i + 1) * 0.001},
                                     {"longitude", 121.4737}});
    }
    ASSERT_FALSE(s_server->control("POST", "geo", QJsonObject{{"clear", true}, {"positions", positions}}).isUndefined());
    nearby->refresh();
    ASSERT_TRUE(testsupport::waitUntil([&] { return nearby->totalCount() == 40 && !nearby->isLoading(); }));
    EXPECT_EQ(nearby->peopleArr().size(), 20);
    // Page 2 completes the 40 rows and page 3 adds none, yet the page number still advances. Both
    // totals fit a last page of total / 20 + 1 in whole numbers: 25 gives 2 and 40 gives 3.
    for (const int expected : {2, 3}) {
        nearby->loadMore();
        ASSERT_TRUE(testsupport::waitUntil([&] { return nearby->page() == expected && !nearby->isLoading(); }));
        EXPECT_EQ(nearby->peopleArr().size(), 40);
    }
    const int asked = nearby->requestsSent();
    nearby->loadMore();
    testsupport::pump(200);
    // The empty third page has ended the paging, so another pull-up must send nothing.
    EXPECT_EQ(nearby->requestsSent(), asked);

    // The fix went to the server once, and every list request carried it.
    const QString uid = TOAccountModel::myself().uid;
    const QJsonObject geo = s_server->control("GET", "requests", QJsonObject{{"path", "/geo/updateGeo"}}).toObject();
    // One report in spite of the refresh and the further pages: the position is sent once for the
    // screen and not with each list request.
    EXPECT_EQ(geo.value("count").toInt(), 1);
    EXPECT_EQ(geo.value("fields").toObject(),
              (QJsonObject{{"userId", uid}, {"latitude", "31.230400"}, {"longitude", "121.473700"}}));
    // This is the latest list request, the one for page 3, with the coordinates in six decimals.
    // Standard strings make a failed comparison readable in GoogleTest's output.
    EXPECT_EQ(s_server->control("GET", "requests", QJsonObject{{"path", "/geo/findNearby"}}).toObject().value("query").toString().toStdString(),
              QStringLiteral("?latitude=31.230400&longitude=121.473700&pageNo=3&userId=%1").arg(uid).toStdString());
    // After the paging the first row may be out of view, and a row needs a visible cell to be
    // tapped.
    nearby->tableView()->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::Top, false);
    testsupport::settle();
    // Holds a share of the person, so the comparison below stays valid even if the screen drops
    // its list.
    const std::shared_ptr<TOContactsModel> tapped = nearby->peopleArr().first();
    testsupport::tap(nearby->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<TODetailViewController*>(navigation->topViewController()); }));
    // The page gets the person, his id, his name and the id its album screen uses.
    auto* page = static_cast<TODetailViewController*>(navigation->topViewController());
    EXPECT_EQ(QString::number(page->userId()), tapped->contactId);
    EXPECT_EQ(page->name(), tapped->name);
    EXPECT_EQ(page->contactId(), tapped->contactId);
    EXPECT_FALSE(page->contactId().isEmpty());
}

// Without a position the list is asked for with empty values ("latitude=&"), and nothing is
// reported to the geo service. A failed refresh keeps the rows; a failed pull-up is asked for
// again by the next one. Both end their spinner and take their progress HUD away.
TEST_F(ShakeAndNearby, NearbyWithoutAPositionAndFailedPages)
{
    QJsonArray positions;
    for (int i = 0; i < 25; ++i) {
        const QJsonObject made = s_server->control("POST", "users", QJsonObject{
            {"account", QStringLiteral("far%1").arg(i)}, {"name", QStringLiteral("远%1").arg(i)}}).toObject();
        positions.append(QJsonObject{{"userId", made.value("id")}, {"latitude", 31.2304 + (i + 1) * 0.001},
                                     {"longitude", 121.4737}});
    }
    ASSERT_FALSE(s_server->control("POST", "geo", QJsonObject{{"clear", true}, {"positions", positions}}).isUndefined());
    // Returns what the server recorded for a path: how often it was asked, and the query and
    // fields of the request.
    const auto request = [&](const char* path) {
        return s_server->control("GET", "requests", QJsonObject{{"path", path}}).toObject();
    };
    const QString uid = TOAccountModel::myself().uid;
    // Removed before the screen is created, so its first request already goes out without a
    // position.
    LocationManager::clearSimulatedPosition();
    auto* nearby = new BRNearbyViewController;
    navigation->pushViewController(nearby, false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return nearby->requestsSent() == 1 && !nearby->isLoading(); }, 10000));
    testsupport::settle();
    EXPECT_EQ(request("/geo/findNearby").value("query").toString().toStdString(),
              QStringLiteral("?latitude=&longitude=&pageNo=1&userId=%1").arg(uid).toStdString());
    EXPECT_EQ(request("/geo/updateGeo").value("count").toInt(), 0);
    // The server still lists people when the coordinates are empty, so the paging below can be
    // tested as usual.
    ASSERT_EQ(nearby->peopleArr().size(), 20);
    EXPECT_EQ(nearby->totalCount(), 25);
    LocationManager::setSimulatedPosition(31.2304, 121.4737);

    // True when the screen has fully come to rest: no request running, no progress sign visible,
    // and neither the header nor the footer spinning. The HUDs are checked one by one because
    // several can exist in the same view.
    const auto idle = [&] {
        const QList<ProgressHUD*> huds = ProgressHUD::allIn(nearby->view());
        return !nearby->isLoading() && std::none_of(huds.begin(), huds.end(), [](ProgressHUD* h) { return h->isShown(); })
               && !nearby->tableView()->refreshHeader()->isRefreshing() && !nearby->tableView()->loadMoreFooter()->isRefreshing();
    };
    const auto askedPage = [&] { return request("/geo/findNearby").value("fields").toObject().value("pageNo").toString().toStdString(); };

    // A failed refresh: the rows stay as they were.
    const QString firstName = nearby->peopleArr().first()->name;
    // Arms one failure for this path, so the request after it is answered normally again.
    s_server->control("POST", "failNext", QJsonObject{{"path", "/geo/findNearby"}, {"status", 500}, {"body", "down"}});
    // Starts from the header as a pull would, so the spinner is part of what must end.
    nearby->tableView()->refreshHeader()->beginRefreshing();
    // The counter shows that the new request was made; the idle check alone could also pass for a
    // refresh that sent nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return nearby->requestsSent() == 2 && idle(); }, 10000));
    testsupport::settle();
    EXPECT_EQ(nearby->peopleArr().size(), 20);
    EXPECT_EQ(nearby->peopleArr().first()->name, firstName);
    // The table must agree with the list behind it; a mismatch would mean that one was changed
    // without the other.
    EXPECT_EQ(nearby->tableView()->numberOfRowsInSection(0), 20);
    EXPECT_EQ(nearby->page(), 1);

    // A failed pull-up adds nothing; the next one asks for the same page and adds its rows.
    const int reached = request("/geo/findNearby").value("count").toInt();
    s_server->control("POST", "failNext", QJsonObject{{"path", "/geo/findNearby"}, {"status", 500}, {"body", "down"}});
    nearby->tableView()->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(testsupport::waitUntil([&] { return nearby->requestsSent() == 3 && idle(); }, 10000));
    // The server's own count has risen by one, so the failure came from there and not from a
    // request that never left.
    EXPECT_EQ(request("/geo/findNearby").value("count").toInt(), reached + 1);
    EXPECT_EQ(nearby->peopleArr().size(), 20);
    nearby->tableView()->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(testsupport::waitUntil([&] { return nearby->requestsSent() == 4 && idle(); }, 10000));
    // The page number did not advance with the failure, so page 2 is asked for again and its 5
    // people are not skipped.
    EXPECT_EQ(askedPage(), "2");
    EXPECT_EQ(nearby->peopleArr().size(), 25);
    EXPECT_EQ(nearby->tableView()->numberOfRowsInSection(0), 25);
}

// The older shake screen: a success reply that names no person is no match: no card for nobody,
// the no-match message instead.
TEST_F(ShakeAndNearby, TheOlderShakeScreenTakesASuccessWithoutAPersonForNoMatch)
{
    auto* yao = new TOYaoYiYaoViewController;
    navigation->pushViewController(yao, false);
    testsupport::settle();
    // Prepares a success whose data holds a distance but no user, a reply the screen must not take
    // for a person.
    s_server->control("POST", "failNext",
                      {{"path", "/geo/findRandom"}, {"contentType", "application/json"},
                       {"body", QJsonObject{{"code", 1}, {"data", QJsonObject{{"distance", "5"}}}}}});
    ASSERT_TRUE(Motion::shake());
    // The no-match message is set up as the reply is handled.
    ASSERT_TRUE(testsupport::waitUntil([&] { return yao->requestsSent() == 1 && !yao->isRequst(); }, 10000));
    // An empty list of armed replies shows that the prepared one was used up, so the checks below
    // judge that reply and not an ordinary answer.
    EXPECT_TRUE(s_server->control("GET", "failNext").toObject().value("armed").toArray().isEmpty()) << "the reply was the one given";
    EXPECT_EQ(yao->shake(), nullptr);
    ASSERT_NE(yao->hud(), nullptr);
    EXPECT_NE(testsupport::findByText(QStringLiteral("没有找到同一时间摇一摇的人"), yao->hud()), nullptr);
}

// The older shake screen: a match shows the card, which opens the person page; nothing is
// stored and, beyond the shake's own sound, nothing plays.
TEST_F(ShakeAndNearby, TheOlderShakeScreenShowsAMatchOnItsCardAndStoresNothing)
{
    auto* yao = new TOYaoYiYaoViewController;
    navigation->pushViewController(yao, false);
    testsupport::settle();
    ScriptedPeer peer(s_server->baseUrl());
    ASSERT_EQ(peer.postAndWait(QStringLiteral("/chat/doLogin"),
        {{"mobile", "13800000002"}, {"pwd", "demo1234"}, {"device", "2"}, {"versionType", "1.0.0"}}).value("code").toInt(), 1);
    // Left waiting at the server, so that the shake below finds someone to meet.
    QNetworkReply* peerShake = peer.post(QStringLiteral("/geo/findRandom"),
        {{"userId", "10002"}, {"latitude", "31.231000"}, {"longitude", "121.473700"}});
    // Keeps the numbers of the sounds and does not just count vibrations, because an extra sound
    // of another kind would also be wrong here.
    QList<unsigned> sounds;
    SystemSound::setObserver([&](unsigned id) { sounds << id; });
    testsupport::pump(200);
    ASSERT_TRUE(Motion::shake());
    ASSERT_TRUE(testsupport::waitUntil([&] { return yao->shake() != nullptr; }, 10000));
    // Leaves time for a late sound after the card has appeared, before the observer is removed.
    testsupport::pump(200);
    SystemSound::setObserver({});
    // Exactly one sound, the one made by the shake; the match adds none, where the newer screen
    // plays a file.
    EXPECT_EQ(sounds, QList<unsigned>{1012u});
    EXPECT_FALSE(yao->isRequst());
    ASSERT_TRUE(yao->shake()->contactModel());
    EXPECT_EQ(yao->shake()->contactModel()->contactId, QStringLiteral("10002"));
    EXPECT_EQ(yao->shake()->nickName()->text(), QStringLiteral("李博文"));
    EXPECT_TRUE(testsupport::isShown(yao->shake()));
    // The newer screen stores its match in this table for the history; this one must leave it
    // empty.
    EXPECT_TRUE(BRDBManager::shareIntance().selectFromDB(QStringLiteral("TOContactsModel")).isEmpty());
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("discover_older_shake_card"));
    // The peer's request is allowed to finish before its network manager goes away with the test.
    ASSERT_TRUE(testsupport::waitUntil([&] { return peerShake->isFinished(); }, 10000));

    // Waits for the person page before reading it, because the tap may open it later than this
    // call returns.
    testsupport::tap(yao->shake());
    ASSERT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<TODetailViewController*>(navigation->topViewController()); }));
    EXPECT_EQ(static_cast<TODetailViewController*>(navigation->topViewController())->userId(), 10002);
}

}  // namespace

// The launch sequence and its effects, the launch screen's decision and automatic login
// against the local server, the life-cycle steps, the network watch and the version check.
#include "DevServer.h"
#include "ScreenMessages.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/BRHelper.h"
#include "app/BRSideViewController.h"
#include "app/BRViewController.h"
#include "app/NewFeatureView.h"
#include "app/StringExtension.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOTabBarController.h"
#include "calls/BRVideoTalkManager.h"
#include "login/RCDLoginViewController.h"
#include "net/TOSocketManager.h"
#include "storage/FriendFieldData.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/MapServices.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/StickerCenter.h"
#include "platform/sdk/UserNotificationCenter.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/kernel/Window.h"
#include "platform/webengine/WebEngine.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The remembered sign-in fields live under these two keys in the user defaults. Tests fill both to
// make the launch screen sign in by itself, and remove or empty one to make it turn to the login
// page.
const QString kPhone = QStringLiteral("USERLogin_phoneNumber");
const QString kPassword = QStringLiteral("USERLogin_phonePwd");

// Shared ground for the launch tests. The app delegate and the SDK clients are singletons that
// outlive a test, so SetUp brings the SDK clients back to a blank state and routes the app's exits
// and opened addresses into lists that a test can read. A test then either runs the whole launch
// through the delegate or shows the launch screen alone, and judges the outcome by which
// controller ends up as the window's root.
class StartupTest : public testing::Test {
protected:
    // Runs before each test body, so every launch starts from SDK clients without keys, delegates
    // or recorded notifications. Both handlers capture this fixture, and each SetUp installs new
    // ones, so that a test reads only its own lists.
    void SetUp() override
    {
        AppDelegate::installIntegrations();
        UserNotificationCenter::current().reset();
        PushService::sharedInstance().reset();
        BaiduMapManager::sharedInstance().reset();
        AMapServices::sharedServices().reset();
        StickerCenter::sharedCenter().reset();
        // Pins the device language, because the launch derives "appLanguage" from this list when
        // none is set. Without it the result would depend on what an earlier test or the machine
        // left behind.
        UserDefaults::standard().setObject(QStringList{QStringLiteral("zh-Hans")}, QStringLiteral("AppleLanguages"));
        AppDelegate::sharedInstance().setTerminateHandler([this](int status) { exits.append(status); });
        // Records the address instead of opening a browser, and returns true so that the caller
        // sees the opening as a success.
        AppDelegate::sharedInstance().setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    // The socket goes down while the server still runs, since the server is a member and is
    // destroyed only after TearDown. The network callback is emptied as well, so that no status
    // change reaches a later test through it.
    void TearDown() override
    {
        TOSocketManager::sharedInstance().disconnect();
        Reachability::sharedManager().stopMonitoring();
        Reachability::sharedManager().setReachabilityStatusChangeBlock({});
    }

    // The configuration is pointed at the server only once it has started. Callers wrap this in
    // ASSERT_TRUE, because without it the requests of the test would go to whatever address the
    // settings hold. It has to run before the launch screen is shown or the version is checked.
    bool startServer()
    {
        if (!server.start())
            return false;
        server.applyToConfig();
        return true;
    }
    // Gives null both when there is no window and when the window has no root. The callers pass
    // the result to qobject_cast, which accepts null, so the checks can be polled while windows
    // are being exchanged.
    static ViewController* root()
    {
        Window* window = AppDelegate::sharedInstance().window();
        return window ? window->rootViewController() : nullptr;
    }
    // Asks for both layers: a navigation controller as the root and the login controller on top of
    // it. A login controller set directly as the root, or one covered by another page, does not
    // count.
    static bool rootIsLoginPage()
    {
        auto* navigation = qobject_cast<RCDNavigationViewController*>(root());
        return navigation && qobject_cast<RCDLoginViewController*>(navigation->topViewController());
    }
    // The launch screen alone, with the language and launch count given.
    static void showLaunchScreen(const QString& language)
    {
        UserDefaults::standard().setString(language, QStringLiteral("appLanguage"));
        // A count of 1 belongs to the first launch, which shows the guide, so an unset count is
        // raised to 2 to get the behaviour of a later launch. A count that a test has set itself,
        // such as 3, is left alone.
        if (BRHelper::appOpenTimes() == 0)
            UserDefaults::standard().setInteger(2, QStringLiteral("opentimes"));
        Window* window = AppDelegate::sharedInstance().ensureWindow();
        // The language, the launch count and the remembered fields must be stored before this
        // point, since the new controller makes its decision from them.
        window->setRootViewController(new BRViewController);
        window->makeKeyAndVisible();
    }

    DevServer server;
    // The status codes the app asked to exit with, in order. An empty list means that the app
    // would have kept running.
    QList<int> exits;
    QList<QUrl> opened;
};

TEST_F(StartupTest, LaunchRunsItsStepsInOrder)
{
    EXPECT_TRUE(AppDelegate::sharedInstance().didFinishLaunchingWithOptions());
    // The list is compared whole, so a step that is added, dropped or moved fails here. A new step
    // also changes the count of 13 that the test with malformed keys expects.
    const QStringList expected{
        QStringLiteral("language"),    QStringLiteral("openTimes"),  QStringLiteral("pushPermission"),
        QStringLiteral("reachability"), QStringLiteral("olderConversationStore"), QStringLiteral("observers"),
        QStringLiteral("window"),      QStringLiteral("callDispatcher"), QStringLiteral("baiduMap"),
        QStringLiteral("pushService"), QStringLiteral("stickers"),   QStringLiteral("serverTime"),
        QStringLiteral("amap"),
    };
    EXPECT_EQ(AppDelegate::sharedInstance().launchSteps(), expected);
    EXPECT_FALSE(UserDefaults::standard().stringForKey(QStringLiteral("appLanguage")).isEmpty());
    EXPECT_EQ(BRHelper::appOpenTimes(), 1);
    // Exactly one observer, because a second one would make a single post build the window twice.
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(QStringLiteral("FinishMV")), 1);
    EXPECT_TRUE(Reachability::sharedManager().isMonitoring());
    EXPECT_NE(BRVideoTalkManager::sharedClinet().registry(), nullptr);
    // The app's own request and the call ringer's, made when the VoIP push client starts.
    EXPECT_EQ(UserNotificationCenter::current().authorizationRequests(), 2);
    EXPECT_EQ(UserNotificationCenter::current().requestedOptions(), 7);
    EXPECT_GE(UserNotificationCenter::current().remoteRegistrations(), 1);
    EXPECT_TRUE(QFileInfo::exists(Sandbox::documentsPath() + QStringLiteral("/DataStored.db")));
    ASSERT_NE(qobject_cast<BRViewController*>(root()), nullptr);
    EXPECT_TRUE(AppDelegate::sharedInstance().window()->isKeyWindow());
}

// The expected keys are read from the same settings as the launch reads them, so a changed key
// needs no change here. As SetUp has reset the SDK clients, what is found in them comes from this
// launch.
TEST_F(StartupTest, SdksAreSetUpWithTheKeysOfTheSettings)
{
    AppDelegate::sharedInstance().didFinishLaunchingWithOptions();
    PushService& push = PushService::sharedInstance();
    EXPECT_TRUE(push.isStarted());
    EXPECT_EQ(push.appKey(), Config::string(QStringLiteral("sdk/pushAppKey")));
    EXPECT_EQ(push.channel(), QStringLiteral("App Store"));
    EXPECT_TRUE(push.isProduction());
    EXPECT_EQ(push.notificationTypes(), 7);
    EXPECT_EQ(push.delegate(), &AppDelegate::sharedInstance());
    EXPECT_TRUE(BaiduMapManager::sharedInstance().isStarted());
    EXPECT_EQ(AMapServices::sharedServices().apiKey(), Config::string(QStringLiteral("sdk/amapKey")));
    EXPECT_TRUE(StickerCenter::sharedCenter().isReady());
    EXPECT_EQ(StickerCenter::sharedCenter().sdkLanguage(), 0);
    EXPECT_EQ(StickerCenter::sharedCenter().sdkRegion(), 0);
}

// Each SDK gets a key it must refuse: wrong characters, nothing at all, or too short a text. The
// launch still has to return true and go through its remaining steps, as a missing map or push
// service is no reason to keep the user out.
TEST_F(StartupTest, MalformedKeysLeaveTheSdksUnstartedWithoutStoppingTheLaunch)
{
    Config::setOverride(QStringLiteral("sdk/pushAppKey"), QStringLiteral("not a key"));
    Config::setOverride(QStringLiteral("sdk/baiduMapKey"), QString());
    Config::setOverride(QStringLiteral("sdk/amapKey"), QStringLiteral("SHORT"));
    Config::setOverride(QStringLiteral("sdk/stickerAppId"), QStringLiteral("x"));
    EXPECT_TRUE(AppDelegate::sharedInstance().didFinishLaunchingWithOptions());
    EXPECT_FALSE(PushService::sharedInstance().isStarted());
    EXPECT_FALSE(BaiduMapManager::sharedInstance().isStarted());
    EXPECT_TRUE(AMapServices::sharedServices().apiKey().isEmpty());
    EXPECT_FALSE(StickerCenter::sharedCenter().isReady());
    // The start value of -1 marks that no answer has come yet, so the wait works whether the
    // callback runs at once or later. It relies on the error codes not being negative.
    int code = -1;
    PushService::sharedInstance().setAlias(QStringLiteral("10001"), [&](int c, const QString&, int) { code = c; }, 1);
    EXPECT_TRUE(waitUntil([&] { return code >= 0; }));
    EXPECT_EQ(code, PushService::ErrorNotStarted);
    // The list records the steps that were run, not those that succeeded: it still has 13 entries
    // although four SDKs refused their keys.
    EXPECT_EQ(AppDelegate::sharedInstance().launchSteps().size(), 13);
}

// Each client must match its key from the first character to the last. The line break has a case
// of its own because a pattern ending in "$" also matches just before a final line break, so a key
// of 24 characters plus one break could slip through such a check.
TEST_F(StartupTest, SdkKeysAreTakenOnlyWhole)
{
    const QString hex32(32, QLatin1Char('a'));
    const QString hex24(24, QLatin1Char('b'));
    struct Case {
        const char* name;
        QString push;
        QString map;
        QString amap;
        QString sticker;
        bool taken;
    };
    const Case cases[] = {
        {"well formed", hex24, hex32, hex32, hex32, true},
        {"trailing line break", hex24 + '\n', hex32 + '\n', hex32 + '\n', hex32 + '\n', false},
        {"leading space", ' ' + hex24, ' ' + hex32, ' ' + hex32, ' ' + hex32, false},
        {"trailing space", hex24 + ' ', hex32 + ' ', hex32 + ' ', hex32 + ' ', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Push is reset for each case, otherwise the start made by the well-formed case would
        // still be reported in the cases that follow.
        PushService::sharedInstance().reset();
        PushService::sharedInstance().setupWithOption({}, c.push, QStringLiteral("App Store"), false);
        EXPECT_EQ(PushService::sharedInstance().isStarted(), c.taken);
        EXPECT_EQ(BaiduMapManager::sharedInstance().start(c.map), c.taken);
        // This client is not reset between the cases. The first case stores a good key and the
        // second expects an empty one, so a refused key must also clear the key that was accepted
        // before. The sticker client is held to the same rule: it must stop being ready.
        AMapServices::sharedServices().setApiKey(c.amap);
        EXPECT_EQ(AMapServices::sharedServices().apiKey(), c.taken ? c.amap : QString());
        StickerCenter::sharedCenter().setAppId(c.sticker, hex32);
        EXPECT_EQ(StickerCenter::sharedCenter().isReady(), c.taken);
        // The same text now goes into the second argument with a good first one. Both have to be
        // checked, since one bad value is enough to leave the client not ready.
        StickerCenter::sharedCenter().setAppId(hex32, c.sticker);
        EXPECT_EQ(StickerCenter::sharedCenter().isReady(), c.taken);
    }
}

// The launch raises the count to 1, which brings up the guide over the launch screen. The root
// stays the launch controller until the last page is tapped, and no server is started because
// nothing here may need one.
TEST_F(StartupTest, FirstLaunchShowsTheGuideWhoseLastPageLeadsToLogin)
{
    AppDelegate::sharedInstance().didFinishLaunchingWithOptions();
    settle();
    ASSERT_NE(qobject_cast<BRViewController*>(root()), nullptr) << "no request and no switch";
    auto* guide = findByType<NewFeatureView>();
    ASSERT_NE(guide, nullptr);
    EXPECT_NE(findByText(QStringLiteral("欢迎来到Brisel")), nullptr);
    for (int i = 0; i < 3; ++i) {
        auto* page = findByName(QStringLiteral("guidePage%1").arg(i));
        ASSERT_NE(qobject_cast<ImageView*>(page), nullptr) << i;
        EXPECT_EQ(qobject_cast<ImageView*>(page)->contentMode(), ContentMode::ScaleToFill) << "each picture fills its page whole";
    }
    screenshot(QStringLiteral("shell-guide-1"));

    ScrollView* scroll = guide->scrollView();
    const double width = Geometry::bounds(scroll).width();
    // The dot follows the whole part of the offset in page widths: 0.99 is still page 0 and 1.5 is
    // still page 1. Rounding to the nearest page would give 1 and 2 instead and fail here.
    const std::pair<double, int> offsets[] = {{0.5, 0}, {0.99, 0}, {1.0, 1}, {1.5, 1}, {2.0, 2}};
    for (const auto& [pages, dot] : offsets) {
        scroll->setContentOffset(QPointF(width * pages, 0));
        EXPECT_EQ(guide->pageControl()->currentPage(), dot) << pages;
    }
    scroll->setContentOffset(QPointF(width, 0));
    settle();
    screenshot(QStringLiteral("shell-guide-2"));
    // A tap on a page before the last does nothing.
    tapAt(QPointF(187, 300));
    settle();
    EXPECT_NE(qobject_cast<BRViewController*>(root()), nullptr);

    // The tap below hits the same point as the one on the middle page, so it is the page shown and
    // not the place touched that decides whether the guide ends.
    scroll->setContentOffset(QPointF(width * 2, 0));
    settle();
    screenshot(QStringLiteral("shell-guide-3"));
    tapAt(QPointF(187, 300));
    settle();
    EXPECT_TRUE(rootIsLoginPage());
}

TEST_F(StartupTest, LaterLaunchWithoutRememberedFieldsOpensTheLoginPage)
{
    UserDefaults::standard().setInteger(2, QStringLiteral("opentimes"));
    struct Case {
        QVariant phone;
        QVariant password;
    };
    // Missing and empty are separate cases, as a field may never have been stored or may have been
    // stored as an empty text. The launch screen needs both fields to be present and filled, and
    // otherwise opens the login page without any request; no server runs in this test.
    const Case cases[] = {{QVariant(), QVariant()},
                          {QStringLiteral(""), QStringLiteral("demo1234")},
                          {QStringLiteral("13800000001"), QVariant()},
                          {QStringLiteral("13800000001"), QStringLiteral("")}};
    for (const Case& c : cases) {
        UserDefaults& defaults = UserDefaults::standard();
        // An invalid QVariant stands for "not stored", so the key is removed rather than set.
        // Values left by the case before would otherwise leak into this one.
        c.phone.isValid() ? defaults.setObject(c.phone, kPhone) : defaults.removeObjectForKey(kPhone);
        c.password.isValid() ? defaults.setObject(c.password, kPassword) : defaults.removeObjectForKey(kPassword);
        showLaunchScreen(QStringLiteral("zh-Hans"));
        settle();
        EXPECT_TRUE(rootIsLoginPage()) << c.phone.toString().toStdString() << "/" << c.password.toString().toStdString();
        // Takes away the login page of this case, so that the next check cannot be satisfied by
        // the old root.
        resetScreen();
    }
}

// The picture has to be looked at in the short time between the request and its answer. A single
// pump draws the screen, and the check of the root confirms that the login has not yet replaced
// it. The wait at the end shows that the login was really under way.
TEST_F(StartupTest, LaunchScreenLooksPlainWhileLoggingIn)
{
    ASSERT_TRUE(startServer());
    UserDefaults::standard().setString(QStringLiteral("13800000001"), kPhone);
    UserDefaults::standard().setString(QStringLiteral("demo1234"), kPassword);
    showLaunchScreen(QStringLiteral("zh-Hans"));
    pump();
    screenshot(QStringLiteral("shell-launch"));
    EXPECT_NE(qobject_cast<BRViewController*>(root()), nullptr);
    auto* picture = qobject_cast<ImageView*>(findByName(QStringLiteral("launchImage")));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->image().isNull()) << "the launch picture shows while the login runs";
    EXPECT_TRUE(waitUntil([] { return qobject_cast<TOTabBarController*>(root()) != nullptr; }, 15000));
}

TEST_F(StartupTest, AutomaticLoginChoosesTheShellByLanguage)
{
    ASSERT_TRUE(startServer());
    struct Case {
        const char* language;
        bool tabs;
    };
    // The choice goes by the exact language code and not by its beginning: "zh-Hans" gets the tab
    // shell but "zh-Hans-HK" gets the side shell, while "zh-Hant" and "zh-Hant-HK" both get tabs.
    // An unknown language and an unset one fall to the side shell too.
    const Case cases[] = {{"zh-Hans", true}, {"ko", true},  {"zh-Hant-HK", true}, {"zh-Hant", true}, {"ja", true},
                          {"en", false},     {"zh-Hans-HK", false}, {"", false},     {"fr", false}};
    // Neither shell makes a web view, so the web engine is not loaded by a launch.
    const QString engineBefore = WebEngine::moduleStatus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UserDefaults::standard().setString(QStringLiteral("13800000001"), kPhone);
        UserDefaults::standard().setString(QStringLiteral("demo1234"), kPassword);
        // A cookie from an earlier session must not survive the new sign-in; the check after the
        // switch expects the key to be gone and not merely changed.
        UserDefaults::standard().setString(QStringLiteral("stale"), QStringLiteral("UserCookies"));
        showLaunchScreen(QString::fromLatin1(c.language));
        // showLaunchScreen has stored an empty text under the key. Removing the key before the
        // wait below means that the sign-in's outcome is handled with no language stored at all.
        if (!*c.language)
            UserDefaults::standard().removeObjectForKey(QStringLiteral("appLanguage"));
        // Waits for any new root instead of the expected one, so a wrong shell fails at once in
        // the checks below and does not run into the time-out.
        const bool switched = waitUntil([] { return !qobject_cast<BRViewController*>(root()); }, 15000);
        ASSERT_TRUE(switched);
        settle();
        if (c.tabs) {
            EXPECT_NE(qobject_cast<TOTabBarController*>(root()), nullptr);
        } else {
            EXPECT_NE(qobject_cast<BRSideViewController*>(root()), nullptr);
        }
        EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("UserCookies")));
        // Both shells have to bring up the socket. It is closed again before the next case,
        // because a connection left open would satisfy this wait without the new shell having done
        // anything.
        EXPECT_TRUE(waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));
        TOSocketManager::sharedInstance().disconnect();
        resetScreen();
        settle();
    }
    EXPECT_EQ(WebEngine::moduleStatus(), engineBefore);
}

// Covers both a refusal by the server and a sign-in whose user record is incomplete. The language
// matters for the latter, as each shell's path has to turn back to the login page by itself. The
// remembered phone number must stay, so that the user need not type it again.
TEST_F(StartupTest, RefusedOrIncompleteLoginEndsOnTheLoginPage)
{
    ASSERT_TRUE(startServer());
    struct Case {
        const char* phone;
        const char* password;
        const char* language;
    };
    // A wrong password, an unknown user, and a user without a phone number (both shells).
    const Case cases[] = {{"13800000001", "wrong-password", "zh-Hans"},
                          {"13899999999", "demo1234", "en"},
                          {"demo05", "demo1234", "zh-Hans"},
                          {"demo05", "demo1234", "en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + " " + c.language);
        UserDefaults::standard().setString(QString::fromLatin1(c.phone), kPhone);
        UserDefaults::standard().setString(QString::fromLatin1(c.password), kPassword);
        showLaunchScreen(QString::fromLatin1(c.language));
        EXPECT_TRUE(waitUntil([] { return rootIsLoginPage(); }, 15000));
        // Looked for as soon as the login page is up, before anything could fade; after settling,
        // no toast of any other wording may be there either.
        EXPECT_EQ(findByText(QStringLiteral("用户不存在或者密码错误")), nullptr) << "no message";
        settle();
        EXPECT_TRUE(toastLabelTexts().isEmpty()) << toastLabelTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(UserDefaults::standard().stringForKey(kPhone), QString::fromLatin1(c.phone)) << "fields stay";
        TOSocketManager::sharedInstance().disconnect();
        resetScreen();
        settle();
    }
}

// A sign-in at launch that gets no usable answer ends on the login page silently, as a refusal does.
TEST_F(StartupTest, AutomaticLoginThatGetsNoUsableAnswerEndsSilentlyAndKeepsTheFields)
{
    ASSERT_TRUE(startServer());
    // A complete answer that would grant the sign-in, used for the reply that breaks off. Its
    // first 12 characters are {"code":1,"d and so already show the success code; a client that
    // looked for the code without parsing the whole body would wrongly let the user in.
    const QJsonObject granted{{"code", 1}, {"data", QJsonObject{{"token", "t"}, {"imServerUrl", "127.0.0.1"}}}};
    // The first three cases spoil the sign-in request itself. The last one lets it pass and fails
    // the step after it, so a launch that is already half signed in has to turn back as well.
    const struct {
        const char* name;
        const char* path;
        QJsonObject reply;
    } cases[] = {
        {"the server answers 500", "/chat/doLogin", {{"status", 500}, {"contentType", "text/plain"}, {"body", "busy"}}},
        {"an HTML page", "/chat/doLogin", {{"contentType", "text/html"}, {"body", "<html><body>系统维护中</body></html>"}}},
        {"closed half-way", "/chat/doLogin",
         {{"body", QString::fromUtf8(QJsonDocument(granted).toJson(QJsonDocument::Compact))}, {"cutAfter", 12}}},
        {"the ready step answers 500", "/chat/ready", {{"status", 500}, {"body", "busy"}}},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject armed = c.reply;
        armed.insert("path", QLatin1String(c.path));
        // If arming the failure did not work, the launch would sign in normally and the wait for
        // the login page would end in a misleading time-out. The test therefore stops here.
        ASSERT_FALSE(server.control(QStringLiteral("POST"), QStringLiteral("failNext"), armed).isUndefined());
        UserDefaults::standard().setString(QStringLiteral("13800000001"), kPhone);
        UserDefaults::standard().setString(QStringLiteral("demo1234"), kPassword);
        showLaunchScreen(QStringLiteral("zh-Hans"));
        ASSERT_TRUE(waitUntil([] { return rootIsLoginPage(); }, 15000));
        settle();
        EXPECT_TRUE(toastLabelTexts().isEmpty()) << toastLabelTexts().join(QLatin1Char('|')).toStdString();
        // What the user had remembered stays: the number on the login page, both fields for the next launch.
        auto* page = qobject_cast<RCDLoginViewController*>(
            qobject_cast<RCDNavigationViewController*>(root())->topViewController());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->userNameTextField()->text(), QStringLiteral("13800000001"));
        EXPECT_EQ(UserDefaults::standard().stringForKey(kPhone), QStringLiteral("13800000001"));
        EXPECT_EQ(UserDefaults::standard().stringForKey(kPassword), QStringLiteral("demo1234"));
        // Matters most when the ready step fails: the sign-in has been answered by then, yet no
        // user may be left on record, since a return to the foreground takes a stored user as the
        // sign to open the socket.
        EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("userInfo")));
        if (first)
            screenshot(QStringLiteral("shell-launch-login-failed"));
        first = false;
        clearScreenMessages();
        resetScreen();
        settle();
    }
}

// A sign-in whose answer trickles in without end does not hold the launch for good: at the
// time-out, counted from the request, the launch screen gives way to the login page, silently;
// once the server answers again, the login page signs in.
TEST_F(StartupTest, AutomaticLoginWhoseAnswerTricklesInEndsAtTheTimeOut)
{
    ASSERT_TRUE(startServer());
    server.control(QStringLiteral("POST"), QStringLiteral("failNext"),
                   {{"path", "/chat/doLogin"}, {"body", ""}, {"trickleMs", 50}, {"endless", true}});
    // The clock is taken over before the launch screen sends its request, so that the request's
    // time-out is measured on it and the test need not wait a real minute.
    ManualClock clock;
    UserDefaults::standard().setString(QStringLiteral("13800000001"), kPhone);
    UserDefaults::standard().setString(QStringLiteral("demo1234"), kPassword);
    showLaunchScreen(QStringLiteral("zh-Hans"));
    // The clock may be moved only once the server is sending its endless reply. Advancing earlier
    // could spend the time before the request has begun to count it.
    ASSERT_TRUE(waitUntil([&] { return server.endlessRepliesOpen() == 1; }, 10000));
    // One millisecond short of the 60000 allowed, the launch screen must still be waiting. The
    // pump lets about four more pieces arrive at one every 50 ms; if received data restarted the
    // count, the single millisecond added next would not end the sign-in.
    clock.advance(60000 - 1);
    pump(200);
    EXPECT_NE(qobject_cast<BRViewController*>(root()), nullptr) << "the launch screen waits for the sign-in";
    clock.advance(1);
    ASSERT_TRUE(waitUntil([] { return rootIsLoginPage(); }, 5000)) << "the sign-in never ended";
    settle();
    EXPECT_TRUE(toastLabelTexts().isEmpty()) << toastLabelTexts().join(QLatin1Char('|')).toStdString();
    // As the failure text tells, a negative count stands for a connection that is still open. The
    // time-out has to close the connection, not just stop listening to it.
    EXPECT_GE(server.endlessBytesWritten(), 0) << "the connection was kept";

    // The one trickling answer is spent: the server answers again, and the login page signs in.
    auto* page = qobject_cast<RCDLoginViewController*>(qobject_cast<RCDNavigationViewController*>(root())->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->userNameTextField()->text(), QStringLiteral("13800000001"));
    // Only the password is typed, because the login page has already taken the remembered phone
    // number.
    typeInto(page->passwordTextField(), QStringLiteral("demo1234"));
    tap(page->loginButton());
    EXPECT_TRUE(waitUntil([] { return qobject_cast<TOTabBarController*>(root()) != nullptr; }, 15000));
    clearScreenMessages();
}

// The moments notices, their badge and the feed cache outlive a new start of the same account;
// another account's sign-in takes them away.
TEST_F(StartupTest, MomentsNoticesOutliveANewStartButNotAnotherAccount)
{
    ASSERT_TRUE(startServer());
    // Signs the given account in through the launch screen and reports success only when the tab
    // shell is up and the socket is connected. The socket is part of it because the notice pushed
    // later arrives over that connection.
    auto start = [](const char* phone) {
        UserDefaults::standard().setString(QString::fromLatin1(phone), kPhone);
        UserDefaults::standard().setString(QStringLiteral("demo1234"), kPassword);
        showLaunchScreen(QStringLiteral("zh-Hans"));
        return waitUntil([] { return qobject_cast<TOTabBarController*>(root()) != nullptr; }, 15000) &&
               waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000);
    };
    // Reads the badge of the third tab. The text "no tabs" keeps a missing shell apart from an
    // empty badge, otherwise the last check for an empty badge could pass with no shell at all.
    auto discoverBadge = [] {
        auto* tabs = qobject_cast<TOTabBarController*>(root());
        return tabs ? tabs->viewControllers().at(2)->tabBarItem()->badgeValue() : QStringLiteral("no tabs");
    };
    // Ends the session the way closing the app would: the socket and the screen go, while the user
    // defaults and the feed cache stay. It is not a sign-out, and the next start depends on that
    // difference.
    auto stop = [] {
        TOSocketManager::sharedInstance().disconnect();
        resetScreen();
        settle();
    };

    ASSERT_TRUE(start("13800000001"));
    // Puts the feed that the notice refers to into the cache; both carry the feed id 9001, and the
    // author is another user than the one signed in.
    FriendFieldData::sharedInstance().addFriendFieldDataWithlist(
        {QVariantMap{{"feedId", "9001"}, {"userId", "10002"}, {"text", "周末去爬山"}}});
    // The sender's id is given as a number and the receiver's as a text, and the content is itself
    // a JSON text inside the message, so the receiver has to parse it a second time.
    const QJsonObject notice{{"messageType", "37"}, {"fromType", "1"}, {"fromId", 10002}, {"destId", "10001"},
                             {"fromName", "李博文"},
                             {"content", R"({"msg":"好看","feedmsg":"周末去爬山","feedId":"9001"})"}};
    server.control(QStringLiteral("POST"), QStringLiteral("push"), {{"userId", 10001}, {"message", notice}});
    // The push comes back through the socket, so its arrival shows first in the stored list. The
    // badge is read only after that and after the screen has settled.
    ASSERT_TRUE(waitUntil([] { return UserDefaults::standard().arrayForKey("about_me_messages").size() == 1; }, 5000));
    settle();
    EXPECT_EQ(discoverBadge(), QStringLiteral("1"));
    stop();

    // A new start signs the same account in again.
    ASSERT_TRUE(start("13800000001"));
    settle();
    EXPECT_EQ(discoverBadge(), QStringLiteral("1"));
    screenshot(QStringLiteral("shell-restart-keeps-moments-notice"));
    // Still one entry each: the restart must neither lose the notice nor store it a second time.
    EXPECT_EQ(UserDefaults::standard().arrayForKey("about_me_messages").size(), 1);
    EXPECT_EQ(UserDefaults::standard().arrayForKey("history_messages").size(), 1);
    EXPECT_EQ(FriendFieldData::sharedInstance().selectFromTableWithFeedId("9001").value("text").toString(),
              QStringLiteral("周末去爬山"));
    stop();

    // Another account must not see them.
    ASSERT_TRUE(start("13800000002"));
    settle();
    EXPECT_EQ(discoverBadge(), QString());
    // The keys must be gone altogether. An empty list or a zero count left under the new account
    // would fail this check.
    for (const char* key : {"about_me_messages", "history_messages", "BRUnReadMessageCount", "BRFieldHasNewMessage"})
        EXPECT_FALSE(UserDefaults::standard().contains(QLatin1String(key))) << key;
    EXPECT_TRUE(FriendFieldData::sharedInstance().getAllFriendFileds().isEmpty());
    stop();
}

TEST_F(StartupTest, SocketFollowsBackgroundAndForeground)
{
    ASSERT_TRUE(startServer());
    UserDefaults::standard().setString(QStringLiteral("13800000001"), kPhone);
    UserDefaults::standard().setString(QStringLiteral("demo1234"), kPassword);
    showLaunchScreen(QStringLiteral("ja"));
    ASSERT_TRUE(waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 15000));
    AppDelegate& app = AppDelegate::sharedInstance();

    // Checked without any waiting, so the socket has to be closed within the call itself. The
    // reconnect further down is given up to 10 seconds, since it needs the server's answer.
    app.applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_FALSE(TOSocketManager::sharedInstance().isConnect());

    // Both badges and the list of local notifications are filled first, because the zeros and the
    // empty list expected after the return to the foreground would prove nothing if they had been
    // so before.
    UserNotificationCenter::current().setApplicationIconBadgeNumber(4);
    UserNotificationCenter::current().scheduleLocalNotification({{QStringLiteral("alertBody"), QStringLiteral("x")}});
    PushService::sharedInstance().setBadge(6);
    int qrNotices = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("二维码"), [&](const Notification&) { ++qrNotices; });
    // Besides reconnecting, the return to the foreground has to post its notice exactly once; the
    // counter would show a second post as 2.
    app.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(qrNotices, 1);
    EXPECT_EQ(UserNotificationCenter::current().applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(UserNotificationCenter::current().scheduledLocalNotifications().isEmpty());
    EXPECT_EQ(PushService::sharedInstance().badge(), 0);
    EXPECT_TRUE(waitUntil([] { return TOSocketManager::sharedInstance().isConnect(); }, 10000));

    // Termination closes it too.
    app.applicationWillTerminate();
    EXPECT_FALSE(TOSocketManager::sharedInstance().isConnect());
}

TEST_F(StartupTest, ForegroundWithoutAUserOpensNoSocketButDoesTheRest)
{
    // The server runs although no connection is expected. Without it the socket would stay closed
    // for want of a server, and the missing user would not be what is tested.
    ASSERT_TRUE(startServer());
    UserDefaults::standard().removeObjectForKey(QStringLiteral("userInfo"));
    int qrNotices = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("二维码"), [&](const Notification&) { ++qrNotices; });
    UserNotificationCenter::current().setApplicationIconBadgeNumber(3);
    AppDelegate::sharedInstance().applicationWillEnterForeground();
    EXPECT_EQ(qrNotices, 1);
    EXPECT_EQ(UserNotificationCenter::current().applicationIconBadgeNumber(), 0);
    // That something does not happen cannot be waited for, so the test gives a wrongly started
    // connection half a second to come up.
    pump(500);
    EXPECT_FALSE(TOSocketManager::sharedInstance().isConnect());
}

TEST_F(StartupTest, NetworkWatchSetsTheSocketFlagsAndWarns)
{
    AppDelegate::installIntegrations();
    auto* screen = new ViewController;
    showInWindow(screen);
    // Starts the watch, and the settling after it lets a first status report pass before the flags
    // are set by hand. A late report could otherwise overwrite them.
    AppDelegate::sharedInstance().judgeNetStatusChange();
    settle();
    Reachability& reachability = Reachability::sharedManager();
    TOSocketManager& socket = TOSocketManager::sharedInstance();

    // Both flags are set to true so that a change would be seen. An unknown status must leave them
    // as they are and show no warning, as it says nothing about the network.
    socket.setIsConnect(true);
    socket.setIsNetworkReachable(true);
    reachability.simulateStatus(Reachability::Unknown);
    EXPECT_TRUE(socket.isConnect());
    EXPECT_TRUE(socket.isNetworkReachable());
    EXPECT_EQ(findByText(QStringLiteral("当前网络异常")), nullptr);

    reachability.simulateStatus(Reachability::NotReachable);
    EXPECT_FALSE(socket.isConnect());
    EXPECT_FALSE(socket.isNetworkReachable());
    EXPECT_TRUE(waitUntil([] { return findByText(QStringLiteral("当前网络异常")) != nullptr; }));

    // The flag is cleared before each status, so mobile data and Wi-Fi each have to set it
    // themselves. The connected flag is still false from the loss of the network and must stay so:
    // a reachable network is not yet an open socket.
    for (auto status : {Reachability::ReachableViaWWAN, Reachability::ReachableViaWiFi}) {
        socket.setIsNetworkReachable(false);
        reachability.simulateStatus(status);
        EXPECT_TRUE(socket.isNetworkReachable());
        EXPECT_FALSE(socket.isConnect()) << "the socket reconnects by itself";
    }
}

TEST_F(StartupTest, RefusedNotificationPermissionShowsTheBottomToast)
{
    // The bottom toast fades over 3 s; with animations off it would be gone at once.
    Animation::setEnabled(true);
    auto* screen = new ViewController;
    showInWindow(screen);
    UserNotificationCenter::current().setAuthorizationAnswer(false);
    AppDelegate::sharedInstance().registerPushService();
    EXPECT_TRUE(waitUntil([] { return findByText(QStringLiteral("请开启推送功能否则无法收到推送通知")) != nullptr; }));
    EXPECT_GE(UserNotificationCenter::current().remoteRegistrations(), 1) << "registration is still asked for";

    // The toast of the refusal goes with its screen. Left in place, it would be found by the check
    // for the granted case, which expects no such text.
    resetScreen();
    showInWindow(new ViewController);
    UserNotificationCenter::current().setAuthorizationAnswer(true);
    AppDelegate::sharedInstance().registerPushService();
    pump(300);
    EXPECT_EQ(findByText(QStringLiteral("请开启推送功能否则无法收到推送通知")), nullptr);
}

TEST_F(StartupTest, NotificationsGoToThePushClient)
{
    AppDelegate& app = AppDelegate::sharedInstance();
    PushService& push = PushService::sharedInstance();
    app.didRegisterForRemoteNotificationsWithDeviceToken(QByteArray("\x01\x02", 2));
    EXPECT_EQ(push.deviceToken(), QByteArray("\x01\x02", 2));
    app.didReceiveRemoteNotification({{QStringLiteral("a"), 1}});
    int fetch = -1;
    // The handler has to be called with a result, since the system waits for it after a background
    // fetch. The start value of -1 would show that it was never called.
    app.didReceiveRemoteNotification({{QStringLiteral("b"), 2}}, [&](int result) { fetch = result; });
    EXPECT_EQ(fetch, 0);
    app.didReceiveLocalNotification({{QStringLiteral("c"), 3}});
    int options = -1;
    app.willPresentNotification({{QStringLiteral("d"), 4}}, true, [&](int o) { options = o; });
    EXPECT_EQ(options, 7);
    app.willPresentNotification({{QStringLiteral("local"), 5}}, false, [&](int o) { options = o; });
    bool responded = false;
    app.didReceiveNotificationResponse({{QStringLiteral("e"), 6}}, true, [&] { responded = true; });
    EXPECT_TRUE(responded);
    // Six notifications are passed in and five reach the push client: two remote ones, one local
    // one, one presented with a push trigger and one response. The one presented with false as its
    // second argument is held back.
    EXPECT_EQ(push.receivedNotifications().size(), 5) << "a local trigger is not handed on";
}

TEST_F(StartupTest, FinishMVBuildsANewWindowWithALaunchScreen)
{
    // A count of 3 rules out the guide, and no fields are remembered, so the launch screen of the
    // new window has to end on the login page. That end shows that the decision was made afresh.
    UserDefaults::standard().setInteger(3, QStringLiteral("opentimes"));
    AppDelegate::sharedInstance().addObservers();
    // The second registration must not change the outcome: one post still has to leave one new
    // window with a launch screen that works.
    AppDelegate::sharedInstance().addObservers();
    AppDelegate::sharedInstance().ensureWindow();
    // A QPointer turns null when the window is deleted, which is how the test sees that the old
    // one is gone. A plain pointer would keep its value and could not tell.
    QPointer<Window> before = AppDelegate::sharedInstance().window();
    NotificationCenter::defaultCenter().post(QStringLiteral("FinishMV"));
    Window* after = AppDelegate::sharedInstance().window();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before.data());
    settle();
    // Checked only after settling, so the old window may be deleted later than the post that
    // replaced it. This allows for code of that window still being on the call stack at that
    // moment.
    EXPECT_FALSE(before) << "the old window goes";
    EXPECT_TRUE(rootIsLoginPage()) << "the new launch screen decided again";
}

// ---- version check

class VersionCheckTest : public StartupTest {
protected:
    // Sets what the server answers to a version check. The offer stays in force until the next
    // one, so a test can check several times against the same offer.
    void offer(const QJsonObject& resultObject)
    {
        server.control(QStringLiteral("POST"), QStringLiteral("version"), QJsonObject{{QStringLiteral("resultObject"), resultObject}});
    }
    // With an overlay expected, it waits until the overlay appears. Without one there is no event
    // to wait for, so a fixed 800 ms must be enough for the request and the answer; a slower reply
    // would go unnoticed.
    void checkAndWait(bool expectOverlay)
    {
        AppDelegate::sharedInstance().checkVersion();
        if (expectOverlay) {
            EXPECT_TRUE(waitUntil([] { return findByName(QStringLiteral("versionView")) != nullptr; }, 10000));
        } else {
            pump(800);
        }
    }
};

TEST_F(VersionCheckTest, ForcedUpdateLaterEndsTheApp)
{
    ASSERT_TRUE(startServer());
    showInWindow(new ViewController);
    // Against what the name suggests, an "isNew" of 0 is what brings up the offer and 1 means that
    // there is nothing to update. With "isForce" at 1, putting the update off ends the app with
    // status 0.
    offer({{QStringLiteral("isNew"), 0}, {QStringLiteral("isForce"), 1}, {QStringLiteral("content"), QStringLiteral("修复了一些问题")},
           {QStringLiteral("downloadAddress"), QStringLiteral("http://127.0.0.1/download")}});
    checkAndWait(true);
    EXPECT_NE(findByText(QStringLiteral("修复了一些问题")), nullptr);
    EXPECT_NE(findByText(QStringLiteral("发现新版本")), nullptr);
    screenshot(QStringLiteral("shell-version-overlay"));
    tap(findByText(QStringLiteral("稍后更新")));
    settle();
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_EQ(findByName(QStringLiteral("versionView")), nullptr);
}

TEST_F(VersionCheckTest, UpdateNowOpensTheAddressAndLaterWithoutForceStays)
{
    ASSERT_TRUE(startServer());
    showInWindow(new ViewController);
    // The flag comes as a text this time and has to work like the number. The update is forced,
    // yet choosing it only opens the address; the app ends on a refusal, not on consent.
    offer({{QStringLiteral("isNew"), QStringLiteral("0")}, {QStringLiteral("isForce"), 1},
           {QStringLiteral("downloadAddress"), QStringLiteral("http://127.0.0.1/download")}});
    checkAndWait(true);
    tap(findByText(QStringLiteral("立即更新")));
    settle();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1/download"))});
    EXPECT_TRUE(exits.isEmpty());

    // The overlay still appears for this offer, but its address is a local file and must not be
    // handed to the opener. The list therefore stays at the one address from before.
    offer({{QStringLiteral("isNew"), 0}, {QStringLiteral("isForce"), 0}, {QStringLiteral("downloadAddress"), QStringLiteral("file:///etc/passwd")}});
    checkAndWait(true);
    tap(findByText(QStringLiteral("立即更新")));
    settle();
    EXPECT_EQ(opened.size(), 1) << "only web addresses are opened";
    // The same offer is checked again and the overlay has to come back, so having answered it once
    // does not silence it.
    checkAndWait(true);
    tap(findByText(QStringLiteral("稍后更新")));
    settle();
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_EQ(findByName(QStringLiteral("versionView")), nullptr);
}

TEST_F(VersionCheckTest, NoOfferNoOverlayButTheReplyIsKept)
{
    ASSERT_TRUE(startServer());
    showInWindow(new ViewController);
    offer({{QStringLiteral("isNew"), 1}, {QStringLiteral("isForce"), 0}, {QStringLiteral("content"), QStringLiteral("v2")}});
    checkAndWait(false);
    EXPECT_EQ(findByName(QStringLiteral("versionView")), nullptr);
    // The request is looked up in the server's log, because an overlay that does not appear could
    // just as well mean that nothing was ever asked.
    EXPECT_TRUE(waitUntil([&] { return server.log().contains(QStringLiteral("\"versionNumber\":\"%1\"").arg(StringExtension::acquireBuildNumber())); }))
        << "the build number, not the marketing version " << StringExtension::acquireCurrentVersion().toStdString();
    // The reply is kept even when it offers nothing, and it is the content "v2" that shows the
    // kept object to be this one.
    EXPECT_TRUE(waitUntil([] {
        return AppDelegate::sharedInstance().resultObject().value(QStringLiteral("content")).toString() == QStringLiteral("v2");
    }));
}

TEST_F(VersionCheckTest, ReturnToTheForegroundSyncsTheClockAndChecksTheVersion)
{
    ASSERT_TRUE(startServer());
    showInWindow(new ViewController);
    // The key is removed first, so that finding it later proves a new reading of the server's
    // clock and not one left from an earlier launch.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("syncTime"));
    offer({{QStringLiteral("isNew"), 0}, {QStringLiteral("isForce"), 0}, {QStringLiteral("content"), QStringLiteral("v3")}});
    AppDelegate::sharedInstance().applicationWillEnterForeground();
    EXPECT_TRUE(waitUntil([] { return findByName(QStringLiteral("versionView")) != nullptr; }, 10000));
    EXPECT_NE(findByText(QStringLiteral("v3")), nullptr);
    EXPECT_TRUE(waitUntil([] { return UserDefaults::standard().contains(QStringLiteral("syncTime")); }, 10000))
        << "the server's clock is read again";
}

// "isNew" and "isForce" are integers given as numbers or texts: a text counts by the digits it
// starts with, as a number does by its whole part.
TEST_F(VersionCheckTest, FlagsReadAsIntegersFromNumbersOrTexts)
{
    ASSERT_TRUE(startServer());
    showInWindow(new ViewController);
    // The two inputs as the server sends them, whether the overlay must show, and whether putting
    // the update off must end the app. The last has no meaning when no overlay shows.
    struct Case {
        QJsonValue isNew;
        QJsonValue isForce;
        bool overlay;
        bool ends;
    };
    // Traced through the rule: "0.0" gives 0 and offers, "1.0" gives 1 and forces. A leading space
    // is skipped, "0.9" gives 0 and so does not force, and "2 weeks" gives 2, where anything but 0
    // forces. "later" has no digits and a null has no value, so neither forces.
    const Case cases[] = {
        {QStringLiteral("0.0"), QStringLiteral("1.0"), true, true},
        {QStringLiteral(" 0"), QStringLiteral("0.9"), true, false},
        {0.0, QStringLiteral("2 weeks"), true, true},
        {0, QStringLiteral("later"), true, false},
        {QStringLiteral("1.0"), 1, false, false},
        {QStringLiteral("-0"), QJsonValue(), true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own content text. The wait below can then tell this case's reply from
        // the one before, which is still held by the delegate.
        const QString marker = QStringLiteral("case-%1").arg(++n);
        SCOPED_TRACE(marker.toStdString());
        exits.clear();
        offer({{QStringLiteral("isNew"), c.isNew}, {QStringLiteral("isForce"), c.isForce}, {QStringLiteral("content"), marker}});
        AppDelegate::sharedInstance().checkVersion();
        // Waiting for the reply itself makes the missing overlay certain: the answer has been
        // handled by then, so no fixed delay is needed as in checkAndWait.
        ASSERT_TRUE(waitUntil([&] {
            return AppDelegate::sharedInstance().resultObject().value(QStringLiteral("content")).toString() == marker;
        }, 10000));
        settle();
        ASSERT_EQ(findByName(QStringLiteral("versionView")) != nullptr, c.overlay);
        if (!c.overlay)
            continue;
        EXPECT_NE(findByText(marker), nullptr);
        tap(findByText(QStringLiteral("稍后更新")));
        settle();
        EXPECT_EQ(exits, c.ends ? QList<int>{0} : QList<int>{});
        EXPECT_EQ(findByName(QStringLiteral("versionView")), nullptr);
    }
}

TEST_F(VersionCheckTest, MalformedRepliesAreIgnored)
{
    ASSERT_TRUE(startServer());
    showInWindow(new ViewController);
    // The bodies go wrong at different depths: no result, a result of the wrong type, an empty
    // result, a flag without digits, and no object at all. A missing "isNew" or the text "soon"
    // must not be read as 0, since 0 is the value that offers an update. This is stricter than for
    // "isForce", where a text without digits simply means no force.
    const QJsonValue bodies[] = {QJsonObject{}, QJsonObject{{QStringLiteral("resultObject"), QStringLiteral("text")}},
                                 QJsonObject{{QStringLiteral("resultObject"), QJsonObject{}}},
                                 QJsonObject{{QStringLiteral("resultObject"), QJsonObject{{QStringLiteral("isNew"), QStringLiteral("soon")}}}},
                                 QJsonValue(QStringLiteral("<html>"))};
    for (const QJsonValue& body : bodies) {
        // The raw form replaces the whole reply, status included, where offer() always wraps its
        // argument in a "resultObject".
        server.control(QStringLiteral("POST"), QStringLiteral("version"),
                       QJsonObject{{QStringLiteral("raw"), true}, {QStringLiteral("status"), 200}, {QStringLiteral("body"), body}});
        checkAndWait(false);
        EXPECT_EQ(findByName(QStringLiteral("versionView")), nullptr);
    }
    // An error status must be ignored in the same way, also when its body is a valid, empty
    // object.
    server.control(QStringLiteral("POST"), QStringLiteral("version"),
                   QJsonObject{{QStringLiteral("raw"), true}, {QStringLiteral("status"), 500}, {QStringLiteral("body"), QJsonObject{}}});
    checkAndWait(false);
    EXPECT_EQ(findByName(QStringLiteral("versionView")), nullptr);
}

}  // namespace

namespace {

// The delegate's steps that nothing calls: the language guess, the recorded addresses and the
// readable copy of a dictionary.
TEST(AppDelegateUncalledStepsTest, LanguagesSaveUrlAndLogDic)
{
    // This test does not use the launch fixture, so no SetUp prepares the defaults. It therefore
    // removes or sets each key it depends on itself.
    UserDefaults& defaults = UserDefaults::standard();
    struct Case {
        QStringList device;
        const char* expected;  // nullptr: "appLanguage" stays unset
    };
    // The region is dropped and the script is kept: "zh-Hant-TW" becomes "zh-Hant" and "en-GB"
    // becomes "en". For a language the app does not know, such as "sw-KE", nothing is stored, not
    // even a default.
    const Case cases[] = {{{"zh-Hant-TW"}, "zh-Hant"}, {{"en-GB"}, "en"}, {{"ko-KR"}, "ko"}, {{"sw-KE"}, nullptr}};
    for (const Case& c : cases) {
        // Both keys are cleared for every case. A result from the case before would hide a missing
        // one, and a value under "language" stops the guess altogether.
        defaults.removeObjectForKey("appLanguage");
        defaults.removeObjectForKey("language");
        defaults.setObject(c.device, "AppleLanguages");
        AppDelegate::languages();
        if (c.expected) {
            EXPECT_EQ(defaults.stringForKey("appLanguage"), QString::fromLatin1(c.expected)) << c.device.join(",").toStdString();
        } else {
            EXPECT_FALSE(defaults.contains("appLanguage")) << c.device.join(",").toStdString();
        }
    }
    // A language already set by the older language screen wins.
    defaults.removeObjectForKey("appLanguage");
    defaults.setObject(QStringLiteral("已经设置了语言"), "language");
    defaults.setObject(QStringList{"ja-JP"}, "AppleLanguages");
    AppDelegate::languages();
    EXPECT_FALSE(defaults.contains("appLanguage"));

    // With no address on record, the development address is stored whole, its host alone goes
    // under "UrlIP", and the message server's host under its own key. The address recorded further
    // down must survive a second call, so only an empty place is filled.
    defaults.removeObjectForKey("requrtUrl");
    AppDelegate::saveUrl();
    EXPECT_EQ(defaults.stringForKey("requrtUrl"), Config::string("server/developmentBase"));
    EXPECT_EQ(defaults.stringForKey("UrlIP"), QUrl(Config::string("server/developmentBase")).host());
    EXPECT_EQ(defaults.stringForKey("imServerUrl"), Config::string("server/imServerHost"));
    defaults.setObject(QStringLiteral("http://127.0.0.9:8080"), "requrtUrl");
    AppDelegate::saveUrl();
    EXPECT_EQ(defaults.stringForKey("requrtUrl"), QStringLiteral("http://127.0.0.9:8080")) << "a recorded choice stays";

    // An empty dictionary gives an empty one back. For a filled one, the Chinese text must come
    // through unchanged and the number must still read as 3.
    EXPECT_TRUE(AppDelegate::logDic({}).isEmpty());
    const QVariantMap dic{{"name", QStringLiteral("陈安娜")}, {"n", 3}};
    EXPECT_EQ(AppDelegate::logDic(dic).value("name").toString(), QStringLiteral("陈安娜"));
    EXPECT_EQ(AppDelegate::logDic(dic).value("n").toInt(), 3);
}

}  // namespace

/*
 * Drives the discover tab's screens in a navigation stack, signed in to a local server, and checks
 * what the user would see. The DiscoverScreens fixture leaves a root page on which the tests push
 * their screens. Most scans run end to end: a code is drawn into a picture, the picture becomes
 * the camera's source, and the page that reaches the top of the stack is the result; other tests
 * hand texts or metadata to a scanner directly. Config overrides, observers and the scan mask are
 * shared state, so camera settings are made before a scanner is pushed and hooks that refer to
 * locals are taken out again.
 */
#include "CodeImages.h"
#include "NavigationStack.h"
#include "ScreenMessages.h"
#include "ServerSuite.h"
#include "TestSupport.h"
#include "PixelCheck.h"
#include "UiDriver.h"
#include "WebPageSupport.h"

#include "app/AppLocalizedString.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/StringExtension.h"
#include "app/XRBadgeButton.h"
#include "chat/TOGroupChatViewController.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "discover/BRDiscoveryCell.h"
#include "discover/BRDiscoveryViewController.h"
#include "discover/BRMaskView.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/DrawerController.h"
#include "discover/BRNearbyViewController.h"
#include "discover/BRScanningViewController.h"
#include "discover/BRShakeViewController.h"
#include "discover/ScannedLink.h"
#include "discover/TOMyQrCodeViewController.h"
#include "discover/TOShakeFineUserView.h"
#include "discover/TOStockManger.h"
#include "discover/ZZWebViewController.h"
#include "discover/TOScanQrCodeViewController.h"
#include "app/AppWebView.h"
#include "discover/ScanSuccessJumpVC.h"
#include "discover/TOTheUrlFromQrCodeViewController.h"
#include "groups/TOGroupModel.h"
#include "groups/TOJoinInGroupViewController.h"
#include "messaging/TOMessageListModel.h"
#include "moments/BRFriendFieldViewController.h"
#include "net/NetIntegration.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/CodeReader.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/media/SystemSound.h"
#include "platform/sdk/LocationManager.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Contrast.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Motion.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"
#include "redpackets/ZZTextViewController.h"
#include "storage/BRDBManager.h"
#include "storage/ZZDataManager.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

#include <cmath>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Does nothing when network code asks for a notice or for the login page, so such a request cannot
// change the navigation stack or the screenshots under test.
class QuietIntegration final : public NetIntegration {
public:
    void hideLoading() override {}
    void showText(const QString&) override {}
    void goToLoginPage() override {}
};

// On a screenshot: over the scanner's dark mask the back arrow stands out in a light ink (read
// from the picture taken, so a code the camera finds meanwhile cannot change what is looked at).
// The status bar keeps the default style's dark ink there.
void expectLightOverTheMask(const QImage& shot)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_FALSE(shot.isNull());
    for (const QString& name : {QStringLiteral("scanBack")}) {
        QWidget* widget = testsupport::findByName(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        const QRectF area = testsupport::screenArea(widget);
        const testsupport::PixelCheck check = testsupport::checkPixels(shot, area);
        // The two limits keep a clear gap: the background has to be darker than 0.2 and the ink
        // lighter than 0.35. More than 20 differing pixels show that something is drawn there at
        // all, before its colour is judged.
        EXPECT_LT(Contrast::luminance(check.background), 0.2) << name.toStdString();
        EXPECT_GT(check.differing, 20) << name.toStdString();
        const QColor ink = testsupport::inkColor(shot, area);
        ASSERT_TRUE(ink.isValid()) << name.toStdString();
        EXPECT_GT(Contrast::luminance(ink), 0.35) << name.toStdString();
    }
}

// Gives each test a reset server, demo user 10001 signed in and the discover stack on show. The
// three pointers are borrowed from showBaseStack; the fixture deletes none of them.
class DiscoverScreens : public testsupport::ServerSuite {
protected:
    void SetUp() override
    {
        // An ASSERT inside resetServer would end only that function. The macro passes the failure
        // on, so that the set-up stops here too.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        // Has to be set before the pages are built: the language picks the shell, and the tests
        // look for the Chinese texts.
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        // In place before signIn, so that whatever the sign-in asks of the integration already
        // meets the quiet one.
        NetIntegration::install(std::make_unique<QuietIntegration>());
        LocationManager::resetAuthorization();
        const auto outcome = signIn(QStringLiteral("13800000001"));
        ASSERT_TRUE(outcome && outcome->result == 1);
        std::tie(root, navigation, window) = testsupport::showBaseStack(QStringLiteral("发现"));
    }

    void TearDown() override
    {
        testsupport::endSignedInSession();
    }

    template <class T>
    T* waitForTop(int ms = 10000)
    {
        // The lambda reads the member at each call instead of fixing its present value. Callers
        // assert the result before they use it.
        return testsupport::waitForTopOf<T>([this] { return navigation; }, ms);
    }

    // Opens the scanner on a camera that sees frame, and waits for the page the scan opens.
    BRScanningViewController* openScanner(const QImage& frame, const QString& name)
    {
        // The source has to be set before the scanner is pushed. Only the push is settled here;
        // the scanned page comes up later, so callers go on with waitForTop.
        discovertest::useCameraSource(discovertest::writeFrame(frame, name));
        auto* scanner = new BRScanningViewController;
        navigation->pushViewController(scanner, false);
        testsupport::settle();
        return scanner;
    }

    // Needed between two scans in one test: with the old page still on top, waitForTop could
    // accept it as the result of the next scan when both are of the same type.
    void backToRoot()
    {
        navigation->popToRootViewController(false);
        testsupport::settle();
    }

    BaseViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
    Window* window = nullptr;
};

TEST_F(DiscoverScreens, DiscoverRowsAndTheMomentsBadge)
{
    auto* discovery = new BRDiscoveryViewController;
    // Replaces the whole stack, so the page is the root, as it is in the tab.
    navigation->setViewControllers({discovery}, false);
    testsupport::settle();
    EXPECT_EQ(discovery->title(), QStringLiteral("发现"));
    for (const char* text : {"Brisel友圈", "摇一摇", "附近的人", "扫一扫"})
        EXPECT_TRUE(testsupport::findByText(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(discovery->navigationItem()->leftBarButtonItem());  // zh-Hans: the tab shell
    ASSERT_TRUE(discovery->badgeButton());
    EXPECT_FALSE(testsupport::isShown(discovery->badgeButton()));

    // Injected moments notices raise the count; the row follows at once.
    QString tabBadge;
    QObject observer;
    // The lambda writes to the local tabBadge, so the observer has to be removed before the test
    // returns. The QObject serves only as the key for that.
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("DiscoveryBadgeNumber"),
                                                    [&](const Notification& n) { tabBadge = n.object.toString(); });
    // 5 is shown as it is, while 150 is cut to "99+".
    for (const auto& [count, shown] : {std::pair{5, "5"}, std::pair{150, "99+"}}) {
        UserDefaults::standard().setInteger(count, QStringLiteral("BRUnReadMessageCount"));
        // The count is stored first because the notification carries no number; the page has to
        // read it from the defaults.
        NotificationCenter::defaultCenter().post(QStringLiteral("BRFieldHasNewMessageNotification"));
        testsupport::settle();
        EXPECT_TRUE(testsupport::isShown(discovery->badgeButton()));
        EXPECT_EQ(discovery->badgeButton()->badgeValue(), QString::fromUtf8(shown));
        EXPECT_TRUE(testsupport::findByText(QString::fromUtf8(shown), discovery->badgeButton())) << shown;
        // On the moments row, whichever cell the reload gave that row.
        const QRectF moments = testsupport::screenArea(discovery->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        // Only the badge's centre has to lie in the row, so a badge that juts over the cell's edge
        // still passes.
        EXPECT_TRUE(moments.contains(testsupport::screenArea(discovery->badgeButton()).center())) << shown;
    }
    testsupport::screenshot(QStringLiteral("discover_tab_badge"));

    // Opening the feed clears the row and the tab's badge.
    testsupport::tap(testsupport::findByText(QStringLiteral("Brisel友圈")));
    ASSERT_TRUE(waitForTop<BRFriendFieldViewController>());
    EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("BRUnReadMessageCount")), 0);
    // The observer above got this value, so opening the feed also announces the cleared count to
    // the tab.
    EXPECT_EQ(tabBadge, QStringLiteral("0"));
    navigation->popViewController(false);
    testsupport::settle();
    // A count of 0 hides the badge instead of showing "0".
    EXPECT_FALSE(testsupport::isShown(discovery->badgeButton()));

    // The scanner is pushed without animation.
    testsupport::tap(testsupport::findByText(QStringLiteral("扫一扫")));
    // The top page is read straight after the tap, with no wait, so a push that takes time would
    // fail here.
    EXPECT_TRUE(dynamic_cast<BRScanningViewController*>(navigation->topViewController()));
    NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(DiscoverScreens, TheMenuButtonExistsOnlyInTheDrawerShellAndTogglesTheDrawer)
{
    // Overrides the language from SetUp, and has to do so before the page is built, because the
    // menu button depends on it.
    UserDefaults::standard().setObject(QStringLiteral("en"), QStringLiteral("appLanguage"));
    auto* discovery = new BRDiscoveryViewController;
    // The page gets a navigation controller of its own inside the drawer; the fixture's stack
    // plays no part in this test.
    auto* drawer = new DrawerController(new RCDNavigationViewController(discovery), new ViewController);
    testsupport::showInWindow(drawer);
    testsupport::settle();
    BarButtonItem* menu = discovery->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(menu);
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::None);
    // Starting from a closed drawer, the first press opens the left side and the second closes it
    // again.
    for (const DrawerController::Side expected : {DrawerController::Side::Left, DrawerController::Side::None}) {
        menu->trigger();
        testsupport::settle();
        EXPECT_EQ(drawer->openSide(), expected);
    }
}

TEST_F(DiscoverScreens, ScannedCodesOpenTheirPages)
{
    // A group demo01 does not belong to.
    ASSERT_FALSE(s_server->control("POST", "state", QJsonObject{{"groups", QJsonArray{QJsonObject{
        {"id", 20009}, {"name", QStringLiteral("陌生群")}, {"createrId", 10004}, {"members", QJsonArray{10004}}}}}})
                     .isUndefined());

    // A user card opens the person page, with the navigation bar hidden on the scanner.
    BRScanningViewController* scanner = openScanner(discovertest::qrFrame(QStringLiteral("a_10002")), "a");
    // The scanner hides the bar itself, and going back to the root has to bring it back, which is
    // checked after the pop.
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ASSERT_TRUE(scanner->session());
    EXPECT_EQ(scanner->session()->sessionPreset(), CaptureSession::Preset::High);
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("二维码扫描")));
    expectLightOverTheMask(testsupport::takeScreenshot(QStringLiteral("discover_scanner")));
    auto* person = waitForTop<TODetailViewController>();
    ASSERT_TRUE(person);
    // The number after "a_" is the user id.
    EXPECT_EQ(person->userId(), 10002);
    // 15 marks a page that was opened by a scanned card. The older scanner's test uses the same
    // flag to tell a card from a bare id.
    EXPECT_EQ(person->fromSaoyisaoFlag(), 15);
    testsupport::screenshot(QStringLiteral("discover_scan_person"));
    backToRoot();
    EXPECT_FALSE(navigation->isNavigationBarHidden());

    // A group of the local store opens its chat; a foreign one the join screen.
    openScanner(discovertest::qrFrame(QStringLiteral("b_20001")), "b");
    auto* chat = waitForTop<TOGroupChatViewController>();
    ASSERT_TRUE(chat);
    // The number after "b_" is the group id. Whether the local store has that group decides
    // between the chat and the join screen.
    EXPECT_EQ(chat->destId(), 20001);
    EXPECT_EQ(chat->fromSaoyisaoFlag(), 15);
    EXPECT_EQ(chat->preSession()->sessionId, QStringLiteral("20000020001"));
    backToRoot();
    openScanner(discovertest::qrFrame(QStringLiteral("b_20009")), "b2");
    auto* join = waitForTop<TOJoinInGroupViewController>();
    ASSERT_TRUE(join);
    // The name is the one given to the server at the start of this test, so the join screen holds
    // the group as the server knows it.
    EXPECT_EQ(join->preaGroupModel()->name, QStringLiteral("陌生群"));
    backToRoot();

    // A receipt code and an EAN-13 bar code go to the text screen with the whole text: the code
    // gets its payment panel, the bar code is shown as it is.
    const QString payment = QStringLiteral("c_{\"qrcodeType\":1,\"amount\":\"12.50\",\"receiptId\":\"10002\"}");
    // The app's bars are opaque (the launch sets them so): the panel starts below the bar.
    navigation->navigationBar()->setTranslucent(false);
    openScanner(discovertest::qrFrame(payment), "c");
    auto* text = waitForTop<ZZTextViewController>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->contentStr(), payment);
    ASSERT_TRUE(text->isPaymentCode());
    EXPECT_EQ(text->title(), QStringLiteral("付款"));
    EXPECT_EQ(text->payload().value(QStringLiteral("amount")).toString(), QStringLiteral("12.50"));
    // The amount comes out of the code itself, so it is there as soon as the page is.
    EXPECT_EQ(text->panel().amountLabel->text(), QStringLiteral("¥12.50"));
    // The name is not part of the code and arrives later, so it has to be waited for.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !text->panel().nameLabel->text().isEmpty(); }, 10000));
    testsupport::screenshot(QStringLiteral("discover_scan_payment"));
    backToRoot();
    // Ends the opaque setting made for the payment panel before the next scan.
    navigation->navigationBar()->setTranslucent(true);
    // The last digit is the EAN-13 check digit: with weights 1 and 3 in turn the first twelve give
    // 6 + 27 + 0 + 3 + 2 + 9 + 4 + 15 + 6 + 21 + 8 + 27 = 128, and 2 brings that to 130. Other
    // digits need their own check digit.
    openScanner(discovertest::ean13Frame(QStringLiteral("6901234567892")), "ean");
    auto* bar = waitForTop<ZZTextViewController>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->contentStr(), QStringLiteral("6901234567892"));
    EXPECT_EQ(bar->title(), QStringLiteral("扫描结果"));
    backToRoot();

    // Every scan is in the history, newest last.
    const QStringList history = ZZDataManager::loadDataWithPath(QStringLiteral("metadataObject_string")).toStringList();
    // Five scans leave five entries, each with its prefix. The foreign group counts as well,
    // although it opened only the join screen.
    EXPECT_EQ(history, (QStringList{QStringLiteral("a_10002"), QStringLiteral("b_20001"), QStringLiteral("b_20009"),
                                    payment, QStringLiteral("6901234567892")}));
}

TEST_F(DiscoverScreens, ACardWhoseLookupFindsNothingOpensNothingAndLeavesTheCameraStopped)
{
    // Asks the server how many requests it has seen for a path. -1 stands for a reply without a
    // count, which differs from a true 0.
    const auto lookups = [](const char* path) {
        return s_server->control("GET", "requests", QJsonObject{{"path", path}}).toObject().value("count").toInt(-1);
    };
    // An unknown user, an id that is no number and an unknown group, on both scanners: each is
    // asked once, and the camera that read it stays stopped.
    const struct {
        bool older;
        const char* text;
        const char* path;
    } cases[] = {
        {false, "a_99999", "/chat/getUserById"},
        {false, "a_x1", "/chat/getUserById"},
        {false, "b_99999", "/chat/getGroupById"},
        {true, "a_99999", "/chat/getUserById"},
        {true, "99999", "/chat/getUserById"},
        {true, "b_99999", "/chat/getGroupById"},
    };
    // Counts the live scanner's cases only, as its scanning history is the one compared below.
    qsizetype history = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.older ? "older " : "") + c.text);
        // Several cases share a path, so each compares with the count just before its own scan
        // instead of with a fixed number.
        const int before = lookups(c.path);
        // A code small enough for the older scanner's window too.
        discovertest::useCameraSource(discovertest::writeFrame(discovertest::qrFrame(QString::fromUtf8(c.text), 200), "gone"));
        // The two scanners are held as plain ViewControllers here, so each branch also fetches the
        // session from its own type.
        ViewController* scanner = nullptr;
        CaptureSession* session = nullptr;
        if (c.older) {
            auto* older = new TOScanQrCodeViewController;
            scanner = older;
            navigation->pushViewController(older, false);
            testsupport::settle();
            session = older->session();
        } else {
            auto* live = new BRScanningViewController;
            scanner = live;
            navigation->pushViewController(live, false);
            testsupport::settle();
            session = live->session();
        }
        ASSERT_TRUE(session);
        // The lookup reaching the server is the sign that the camera has read the code.
        ASSERT_TRUE(testsupport::waitUntil([&] { return lookups(c.path) == before + 1; }, 8000));
        // Time for the answer and for the frames a running camera would read meanwhile.
        testsupport::pump(800);
        // The same number again after the pause: a second read of the code, still in view, would
        // have made it before + 2.
        EXPECT_EQ(lookups(c.path), before + 1);
        EXPECT_FALSE(session->isRunning());
        if (!c.older) {
            // The history grows by one with each live case, to 1, 2 and 3, so a text is kept even
            // when its lookup finds nothing.
            EXPECT_EQ(static_cast<BRScanningViewController*>(scanner)->scanningArray().size(), ++history);
        }
        EXPECT_EQ(navigation->topViewController(), scanner);
        backToRoot();
    }
}

TEST_F(DiscoverScreens, AWebAddressOpensTheTitledPage)
{
    // A small HTML page served by the devserver's raw control reply; 127.0.0.1 with a port and
    // a path is a web address by the pattern.
    const QString page = QStringLiteral("http://127.0.0.1:%1/_control/raw?contentType=text/html&body=").arg(s_server->httpPort())
                         + QString::fromLatin1(QUrl::toPercentEncoding(
                             QStringLiteral("<html><head><title>Home</title></head><body><h1>Hello</h1></body></html>")));
    // Checks the classification by itself first, so that a wrong pattern is not taken for a camera
    // that failed to read.
    ASSERT_EQ(BRScanningViewController::kindOf(page), BRScanningViewController::PayloadKind::WebPage);
    openScanner(discovertest::qrFrame(page), "web");
    auto* web = waitForTop<ZZWebViewController>();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), page);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    ASSERT_TRUE(testsupport::waitUntil([&] { return web->finishedLoads() >= 1; }, 20000));
    // Waited for apart from the load, since the title may reach the page a little later than the
    // end of loading.
    ASSERT_TRUE(testsupport::waitUntil([&] { return web->title() == QStringLiteral("Home"); }, 5000));
    EXPECT_EQ(testsupport::pageText(web->webView()).trimmed(), QStringLiteral("Hello"));
    EXPECT_TRUE(testsupport::waitForPageDrawn(web->webView()));
    testsupport::screenshot(QStringLiteral("discover_scan_web"));

    // The browser button hands the address on.
    QUrl opened;
    // The hook takes the address in place of a browser, and returning true reports it as opened.
    ScannedLink::setBrowserOpener([&](const QUrl& url) { opened = url; return true; });
    testsupport::tap(web->browserButton());
    EXPECT_EQ(opened, QUrl(page));
    // An empty function takes the hook out again; it refers to the local variable opened.
    ScannedLink::setBrowserOpener({});
}

TEST_F(DiscoverScreens, TheAlbumPictureIsScannedAndAPictureWithoutACodeSaysSo)
{
    // With no camera, the album picture is the only place a code can come from.
    discovertest::useCameraSource(QString());
    auto* scanner = new BRScanningViewController;
    navigation->pushViewController(scanner, false);
    testsupport::settle();
    // The title reads in 17 points.
    auto* title = dynamic_cast<Label*>(testsupport::findByName(QStringLiteral("scanTitle")));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font().pixelSize(), 17);

    const QString folder = ImagePickerController::libraryFolder();
    // The library folder may not exist yet, and saving a picture does not create it.
    QDir().mkpath(folder);
    const QString payment = QStringLiteral("c_{\"money\":\"3.00\",\"userId\":\"10002\"}");
    ASSERT_TRUE(discovertest::qrFrame(payment).save(QDir(folder).filePath(QStringLiteral("code.png"))));
    QImage blank(300, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(QDir(folder).filePath(QStringLiteral("blank.png"))));

    // Opens the album from the scanner, waits for the picker and chooses a file in it. It returns
    // false when no picker appears, because ASSERT cannot be used in a function that returns a
    // value; the callers assert the result instead.
    const auto pick = [&](const QString& name) {
        scanner->imgButtonBeTouched(scanner->optionsView());
        ImagePickerController* picker = nullptr;
        if (!testsupport::waitUntil([&] { return (picker = dynamic_cast<ImagePickerController*>(scanner->presentedViewController())); }))
            return false;
        testsupport::settle();
        picker->pickImageAtPath(QDir(folder).filePath(name));
        return true;
    };
    // No code: "提示" / "没有发现二维码".
    ASSERT_TRUE(pick(QStringLiteral("blank.png")));
    AlertController* alert = nullptr;
    // The picker was the presented page a moment ago, so the cast stays null until the alert has
    // taken its place.
    ASSERT_TRUE(testsupport::waitUntil([&] { return (alert = dynamic_cast<AlertController*>(scanner->presentedViewController())); }));
    EXPECT_EQ(alert->alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(alert->message(), QStringLiteral("没有发现二维码"));
    alert->choose(alert->actions().first());
    // The alert has to be gone before the next pick, which looks for a picker as the presented
    // page.
    ASSERT_TRUE(testsupport::waitUntil([&] { return scanner->presentedViewController() == nullptr; }));
    testsupport::settle();
    // A code: dispatched as a camera hit is, and kept in the history.
    ASSERT_TRUE(pick(QStringLiteral("code.png")));
    auto* text = waitForTop<ZZTextViewController>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->contentStr(), payment);
    // Only the last entry is compared, as the newest scan is added at the end.
    EXPECT_EQ(ZZDataManager::loadDataWithPath(QStringLiteral("metadataObject_string")).toStringList().last(), payment);
}

TEST_F(DiscoverScreens, WithoutACameraTheScannerSaysSo)
{
    discovertest::useCameraSource(QString());
    auto* scanner = new BRScanningViewController;
    navigation->pushViewController(scanner, false);
    testsupport::settle();
    // Without a camera there is no session at all, and the label takes its place.
    EXPECT_FALSE(scanner->session());
    ASSERT_TRUE(scanner->noCameraLabel());
    EXPECT_TRUE(testsupport::isShown(scanner->noCameraLabel()));
    EXPECT_EQ(scanner->noCameraLabel()->text(), QStringLiteral("没有摄像头！"));
    expectLightOverTheMask(testsupport::takeScreenshot(QStringLiteral("discover_scanner_no_camera")));
    // Torch and zoom do nothing harmful.
    scanner->lightButtonBeTouched(scanner->optionsView()->buttonWithTag(101));
    // There is no device to zoom, so these calls pass simply by returning.
    scanner->doubleTapZoom();
    scanner->pinchZoom(true, 3);
}

TEST_F(DiscoverScreens, ZoomStaysWithinTheCamerasRangeAndTheMaskIsShared)
{
    discovertest::useCameraSource(discovertest::writeFrame(discovertest::qrFrame(QStringLiteral("x")), "z"));
    // Less than the 5 that a double tap asks for, so that the camera's own limit is the one that
    // shows.
    Config::setOverride(QStringLiteral("camera/maxZoom"), 4);
    auto* scanner = new BRScanningViewController;
    navigation->pushViewController(scanner, false);
    testsupport::settle();
    ASSERT_TRUE(scanner->device());
    scanner->doubleTapZoom();
    EXPECT_EQ(scanner->device()->videoZoomFactor(), 4);  // 5, limited by the camera
    // Any factor other than 1 goes back to 1, and that includes the limited 4.
    scanner->doubleTapZoom();
    EXPECT_EQ(scanner->device()->videoZoomFactor(), 1);
    for (double scale : {0.2, 0.9, 1.5, 3.0, 10.0}) {
        // true begins a new gesture, so each pinch starts from the factor the one before left
        // behind. Only the limits are checked here; the exact values belong to the next test.
        scanner->pinchZoom(true, scale);
        EXPECT_GE(scanner->device()->videoZoomFactor(), 1) << scale;
        EXPECT_LE(scanner->device()->videoZoomFactor(), 4) << scale;
    }
    EXPECT_EQ(scanner->maskView(), BRMaskView::maskView());
    // Counted before the second scanner opens. Since the mask is shared, recognisers added by each
    // new scanner would pile up on it, and one tap would be handled several times.
    const int recognisers = GestureRecognizer::recognizersOf(BRMaskView::maskView()).size();
    auto* second = new BRScanningViewController;
    navigation->pushViewController(second, false);
    testsupport::settle();
    testsupport::pump(20);
    EXPECT_EQ(second->maskView(), scanner->maskView());
    EXPECT_EQ(GestureRecognizer::recognizersOf(BRMaskView::maskView()).size(), recognisers);
}

TEST_F(DiscoverScreens, PinchAndDoubleTapFollowTheZoomRules)
{
    // A camera that reaches 16: the screen's own limits (5 and 10) apply.
    QImage blank(360, 640, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // The picture holds no code, so the camera reads nothing by itself while the test delivers
    // objects by hand.
    discovertest::useCameraSource(discovertest::writeFrame(blank, "zoom16"));
    Config::setOverride(QStringLiteral("camera/maxZoom"), 16);
    auto* scanner = new BRScanningViewController;
    navigation->pushViewController(scanner, false);
    testsupport::settle();
    ASSERT_TRUE(scanner->device());
    // The device is changed only between lock and unlock. A failed lock ends just this lambda, but
    // the failure is still recorded.
    const auto zoomTo = [&](double factor) {
        ASSERT_TRUE(scanner->device()->lockForConfiguration());
        scanner->device()->setVideoZoomFactor(factor);
        scanner->device()->unlockForConfiguration();
    };

    // Double tap: exactly 1 goes to 5, any other factor back to 1.
    const struct {
        double from;
        double to;
    } taps[] = {{1, 5}, {5, 1}, {2.5, 1}, {10, 1}};
    for (const auto& t : taps) {
        zoomTo(t.from);
        scanner->doubleTapZoom();
        EXPECT_DOUBLE_EQ(scanner->device()->videoZoomFactor(), t.to) << t.from;
    }

    // Pinch from z0: z0 − 16^(1 − s) below scale 1, z0 + 16^((s − 1) / 2) from 1 on, within 1 … 10.
    const struct {
        double start;
        double scale;
        double zoom;
    } pinches[] = {{1, 1.5, 3}, {1, 3, 10}, {1, 0.5, 1}, {3, 0.75, 1}, {3, 1, 4}, {8, 2, 10}, {8, 0.9, 8 - std::pow(16, 0.1)}};
    // Traced: 1 at 1.5 gives 1 + 16^0.25 = 3; 1 at 3 gives 17, cut to 10; 1 at 0.5 gives 1 − 4 =
    // −3, raised to 1; 3 at 0.75 gives 3 − 2 = 1; 3 at 1 gives 3 + 16^0 = 4, so scale 1 already
    // adds one; 8 at 2 gives 12, cut to 10; 8 at 0.9 gives about 6.68, inside the range.
    for (const auto& p : pinches) {
        zoomTo(p.start);
        scanner->pinchZoom(true, p.scale);
        EXPECT_NEAR(scanner->device()->videoZoomFactor(), p.zoom, 1e-9) << p.start << " x" << p.scale;
    }
    // The start factor is taken when the gesture begins, not at each change.
    zoomTo(1);
    scanner->pinchZoom(true, 1.5);
    // The first call has moved the factor to 3. With the start kept at 1 this gives 1 + 16^0.5 =
    // 5; starting again from 3 it would give 7.
    scanner->pinchZoom(false, 2);
    EXPECT_NEAR(scanner->device()->videoZoomFactor(), 1 + 4, 1e-9);

    // An empty delivery still vibrates and sounds, each one, and opens nothing.
    QList<unsigned> sounds;
    // Collects the sound ids in the order played. It refers to the local list, so it is taken out
    // again further down.
    SystemSound::setObserver([&](unsigned id) { sounds << id; });
    // The length at this point is the base for both checks below: unchanged after the ignored
    // codes, one more after the real text.
    const qsizetype history = scanner->scanningArray().size();
    scanner->captureOutputDidOutputMetadataObjects({});
    scanner->captureOutputDidOutputMetadataObjects({});
    EXPECT_EQ(sounds, (QList<unsigned>{SystemSound::kVibrate, 1052, SystemSound::kVibrate, 1052}));
    // A code that is ignored and stays in view, delivered with every frame, sounds once; another
    // one sounds again.
    sounds.clear();
    // A text of one character is ignored by the scanner: it opens no page and is not kept in the
    // history.
    MetadataObject oneCharacter;
    oneCharacter.hasText = true;
    oneCharacter.stringValue = QStringLiteral("y");
    for (int frame = 0; frame < 5; ++frame)
        scanner->captureOutputDidOutputMetadataObjects({oneCharacter});
    // Five frames with the same ignored text give one vibration and one sound, not five pairs.
    EXPECT_EQ(sounds, (QList<unsigned>{SystemSound::kVibrate, 1052}));
    oneCharacter.stringValue = QStringLiteral("z");
    scanner->captureOutputDidOutputMetadataObjects({oneCharacter});
    // Two from "y" and two from "z".
    EXPECT_EQ(sounds.size(), 4);
    EXPECT_EQ(navigation->topViewController(), scanner);
    EXPECT_EQ(scanner->scanningArray().size(), history);

    // Two deliveries before the session has stopped: each sounds, only the first opens a page.
    ASSERT_TRUE(scanner->session() && scanner->session()->isRunning());
    sounds.clear();
    MetadataObject words;
    words.hasText = true;
    // A sentence with no card prefix and no address in it, so it belongs on the text screen.
    words.stringValue = QStringLiteral("扫到的一句话");
    const qsizetype screens = navigation->viewControllers().size();
    scanner->captureOutputDidOutputMetadataObjects({words});
    // Follows the first delivery directly, with no event loop run in between, as when a second
    // frame is already under way while the session is stopping.
    scanner->captureOutputDidOutputMetadataObjects({words});
    SystemSound::setObserver({});
    EXPECT_EQ(sounds, (QList<unsigned>{SystemSound::kVibrate, 1052, SystemSound::kVibrate, 1052}));
    ASSERT_TRUE(waitForTop<ZZTextViewController>());
    // One screen more than before: the second delivery pushed nothing, and the history below grew
    // by one as well.
    EXPECT_EQ(navigation->viewControllers().size(), screens + 1);
    EXPECT_EQ(scanner->scanningArray().size(), history + 1);
}

TEST_F(DiscoverScreens, MyQrCodeDecodesToTheUserCard)
{
    auto* screen = new TOMyQrCodeViewController;
    navigation->pushViewController(screen, false);
    testsupport::settle();
    testsupport::pump(50);
    EXPECT_EQ(screen->title(), QStringLiteral("我的二维码"));
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("扫一扫上面的二维码，加我好友")));
    const QImage code = screen->myCodeImage()->image();
    ASSERT_FALSE(code.isNull());
    // The picture on screen is read back by the app's own reader, so the test covers the content
    // and not only that some image is shown.
    const QList<MetadataObject> found = CodeReader::detectQRCodes(code);
    ASSERT_EQ(found.size(), 1);
    // The same "a_" card that the scanners open as a person page.
    EXPECT_EQ(found.first().stringValue, QStringLiteral("a_") + StringExtension::acquireUserId());
    EXPECT_EQ(found.first().stringValue.toUtf8().size(), 7);  // "a_" and five digits
    ASSERT_TRUE(screen->avatarView());
    testsupport::screenshot(QStringLiteral("discover_my_qr_code"));
}

TEST_F(DiscoverScreens, TheUserStatusCheckUsesThePartnerKeyAndHandsOnEveryReply)
{
    std::optional<std::pair<int, QVariant>> outcome;
    // Clears the last outcome before asking, so that an earlier reply cannot pass for the new one.
    // The optional tells "no reply yet" apart from a reply whose result is 0.
    const auto check = [&] {
        outcome.reset();
        TOStockManger::checkUserStatusKTMNACU_userStatusCompleted([&](int r, const QVariant& d) { outcome = {r, d}; });
        return testsupport::waitUntil([&] { return outcome.has_value(); });
    };
    ASSERT_TRUE(check());
    EXPECT_EQ(outcome->first, 1);
    EXPECT_EQ(outcome->second.toMap().value("data").toMap().value("userId").toString(), QStringLiteral("10001"));

    // A key the server does not know: its refusal (code 0) is still a reply, handed on whole.
    Config::setOverride(QStringLiteral("exchange/partnerKey"), QString(32, QLatin1Char('f')));
    ASSERT_TRUE(check());
    // The result says only that a reply came, while the reply's own code says what the server
    // thinks of it. A refusal is therefore 1 here with code 0 inside.
    EXPECT_EQ(outcome->first, 1);
    EXPECT_EQ(outcome->second.toMap().value("code").toInt(), 0);

    // Each case arms the server's next answer to the lookup's path, makes the check once and
    // compares what is handed on.
    const struct {
        QJsonObject reply;
        int result;
        const char* first;  // the reply's "code" (empty for the list), or the failure's kind
    } cases[] = {
        {{{"contentType", "application/json"}, {"body", QJsonObject{{"code", "7"}, {"info", "busy"}}}}, 1, "7"},
        {{{"contentType", "application/json"}, {"body", "[1, 2]"}}, 1, ""},
        {{{"status", 502}, {"body", "bad gateway"}}, -1, "502"},
        // The connection closes without an answer: the request is not sent again.
        {{{"drop", true}}, -1, "drop"},
    };
    for (const auto& c : cases) {
        QJsonObject armed = c.reply;
        armed.insert(QStringLiteral("path"), QStringLiteral("/geo/findNearby"));
        // Asserted because a reply that was not armed would leave the case testing an ordinary
        // answer.
        ASSERT_FALSE(s_server->control("POST", "failNext", armed).isUndefined());
        ASSERT_TRUE(check()) << c.first;
        EXPECT_EQ(outcome->first, c.result) << c.first;
        // An empty first marks the list reply, which has no "code" to look up.
        if (c.result == 1 && *c.first) {
            EXPECT_EQ(outcome->second.toMap().value("code").toString(), QString::fromLatin1(c.first));
        } else if (c.result == 1) {
            // A JSON array at the top is handed on as a list of its two numbers and not forced
            // into a map.
            EXPECT_EQ(outcome->second.toList().size(), 2);
        } else {
            // In the failure cases first is not compared; it only names the case in the messages.
            // What counts is a map with "error" as its single key and some text in it.
            const QVariantMap failure = outcome->second.toMap();
            EXPECT_EQ(failure.keys(), QStringList{QStringLiteral("error")});
            EXPECT_FALSE(failure.value("error").toString().isEmpty());
        }
    }
    // A count of 0 leaves nothing armed for this path after the last case.
    s_server->control("POST", "failNext", QJsonObject{{"path", "/geo/findNearby"}, {"count", 0}});
}

// The three result pages: the web page titled by its document (" " for an untitled one), the
// plain page that keeps "扫描结果", and the SG result page whose bar code wins over an address.
TEST_F(DiscoverScreens, ScanResultPagesTitleAndShowWhatWasRead)
{
    // The HTML travels inside the query string, so it is percent-encoded; a bare & or # in it
    // would cut the body short.
    const auto page = [&](const QString& html) {
        return QStringLiteral("http://127.0.0.1:%1/_control/raw?contentType=text/html&body=").arg(s_server->httpPort())
               + QString::fromLatin1(QUrl::toPercentEncoding(html));
    };
    const struct {
        const char* html;
        const char* title;
    } titled[] = {{"<html><head><title>Home</title></head><body>a</body></html>", "Home"},
                  {"<html><head></head><body>b</body></html>", " "}};
    for (const auto& c : titled) {
        SCOPED_TRACE(c.title);
        auto* web = new ZZWebViewController;
        web->setUrl(page(QString::fromUtf8(c.html)));
        navigation->pushViewController(web, false);
        testsupport::settle();
        // Empty before the load and " " after an untitled one, so the wait below can tell a
        // finished page without a title from one that is still loading.
        EXPECT_TRUE(web->title().isEmpty()) << "no title before the first load";
        ASSERT_TRUE(testsupport::waitUntil([&] { return web->finishedLoads() >= 1; }, 20000));
        ASSERT_TRUE(testsupport::waitUntil([&] { return web->title() == QString::fromUtf8(c.title); }, 5000));
        backToRoot();
    }

    auto* plain = new TOTheUrlFromQrCodeViewController;
    plain->setUrlString(page(QStringLiteral("<html><head><title>Other</title></head><body>plain</body></html>")));
    navigation->pushViewController(plain, false);
    testsupport::settle();
    EXPECT_EQ(plain->title(), QStringLiteral("扫描结果"));
    ASSERT_TRUE(plain->webView());
    // Waits for the document's text, so that its title "Other" had the chance to come in before
    // the page's title is checked again.
    EXPECT_TRUE(testsupport::waitUntil([&] { return testsupport::pageText(plain->webView(), 2000).trimmed() == QStringLiteral("plain"); },
                                       20000));
    EXPECT_EQ(plain->title(), QStringLiteral("扫描结果")) << "the page's title does not replace it";
    backToRoot();

    // Given both an address and a bar code, the page has to choose. The null web view below shows
    // that the address was not even tried.
    auto* both = new ScanSuccessJumpVC;
    both->setJump_URL(page(QStringLiteral("<html><body>web</body></html>")));
    both->setJump_bar_code(QStringLiteral("6901234567892"));
    navigation->pushViewController(both, false);
    testsupport::settle();
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("您扫描的条形码结果如下： ")));
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("6901234567892")));
    EXPECT_FALSE(both->webView()) << "the bar code wins: nothing is loaded";
    backToRoot();
}

// The three pages load a plain request: a server that sends nothing is waited for as long as a
// plain request waits (a minute on the UI clock), not the in-app pages' 20 s.
TEST_F(DiscoverScreens, ScanResultPagesLoadAPlainRequest)
{
    // The server holds its answer back for 60 s of real time. The test moves its own clock
    // instead, so the load times out long before "late" could arrive.
    const QString stalled = QStringLiteral("http://127.0.0.1:%1/_control/raw?contentType=text/html&delayMs=60000&body=late")
                                .arg(s_server->httpPort());
    // Created before the pages, so that their load timeouts are measured on this clock from the
    // start.
    ManualClock clock;
    // The three page classes take their address through different setters, so each opener hides
    // that and returns just the web view.
    const std::function<AppWebView*()> pages[] = {
        [&] {
            auto* web = new ZZWebViewController;
            web->setUrl(stalled);
            navigation->pushViewController(web, false);
            testsupport::settle();
            return web->webView();
        },
        [&] {
            auto* plain = new TOTheUrlFromQrCodeViewController;
            plain->setUrlString(stalled);
            navigation->pushViewController(plain, false);
            testsupport::settle();
            return plain->webView();
        },
        [&] {
            auto* jump = new ScanSuccessJumpVC;
            jump->setJump_URL(stalled);
            navigation->pushViewController(jump, false);
            testsupport::settle();
            return jump->webView();
        },
    };
    int index = 0;
    for (const auto& open : pages) {
        SCOPED_TRACE(index++);
        AppWebView* view = open();
        ASSERT_TRUE(view);
        // Attached before the wait for loading, so that a load that ends too early is recorded
        // too.
        QSignalSpy ended(view, &AppWebView::loadFinished);
        ASSERT_TRUE(testsupport::waitUntil([&] { return view->isLoading(); }, 20000));
        // Moves to the shorter limit of the in-app pages. The pump then gives a wrongly chosen
        // timeout time to end the load, which the next check would notice.
        clock.advance(AppWebView::kPageTimeoutMs);
        testsupport::pump(300);
        EXPECT_TRUE(ended.isEmpty());
        // Adds only the rest, so the two steps together come to exactly kDefaultTimeoutMs.
        clock.advance(AppWebView::kDefaultTimeoutMs - AppWebView::kPageTimeoutMs);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !ended.isEmpty(); }, 20000));
        // The signal's first argument is false: the load ended by failing, not by receiving the
        // page.
        EXPECT_FALSE(ended.first().first().toBool());
        backToRoot();
    }
}

// The older scanner's dispatch, text by text: a card or a bare id opens the person page (only
// the card marks the scan), a group card the group, web addresses their two pages, and the
// login code nothing.
TEST_F(DiscoverScreens, TheOlderScannerDispatchesEachKindOfText)
{
    // No camera is needed, as the texts are handed to the dispatch directly.
    discovertest::useCameraSource(QString());
    const struct {
        const char* text;
        // Tells whether the page on top is the right type and carries the right data.
        std::function<bool(ViewController*)> opened;
    } cases[] = {
        {"a_10002", [](ViewController* top) {
             auto* person = dynamic_cast<TODetailViewController*>(top);
             return person && person->userId() == 10002 && person->fromSaoyisaoFlag() == 15;
         }},
        {"10002", [](ViewController* top) {
             auto* person = dynamic_cast<TODetailViewController*>(top);
             // The same person as with the card, but a bare id must not be marked as a scan.
             return person && person->userId() == 10002 && person->fromSaoyisaoFlag() != 15;
         }},
        {"b_20001", [](ViewController* top) {
             auto* chat = dynamic_cast<TOGroupChatViewController*>(top);
             return chat && chat->destId() == 20001;
         }},
        {"https://example.com/p?x=1", [](ViewController* top) {
             auto* web = dynamic_cast<ZZWebViewController*>(top);
             return web && web->url() == QStringLiteral("https://example.com/p?x=1");
         }},
        {"ftp://example.com/x", [](ViewController* top) {
             auto* web = dynamic_cast<ZZWebViewController*>(top);
             return web && web->url() == QStringLiteral("ftp://example.com/x");
         }},
        {"127.0.0.1:9/p", [](ViewController* top) {
             auto* web = dynamic_cast<ZZWebViewController*>(top);
             return web && web->url() == QStringLiteral("http://127.0.0.1:9/p");
         }},
        {"http://example.com/a,b", [](ViewController* top) {
             // The comma sends this one to the link page, although the http address above went to
             // the web page.
             auto* link = dynamic_cast<TOTheUrlFromQrCodeViewController*>(top);
             return link && link->urlString() == QStringLiteral("http://example.com/a,b");
         }},
        {"file:///etc/hostname?http", [](ViewController* top) {
             // The link page: only an http(s) address loads in it.
             auto* link = dynamic_cast<TOTheUrlFromQrCodeViewController*>(top);
             return link && link->urlString() == QStringLiteral("file:///etc/hostname?http") && link->webView()
                    && link->webView()->url().scheme() != QLatin1String("file");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto* scanner = new TOScanQrCodeViewController;
        navigation->pushViewController(scanner, false);
        testsupport::settle();
        // An alert that the scanner shows on opening has to be closed first, or it would stay in
        // front of the page under test.
        if (auto* alert = dynamic_cast<AlertController*>(scanner->presentedViewController())) {
            alert->choose(alert->actions().first());
            testsupport::settle();
        }
        scanner->ScanResultHandelWithString(QString::fromUtf8(c.text));
        ViewController* top = nullptr;
        // Cards need an answer from the server first, and a push takes time to finish, so both a
        // new top page and the end of the transition are waited for.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            top = navigation->topViewController();
            return top != scanner && !navigation->isTransitioning();
        }, 10000));
        // If the wait ran out, top is still the scanner, whose cast gives null, so the case fails
        // here as well.
        EXPECT_TRUE(c.opened(top));
        backToRoot();
    }
    // The login code opens nothing.
    auto* scanner = new TOScanQrCodeViewController;
    navigation->pushViewController(scanner, false);
    testsupport::settle();
    scanner->ScanResultHandelWithString(QStringLiteral("{\"type\":\"4\",\"t\":\"abc\"}"));
    // Nothing is expected to happen, so there is nothing to wait for; the pause gives a wrong page
    // time to appear.
    testsupport::pump(300);
    EXPECT_EQ(navigation->topViewController(), scanner);
    backToRoot();
}

// The shared mask's defaults: a 0.8-wide window (300 on the 375-wide screen) in the middle of
// the screen below the bar, four dimming views black at 0.4 around it, a 2 s sweep once it
// starts, and one sweep however often it is started.
TEST(ScanMask, DefaultsFillInTheUnsetValues)
{
    // The mask is one shared object, so the test reads its defaults first and puts back what it
    // changes afterwards.
    BRMaskView* mask = BRMaskView::maskView();
    ASSERT_EQ(BRMaskView::maskView(), mask);
    EXPECT_DOUBLE_EQ(mask->scanSize(), 0.8 * 375);
    EXPECT_EQ(mask->allAroundColor(), QColor(Qt::black));
    EXPECT_DOUBLE_EQ(mask->allAroundAlpha(), 0.4);
    // The height left below the 64-point bar is 667 − 64 = 603, so t = (603 − 300) / 2 = 151.5.
    // Across, (375 − 300) / 2 = 37.5.
    const double t = (667 - 64 - 300) / 2.0;
    EXPECT_EQ(mask->scanRect(), QRectF(37.5, t, 300, 300));
    // Top, bottom, left and right. The lower one starts at 603 − 151.5 = 451.5, which is t + 300,
    // so the four meet the window's edges without overlapping; an overlap would look darker than
    // the rest.
    const QRectF dims[] = {QRectF(0, 0, 375, t), QRectF(0, 667 - 64 - t, 375, t), QRectF(0, t, 37.5, 300),
                           QRectF(375 - 37.5, t, 37.5, 300)};
    const QList<QWidget*> views = mask->dimmingViews();
    ASSERT_EQ(views.size(), 4);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(views.at(i));
        EXPECT_EQ(Geometry::frame(views.at(i)), dims[i]) << i;
        const QColor shade = views.at(i)->palette().color(QPalette::Window);
        // rgb() leaves the alpha out, so the colour and the opacity are checked apart.
        EXPECT_EQ(shade.rgb(), QColor(Qt::black).rgb()) << i;
        // The alpha is stored in whole steps, so 0.4 does not come back exactly.
        EXPECT_NEAR(shade.alphaF(), 0.4, 0.01) << i;
    }
    // The switch is global, so its value is kept and put back after the sweep has been checked.
    const bool animations = Animation::enabled();
    Animation::setEnabled(true);
    // 0 counts as unset, and starting the sweep replaces it with 2.
    mask->setLineDuration(0);
    mask->repetitionAnimation();
    EXPECT_DOUBLE_EQ(mask->lineDuration(), 2);
    mask->repetitionAnimation();
    EXPECT_TRUE(mask->isLineAnimating());
    // One stop has to end the sweep although it was started twice; a second sweep left running
    // would show in the next check.
    mask->stopAnimation();
    EXPECT_FALSE(mask->isLineAnimating());
    Animation::setEnabled(animations);
    // Starts the sweep once more under the restored setting, since the shared mask outlives this
    // test.
    mask->repetitionAnimation();
}

}  // namespace

TEST(DiscoveryCell, WhitePanelWithIconAndTitleOnAClearRow)
{
    // Without a table view there is no queue to take a cell from and nothing that would own it, so
    // the test deletes the cell at the end.
    BRDiscoveryCell* cell = BRDiscoveryCell::cellWithTableView(nullptr);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("BRDiscoveryCell"));
    cell->setIcon(QStringLiteral("discovery_shake"));
    cell->setTitle(QStringLiteral("摇一摇"));
    Geometry::setFrame(cell, QRectF(0, 0, 375, 60));
    // Called by hand, because no table lays this cell out.
    cell->layoutSubviews();
    EXPECT_EQ(cell->selectionStyle(), TableViewCellSelectionStyle::None);
    EXPECT_EQ(cell->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
    // The row itself is fully transparent and only the panel is white, so the strip below the
    // panel shows what lies behind.
    EXPECT_EQ(Geometry::backgroundColor(cell).alpha(), 0);
    EXPECT_EQ(Geometry::backgroundColor(cell->panel()), QColor(Qt::white));
    // 58 of the row's 60 points; the other 2 form the gap between rows.
    EXPECT_EQ(Geometry::frame(cell->panel()).height(), 58);
    // Centred in the panel's height: (58 − 40) / 2 = 9.
    EXPECT_EQ(Geometry::frame(cell->iconView()), QRectF(20, 9, 40, 40));
    // The name has to resolve to a picture that exists; a wrong one would leave the view empty
    // without any error.
    EXPECT_FALSE(cell->iconView()->image().isNull());
    EXPECT_EQ(cell->titleLabel()->text(), QStringLiteral("摇一摇"));
    EXPECT_EQ(cell->titleLabel()->font().pixelSize(), 16);
    // Starts 10 points after the icon, 20 + 40 + 10 = 70, and takes the panel's full height.
    EXPECT_EQ(Geometry::frame(cell->titleLabel()), QRectF(70, 0, 200, 58));
    delete cell;
}

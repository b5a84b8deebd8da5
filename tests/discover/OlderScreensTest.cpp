/*
 * Puts the older scanner, alert and shake screens on a navigation stack and checks what they show,
 * what they store and which screen they lead to, while two table tests call static functions with
 * no screen at all. Input comes from picture files standing in for the camera, from library
 * pictures and from simulated shakes and positions. These sources, like the configuration
 * overrides, are shared settings, so each is set before the push or the action that depends on it.
 * After a push, pop or dismissal the event loop has to settle, or wait for a condition, before the
 * stack is examined.
 */
#include "CodeImages.h"
#include "DevServer.h"
#include "NavigationStack.h"
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"
#include "WebPageSupport.h"

#include "app/AppLocalizedString.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "discover/BRMaskView.h"
#include "discover/SGAlertView.h"
#include "discover/SGScanningQRCodeVC.h"
#include "discover/ScanSuccessJumpVC.h"
#include "discover/TOScanQrCodeViewController.h"
#include "discover/TOYaoYiYaoViewController.h"
#include "discover/ZZWebViewController.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/LocationManager.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Motion.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Label.h"

#include <QDir>
#include <QUrl>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using Older = TOScanQrCodeViewController::OlderKind;

// Several rows fit more than one rule, so the table fixes the order of the rules as well as their
// patterns. "a_1/login/qrcode" holds both the user marker and the login path and has to come out
// as UserCard, while the path without a marker gives Nothing.
TEST(OlderScanner, ReadsTextsByItsOwnRules)
{
    const struct {
        const char* text;
        Older kind;
    } cases[] = {
        {"{\"type\":\"4\",\"t\":\"abc\"}", Older::Nothing},
        {"https://example.com/p?x=1", Older::WebPage},
        {"https://example.com/a_10002", Older::WebPage},   // a web address ends the dispatch
        {"ftp://example.com/x", Older::WebPage},
        {"192.168.1.20:8080/p", Older::WebPage},
        {"a_10002", Older::UserCard},
        {"xa_10002", Older::UserCard},                      // a marker anywhere in the text
        {"a_10002x", Older::UserCard},
        {"b_20001", Older::GroupCard},
        {"b_20001\n", Older::GroupCard},
        {"yyb_1", Older::GroupCard},
        {"a_ and b_", Older::UserCard},                     // "a_" is asked first
        {"10002", Older::UserId},
        {"10002; drop", Older::UserId},                     // the whole text is the id
        {"10002\n", Older::UserId},
        {"", Older::UserId},
        {"see /login/qrcode?t=1", Older::Nothing},
        {"a_1/login/qrcode", Older::UserCard},
        {"http://example.com/a,b", Older::LinkPage},        // with "http", no web pattern
        {"http stuff", Older::LinkPage},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the streamed text tells which row
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(TOScanQrCodeViewController::kindOf(QString::fromUtf8(c.text)), c.kind) << c.text;
    // Its web-address test is the live scanner's pattern.
    for (const char* web : {"https://example.com/p?x=1", "ftp://example.com/x", "http://127.0.0.1:9/older"})
        EXPECT_TRUE(TOScanQrCodeViewController::getUrlLink(QString::fromUtf8(web))) << web;
    // The table above sorts these four as UserCard, UserId, LinkPage and Nothing, so a pattern
    // that grew too wide would fail both here and there.
    for (const char* other : {"a_10002", "10002", "http://example.com/a,b", "see /login/qrcode?t=1"})
        EXPECT_FALSE(TOScanQrCodeViewController::getUrlLink(QString::fromUtf8(other))) << other;
}

// GoogleTest builds a new fixture object for each test, so every test gets its own stack. The
// class has no TearDown: camera source, overrides and bar appearance are not put back here.
class OlderScreens : public testing::Test {
protected:
    // The language is stored before the stack is built, because the tests compare and look up
    // screen texts as Chinese literals.
    void SetUp() override
    {
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        std::tie(root, navigation, std::ignore) = testsupport::showBaseStack(QStringLiteral("发现"));
    }
    // Both pointers are borrowed from the stack and are not deleted here. The root is what the top
    // of the stack is compared with after a return.
    BaseViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
};

// Four stages share one stack: access refused, no camera, a working camera, and a picture from the
// library. The first two pop back to the root, so that the next scanner starts with nothing
// presented and no older scanner beneath it.
TEST_F(OlderScreens, OlderScannerWithAndWithoutACamera)
{
    // A camera the user refused, or one the device restricts: the settings hint, no camera.
    discovertest::useCameraSource(discovertest::writeFrame(discovertest::qrFrame(QStringLiteral("bad")), "older-refused"));
    // A readable camera picture is already in place, so a missing session in this loop can only
    // come from the authorization status.
    for (const char* status : {"denied", "restricted"}) {
        SCOPED_TRACE(status);
        Config::setOverride(QStringLiteral("camera/authorization"), QString::fromLatin1(status));
        auto* refused = new TOScanQrCodeViewController;
        navigation->pushViewController(refused, false);
        testsupport::settle();
        // The cast gives null both when nothing is presented and when it is some other screen, so
        // the ASSERT has to come before the alert is used.
        auto* hint = dynamic_cast<AlertController*>(refused->presentedViewController());
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->alertTitle(), QStringLiteral("提示"));
        EXPECT_EQ(hint->message(), QStringLiteral("请在iPhone的“设置”-“隐私”-“相机”功能中，找到“Brisel”打开相机访问权限"));
        ASSERT_EQ(hint->actions().size(), 1);
        EXPECT_TRUE(testsupport::findByText(hint->message()));
        EXPECT_FALSE(refused->session());
        // Both statuses have to show the same hint, so one picture is enough.
        if (QLatin1String(status) == QLatin1String("denied"))
            testsupport::screenshot(QStringLiteral("discover_older_scanner_camera_refused"));
        hint->choose(hint->actions().first());
        testsupport::settle();
        navigation->popToRootViewController(false);
        testsupport::settle();
    }
    // The loop leaves the status at "restricted". Without this line the next scanner would show
    // the settings hint instead of the alert about the missing camera.
    Config::setOverride(QStringLiteral("camera/authorization"), QStringLiteral("authorized"));

    discovertest::useCameraSource(QString());
    auto* none = new TOScanQrCodeViewController;
    navigation->pushViewController(none, false);
    testsupport::settle();
    auto* alert = dynamic_cast<AlertController*>(none->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), QStringLiteral("没有摄像头！"));
    testsupport::screenshot(QStringLiteral("discover_older_scanner_no_camera"));
    alert->choose(alert->actions().first());
    testsupport::settle();
    navigation->popToRootViewController(false);
    testsupport::settle();

    // A web address read by the camera opens the web page; the torch caption flips.
    discovertest::useCameraSource(discovertest::writeFrame(discovertest::qrFrame(QStringLiteral("bad")), "older"));
    // The frame holds a readable code whose text leads nowhere, which keeps the session running
    // and the scanner on top for the checks that follow.
    auto* scanner = new TOScanQrCodeViewController;
    navigation->pushViewController(scanner, false);
    testsupport::settle();
    ASSERT_TRUE(scanner->session());
    EXPECT_TRUE(scanner->session()->isRunning());
    // Its own navigation item: no title and an empty-titled left item.
    EXPECT_TRUE(scanner->title().isEmpty());
    ASSERT_TRUE(scanner->navigationItem()->leftBarButtonItem());
    EXPECT_TRUE(scanner->navigationItem()->leftBarButtonItem()->title().isEmpty());
    // The caption names what the next press will do: 开灯 (light on) while the torch is off, and 关灯
    // (light off) after one press.
    EXPECT_EQ(scanner->lightLable()->text(), QStringLiteral("开灯"));
    scanner->clickToOpenLight();
    EXPECT_EQ(scanner->lightLable()->text(), QStringLiteral("关灯"));
    // The window's four corner pictures and its moving line are drawn.
    ASSERT_EQ(scanner->cornerViews().size(), 4);
    // The corners are handled as plain widgets here, so the static_cast relies on each of them
    // really being an ImageView.
    for (QWidget* corner : scanner->cornerViews()) {
        EXPECT_TRUE(testsupport::isShown(corner)) << corner->objectName().toStdString();
        EXPECT_FALSE(static_cast<ImageView*>(corner)->image().isNull()) << corner->objectName().toStdString();
    }
    ASSERT_TRUE(scanner->scanNetImageView());
    EXPECT_FALSE(static_cast<ImageView*>(scanner->scanNetImageView())->image().isNull());
    EXPECT_TRUE(scanner->isLineAnimating());
    // The hint above the window: white, 15 points.
    auto* hint = qobject_cast<Label*>(testsupport::findByText(AppLocalizedString(QStringLiteral("将取景框对准二维码即可自动扫描"))));
    ASSERT_TRUE(hint);
    EXPECT_TRUE(testsupport::isShown(hint));
    EXPECT_EQ(hint->font().pixelSize(), 15);
    testsupport::screenshot(QStringLiteral("discover_older_scanner"));
    // "bad" opens nothing; the screen stays.
    testsupport::pump(400);
    // Nothing signals that a code was ignored, so the loop is pumped for a fixed time first and
    // the top screen is compared afterwards.
    EXPECT_EQ(navigation->topViewController(), scanner);

    // The line runs on the view's clock, 1.5 s a sweep; suspended it stands, started it runs on.
    {
        // Time moves only by advance() here, which makes exact comparisons possible. The clock is
        // confined to this block because the later steps wait for real events.
        ManualClock clock;
        QWidget* line = scanner->scanNetImageView();
        TOScanQrCodeViewController::suspended(line);
        const double paused = TOScanQrCodeViewController::layerTime(line);
        // advance() moves the clock by 60 ms, and pump(0) then lets whatever has become due run.
        // The suspended line must ignore both.
        clock.advance(60);
        testsupport::pump(0);
        EXPECT_EQ(TOScanQrCodeViewController::layerTime(line), paused);
        EXPECT_FALSE(scanner->isLineAnimating());
        TOScanQrCodeViewController::start(line);
        // Starting resumes from the stored moment. The 60 ms that passed during the pause must not
        // be added, or the line would jump.
        EXPECT_NEAR(TOScanQrCodeViewController::layerTime(line), paused, 1e-6);
        clock.advance(60);
        testsupport::pump(0);
        EXPECT_GT(TOScanQrCodeViewController::layerTime(line), paused);
        // The clock counts in milliseconds and the layer in seconds, so advancing by 60 gives
        // paused + 0.06.
        EXPECT_NEAR(TOScanQrCodeViewController::layerTime(line), paused + 0.06, 1e-6);
        EXPECT_LT(scanner->lineOffset(), 230);
    }

    // The info alert: its title, message and one "确定".
    scanner->showInfoWithMessage(QStringLiteral("二维码已过期"), QStringLiteral("提示"));
    // In the call above the message is the first argument and the title the second.
    AlertController* info = nullptr;
    // The assignment inside the condition keeps the alert that ended the wait, so it need not be
    // looked up again.
    ASSERT_TRUE(testsupport::waitUntil([&] { return (info = dynamic_cast<AlertController*>(scanner->presentedViewController())); }));
    EXPECT_EQ(info->alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(info->message(), QStringLiteral("二维码已过期"));
    ASSERT_EQ(info->actions().size(), 1);
    info->choose(info->actions().first());
    // The picker is later looked for in the same presented slot, so the alert has to be gone
    // first.
    ASSERT_TRUE(testsupport::waitUntil([&] { return scanner->presentedViewController() == nullptr; }));
    testsupport::settle();

    // "相册": the library picker over a stopped camera; its picture's code is read. The code is the
    // address of a small page of the local server.
    testsupport::DevServer server;
    // The server has to be running before the address is built, since its port becomes part of the
    // text.
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    // Encoding keeps the markup in one query value: "<title>" becomes "%3Ctitle%3E". The port is
    // filled in before that part is appended, because arg() would otherwise take sequences such as
    // "%3" for placeholders.
    const QString address = QStringLiteral("http://127.0.0.1:%1/_control/raw?contentType=text/html&body=").arg(server.httpPort())
                            + QString::fromLatin1(QUrl::toPercentEncoding(
                                QStringLiteral("<title>Older</title><h1>Found by the older scanner</h1>")));
    const QString folder = ImagePickerController::libraryFolder();
    // Saving an image does not create missing folders, so the folder is made first; mkpath also
    // succeeds if it already exists.
    QDir().mkpath(folder);
    ASSERT_TRUE(discovertest::qrFrame(address).save(QDir(folder).filePath(QStringLiteral("older-code.png"))));
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("相册")));
    scanner->clickToPhoto();
    ImagePickerController* picker = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (picker = dynamic_cast<ImagePickerController*>(scanner->presentedViewController())); }));
    EXPECT_FALSE(scanner->session()->isRunning());
    testsupport::settle();
    picker->pickImageAtPath(QDir(folder).filePath(QStringLiteral("older-code.png")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<ZZWebViewController*>(navigation->topViewController()) != nullptr; }));
    auto* web = static_cast<ZZWebViewController*>(navigation->topViewController());
    // The address is compared in its encoded form, so it must come through the QR picture and the
    // decoding unchanged.
    EXPECT_EQ(web->url(), address);
    // Leaving the scanner brings its bar back for the web page, titled by the page once loaded.
    testsupport::settle();
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    ASSERT_TRUE(testsupport::waitUntil([&] { return web->title() == QStringLiteral("Older"); }, 20000));
    EXPECT_TRUE(testsupport::pageText(web->webView()).contains(QStringLiteral("Found by the older scanner")));
    EXPECT_TRUE(testsupport::waitForPageDrawn(web->webView()));
    testsupport::settle();
    testsupport::screenshot(QStringLiteral("discover_older_scanner_web_page"));
}

// Four scanners are pushed in turn: one sees a bar code, one a plain picture, and two have no
// camera and are given album pictures directly.
TEST_F(OlderScreens, SgScannerOpensTheResultPageForACameraHitAndTheAlbumOnce)
{
    // The last digit is the EAN-13 check digit. The digits in odd places add up to 26 and those in
    // even places to 34; 26 + 3 * 34 = 128, and 2 completes 130. Another last digit would not make
    // a valid code.
    discovertest::useCameraSource(discovertest::writeFrame(discovertest::ean13Frame(QStringLiteral("6901234567892")), "sg"));
    auto* sg = new SGScanningQRCodeVC;
    navigation->pushViewController(sg, false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<ScanSuccessJumpVC*>(navigation->topViewController()); }));
    testsupport::settle();
    auto* page = static_cast<ScanSuccessJumpVC*>(navigation->topViewController());
    // A bar code from the camera arrives in jump_bar_code, whereas the album pictures below fill
    // jump_URL.
    EXPECT_EQ(page->jump_bar_code(), QStringLiteral("6901234567892"));
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("6901234567892")));
    testsupport::screenshot(QStringLiteral("discover_sg_result"));
    testsupport::tap(testsupport::findByText(QStringLiteral("返回")));
    testsupport::settle();
    // One tap on 返回 (back) passes over the scanner beneath the result page and ends at the root.
    // The plain pop used further down returns to the scanner instead.
    EXPECT_EQ(navigation->topViewController(), root);

    // With the camera's picture: it fills the frame's window.
    QImage view(750, 1334, QImage::Format_RGB32);
    // A single colour contains no code, so the scanner stays on top, and the colour is easy to
    // recognise in the drawn window.
    view.fill(QColor(40, 140, 90));
    discovertest::useCameraSource(discovertest::writeFrame(view, "sg-view"));
    auto* seeing = new SGScanningQRCodeVC;
    navigation->pushViewController(seeing, false);
    testsupport::settle();
    ASSERT_TRUE(seeing->session());
    EXPECT_FALSE(seeing->noCameraLabel());
    // The scan window is given in the scanning view's own coordinates and is converted to those of
    // the key window before its pixels are examined.
    const QRectF window = Geometry::convertRect(seeing->scanningView()->scanWindow(), seeing->scanningView(),
                                                Window::keyWindow());
    // The inset of 10 on each side keeps the frame's border out of the sample. Green may read 129
    // to 151 and red 29 to 51. The check is repeated because the first camera picture can arrive
    // after the screen has settled.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        const QColor seen = testsupport::checkPixels(window.adjusted(10, 10, -10, -10)).background;
        return std::abs(seen.green() - 140) < 12 && std::abs(seen.red() - 40) < 12;
    }, 5000));
    testsupport::screenshot(QStringLiteral("discover_sg_scanner_camera"));
    navigation->popViewController(false);
    testsupport::settle();

    // This scanner is constructed while the previous camera picture is still set, yet must end up
    // without a session, so the source counts when the screen is pushed and not when it is
    // constructed.
    auto* again = new SGScanningQRCodeVC;
    discovertest::useCameraSource(QString());
    navigation->pushViewController(again, false);
    testsupport::settle();
    EXPECT_FALSE(again->session());  // no camera: no failure
    // The scanning frame draws its window and runs its line until the screen goes; the
    // window says there is no camera.
    ASSERT_TRUE(again->scanningView());
    EXPECT_TRUE(again->scanningView()->isAnimating());
    EXPECT_GT(again->scanningView()->scanWindow().width(), 200);
    ASSERT_TRUE(again->noCameraLabel());
    EXPECT_EQ(again->noCameraLabel()->text(), QStringLiteral("没有摄像头！"));
    EXPECT_TRUE(testsupport::standsOut(again->noCameraLabel()));
    testsupport::screenshot(QStringLiteral("discover_sg_scanner"));
    // The scan sound is a resource file that plays.
    EXPECT_FALSE(SGScanningQRCodeVC::playableSoundFile(QStringLiteral("sound.caf")).isEmpty());
    EXPECT_TRUE(again->playSoundEffect(QStringLiteral("sound.caf")));
    // The result tells a sound that plays from a name that gives none; a path leading out of its
    // folder has to give false.
    EXPECT_FALSE(again->playSoundEffect(QStringLiteral("../tavrendo.conf")));
    // The album road: the picker, then the picture's first code opens the page.
    again->rightBarButtonItenAction();
    ImagePickerController* sgPicker = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (sgPicker = dynamic_cast<ImagePickerController*>(again->presentedViewController())); }));
    // Cancelling only has to take the picker away. The pictures below go straight to the method
    // that reads them.
    sgPicker->cancel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return again->presentedViewController() == nullptr; }));
    const QImage picture = discovertest::qrFrame(QStringLiteral("https://example.com/x"));
    again->scanQRCodeFromPhotosInTheAlbum(picture);
    testsupport::settle();
    auto* web = dynamic_cast<ScanSuccessJumpVC*>(navigation->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->jump_URL(), QStringLiteral("https://example.com/x"));
    navigation->popViewController(false);
    testsupport::settle();
    // The same picture on the same scanner must not open a second page. The limit belongs to the
    // scanner object, as the new one below opens a page again.
    again->scanQRCodeFromPhotosInTheAlbum(picture);
    testsupport::settle();
    EXPECT_EQ(navigation->topViewController(), again);
    navigation->popViewController(false);
    testsupport::settle();

    // An album code that is no web address is the page's address all the same; the page loads
    // nothing for it and shows no bar-code lines.
    auto* other = new SGScanningQRCodeVC;
    navigation->pushViewController(other, false);
    testsupport::settle();
    other->scanQRCodeFromPhotosInTheAlbum(discovertest::qrFrame(QStringLiteral("file:///etc/hostname")));
    testsupport::settle();
    auto* blank = dynamic_cast<ScanSuccessJumpVC*>(navigation->topViewController());
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->jump_URL(), QStringLiteral("file:///etc/hostname"));
    EXPECT_TRUE(blank->jump_bar_code().isEmpty());
    EXPECT_FALSE(testsupport::findByText(QStringLiteral("file:///etc/hostname")));
}

// Kind 0 has only the sure button and does not report its tap to the delegate; kind 1 adds a
// cancel button and does report it.
TEST_F(OlderScreens, SgAlertKinds)
{
    // Joining QObject and the delegate interface lets one object be passed for two arguments of
    // the factory call.
    struct Sure : QObject, SGAlertViewDelegate {
        int sure = 0;
        void didSelectedSureButtonClick() override { ++sure; }
    } delegate;
    for (unsigned kind : {0u, 1u}) {
        auto* alert = SGAlertView::alertViewWithTitle(QStringLiteral("清除扫描记录"), &delegate, &delegate,
                                                      QStringLiteral("确定要清除全部扫描记录吗？"), kind);
        // Animation is switched on only around show(), so that the pop can be observed.
        // isAnimating() has to be asked before finishAll(), which brings the panel to rest for the
        // size checks.
        Animation::setEnabled(true);
        alert->show();
        alert->show();  // shown once
        // The panel pops (1, 1.1, 1 over 0.15 s); its buttons read in 16 points.
        EXPECT_TRUE(Animation::isAnimating(alert->bgView()));
        Animation::finishAll();
        Animation::setEnabled(false);
        EXPECT_EQ(alert->sureButton()->titleLabel()->font().pixelSize(), 16);
        EXPECT_EQ(Geometry::cornerRadius(alert->bgView()), 7);
        testsupport::settle();
        // Counting the alerts on screen shows that the second show() added none.
        EXPECT_EQ(testsupport::findAllByType<SGAlertView>().size(), 1);
        EXPECT_EQ(alert->cancelButton() != nullptr, kind == 1);
        if (kind == 1)
            testsupport::screenshot(QStringLiteral("discover_sg_alert"));
        // The tap takes the alert off the screen, so its pointer is not used after this.
        testsupport::tap(alert->sureButton());
        testsupport::settle();
        testsupport::pump(50);
        EXPECT_EQ(testsupport::findAllByType<SGAlertView>().size(), 0);
        // The counter lives across both rounds, and the kind happens to equal the expected total:
        // the tap in round 0 leaves it at 0, the one in round 1 makes it 1.
        EXPECT_EQ(delegate.sure, int(kind));
    }
}

// One swing from -a to a and back takes 0.2 s, so five of them fill one second.
TEST(OlderShake, WobbleTurnsAboutItsCentreFiveTimes)
{
    // 1 / (2 * pi) is about 0.1592.
    const double a = TOYaoYiYaoViewController::kWobbleAngle;
    EXPECT_NEAR(a, 1 / (2 * M_PI), 1e-15);
    // The angle runs straight between the extremes: halfway to the first peak, at 0.05, it is 0.
    // 0.9 is four swings of 0.2 plus 0.1 and so gives a again. At 1.0 a sixth swing would begin at
    // -a, but the wobble is over and the angle is 0.
    const struct {
        double at;
        double angle;
    } cases[] = {{0, -a}, {0.05, 0}, {0.1, a}, {0.15, 0}, {0.2, -a}, {0.3, a}, {0.9, a}, {1.0, 0}, {1.5, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(TOYaoYiYaoViewController::wobbleAngleAt(c.at), c.angle, 1e-9) << c.at;
}

TEST_F(OlderScreens, OlderShakeSkipsShakesWhileARequestIsOutAndWaitsForTheFix)
{
    LocationManager::resetAuthorization();
    // The delay keeps the position outstanding while both shakes are made, so it has to be set
    // before the screen can ask for one.
    Config::setOverride(QStringLiteral("location/delayMs"), 300);
    LocationManager::setSimulatedPosition(31.2, 121.4);
    auto* yao = new TOYaoYiYaoViewController;
    navigation->pushViewController(yao, false);
    testsupport::settle();
    EXPECT_EQ(yao->title(), QStringLiteral("摇一摇"));
    // Coming into view it moves every bar's back titles 60 up, out of sight.
    EXPECT_EQ(NavigationBar::appearance().backButtonTitlePositionAdjustment, QPointF(0, -60));
    // The appearance is shared by all bars, so it is put back to zero here; otherwise later
    // screens would lose their back titles too.
    NavigationBar::appearance().backButtonTitlePositionAdjustment = QPointF();
    testsupport::screenshot(QStringLiteral("discover_older_shake"));
    ASSERT_TRUE(Motion::shake());
    // The flag is raised at the shake itself and covers the wait for the position as well as the
    // request, which is why it is set while nothing has been sent.
    EXPECT_TRUE(yao->isRequst());
    EXPECT_EQ(yao->requestsSent(), 0);  // no fix yet: the request waits
    // shake() returns true although this shake is skipped, so its result does not say that a
    // request was started.
    ASSERT_TRUE(Motion::shake());       // skipped while the request is out
    ASSERT_TRUE(testsupport::waitUntil([&] { return yao->requestsSent() == 1; }));
    // No server here: the request fails and the flag clears.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !yao->isRequst(); }, 15000));
    // Still one after the flag has cleared: the skipped shake was dropped and not kept for later.
    EXPECT_EQ(yao->requestsSent(), 1);
    ASSERT_TRUE(yao->hud());
    // The search is limited to the hud. A failed request shows the text for finding nobody who
    // shook at the same time.
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("没有找到同一时间摇一摇的人"), yao->hud()));
}

}  // namespace

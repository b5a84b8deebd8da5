#include "CodeImages.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "discover/BRMaskView.h"
#include "discover/SGAlertView.h"
#include "discover/SGScanningQRCodeVC.h"
#include "discover/ScanSuccessJumpVC.h"
#include "discover/TOScanQrCodeViewController.h"
#include "discover/TOYaoYiYaoViewController.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/LocationManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Motion.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/AlertController.h"

#include <gtest/gtest.h>

namespace {

using Older = TOScanQrCodeViewController::OlderKind;

TEST(OlderScanner, ReadsTextsByItsOwnRules)
{
    const struct {
        const char* text;
        Older kind;
    } cases[] = {
        {"{\"type\":\"4\",\"t\":\"abc\"}", Older::Nothing},
        {"https://example.com/p?x=1", Older::WebPage},
        {"https://example.com/a_10002", Older::WebPage},   // a web address ends the dispatch
        {"ftp://example.com/x", Older::Nothing},
        {"a_10002", Older::UserCard},
        {"xa_10002", Older::Nothing},                       // markers count only at the start
        {"b_20001", Older::GroupCard},
        {"10002", Older::UserId},
        {"10002; drop", Older::Nothing},
        {"see /login/qrcode?t=1", Older::Nothing},
        {"http://example.com/a,b", Older::LinkPage},        // with "http", no web pattern
        {"http stuff", Older::Nothing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOScanQrCodeViewController::kindOf(QString::fromUtf8(c.text)), c.kind) << c.text;
}

class OlderScreens : public testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        root = new BaseViewController;
        root->setTitle(QStringLiteral("root"));
        navigation = new RCDNavigationViewController(root);
        testsupport::showInWindow(navigation);
        testsupport::settle();
    }
    BaseViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
};

TEST_F(OlderScreens, OlderScannerWithAndWithoutACamera)
{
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
    auto* scanner = new TOScanQrCodeViewController;
    navigation->pushViewController(scanner, false);
    testsupport::settle();
    ASSERT_TRUE(scanner->session());
    EXPECT_TRUE(scanner->session()->isRunning());
    EXPECT_EQ(scanner->lightLable()->text(), QStringLiteral("开灯"));
    scanner->clickToOpenLight();
    EXPECT_EQ(scanner->lightLable()->text(), QStringLiteral("关灯"));
    testsupport::screenshot(QStringLiteral("discover_older_scanner"));
    // "bad" opens nothing; the screen stays.
    testsupport::pump(400);
    EXPECT_EQ(navigation->topViewController(), scanner);
}

TEST_F(OlderScreens, SgScannerOpensTheResultPageForACameraHitAndTheAlbumOnce)
{
    discovertest::useCameraSource(discovertest::writeFrame(discovertest::ean13Frame(QStringLiteral("6901234567892")), "sg"));
    auto* sg = new SGScanningQRCodeVC;
    navigation->pushViewController(sg, false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return dynamic_cast<ScanSuccessJumpVC*>(navigation->topViewController()); }));
    testsupport::settle();
    auto* page = static_cast<ScanSuccessJumpVC*>(navigation->topViewController());
    EXPECT_EQ(page->jump_bar_code(), QStringLiteral("6901234567892"));
    EXPECT_TRUE(testsupport::findByText(QStringLiteral("6901234567892")));
    testsupport::screenshot(QStringLiteral("discover_sg_result"));
    testsupport::tap(testsupport::findByText(QStringLiteral("返回")));
    testsupport::settle();
    EXPECT_EQ(navigation->topViewController(), root);

    auto* again = new SGScanningQRCodeVC;
    discovertest::useCameraSource(QString());
    navigation->pushViewController(again, false);
    testsupport::settle();
    EXPECT_FALSE(again->session());  // no camera: no failure
    const QImage picture = discovertest::qrFrame(QStringLiteral("https://example.com/x"));
    again->scanQRCodeFromPhotosInTheAlbum(picture);
    testsupport::settle();
    auto* web = dynamic_cast<ScanSuccessJumpVC*>(navigation->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->jump_URL(), QStringLiteral("https://example.com/x"));
    navigation->popViewController(false);
    testsupport::settle();
    again->scanQRCodeFromPhotosInTheAlbum(picture);
    testsupport::settle();
    EXPECT_EQ(navigation->topViewController(), again);
}

TEST_F(OlderScreens, SgAlertKinds)
{
    struct Sure : QObject, SGAlertViewDelegate {
        int sure = 0;
        void didSelectedSureButtonClick() override { ++sure; }
    } delegate;
    for (unsigned kind : {0u, 1u}) {
        auto* alert = SGAlertView::alertViewWithTitle(QStringLiteral("标题"), &delegate, &delegate,
                                                      QStringLiteral("一段说明文字"), kind);
        alert->show();
        alert->show();  // shown once
        testsupport::settle();
        EXPECT_EQ(testsupport::findAllByType<SGAlertView>().size(), 1);
        EXPECT_EQ(alert->cancelButton() != nullptr, kind == 1);
        if (kind == 1)
            testsupport::screenshot(QStringLiteral("discover_sg_alert"));
        testsupport::tap(alert->sureButton());
        testsupport::settle();
        testsupport::pump(50);
        EXPECT_EQ(testsupport::findAllByType<SGAlertView>().size(), 0);
        EXPECT_EQ(delegate.sure, int(kind));
    }
}

TEST_F(OlderScreens, OlderShakeSkipsShakesWhileARequestIsOutAndWaitsForTheFix)
{
    LocationManager::resetAuthorization();
    Config::setOverride(QStringLiteral("location/delayMs"), 300);
    LocationManager::setSimulatedPosition(31.2, 121.4);
    auto* yao = new TOYaoYiYaoViewController;
    navigation->pushViewController(yao, false);
    testsupport::settle();
    EXPECT_EQ(yao->title(), QStringLiteral("摇一摇"));
    testsupport::screenshot(QStringLiteral("discover_older_shake"));
    ASSERT_TRUE(Motion::shake());
    EXPECT_TRUE(yao->isRequst());
    EXPECT_EQ(yao->requestsSent(), 0);  // no fix yet: the request waits
    ASSERT_TRUE(Motion::shake());       // skipped while the request is out
    ASSERT_TRUE(testsupport::waitUntil([&] { return yao->requestsSent() == 1; }));
    // No server here: the request fails and the flag clears.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !yao->isRequst(); }, 15000));
    EXPECT_EQ(yao->requestsSent(), 1);
}

}  // namespace

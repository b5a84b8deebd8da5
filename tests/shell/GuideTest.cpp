// The six-page operating guide and the screen that hosts it.
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/GuideVC.h"
#include "app/TOGuideViewController.h"
#include "app/TOTabBarController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TEST(GuideVCTest, NearestPageAndTapToAdvance)
{
    AppDelegate::installIntegrations();
    auto* host = new ViewController;
    showInWindow(host);
    auto* guide = new GuideVC;
    guide->showGuideViewWith(host);
    ScrollView* scroll = guide->pageScroll();
    const double w = Geometry::bounds(scroll).width();
    EXPECT_EQ(scroll->contentSize().width(), 6 * w);
    const std::pair<double, int> offsets[] = {{0, 0}, {0.49, 0}, {0.5, 1}, {1.2, 1}, {4.6, 5}, {5, 5}};
    for (const auto& [pages, page] : offsets) {
        scroll->setContentOffset(QPointF(w * pages, 0));
        EXPECT_EQ(guide->pageControl()->currentPage(), page) << pages;
    }
    scroll->setContentOffset(QPointF(0, 0));
    guide->SingleTap();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x(), w);
    scroll->setContentOffset(QPointF(5 * w, 0));
    guide->SingleTap();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x(), 5 * w) << "never past the last page";
    screenshot(QStringLiteral("shell-guidevc-last"));
}

TEST(GuideVCTest, ShowingOverTheWindowIsRemembered)
{
    AppDelegate::installIntegrations();
    EXPECT_FALSE(GuideVC::everLaunched());
    auto* guide = new GuideVC;
    guide->showGuideView();
    EXPECT_TRUE(GuideVC::everLaunched());
    EXPECT_EQ(guide->parentWidget(), AppDelegate::sharedInstance().window());
    QPointer<GuideVC> gone(guide);
    guide->dismissGuideView();
    settle();
    EXPECT_FALSE(gone);
}

TEST(TOGuideViewControllerTest, StartShowsTheTabShellUnderAnOverlayThatATapRemoves)
{
    AppDelegate::installIntegrations();
    Window* window = AppDelegate::sharedInstance().ensureWindow();
    auto* screen = new TOGuideViewController;
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    settle();
    ASSERT_NE(screen->guide(), nullptr);
    ScrollView* scroll = screen->guide()->pageScroll();
    scroll->setContentOffset(QPointF(5 * Geometry::bounds(scroll).width(), 0));
    settle();
    tap(screen->guide()->startBtn());
    settle();
    EXPECT_NE(qobject_cast<TOTabBarController*>(window->rootViewController()), nullptr);
    QWidget* overlay = findByName(QStringLiteral("guideOverlay"));
    ASSERT_NE(overlay, nullptr);
    tap(findByName(QStringLiteral("guideOverlayButton")));
    settle();
    EXPECT_EQ(findByName(QStringLiteral("guideOverlay")), nullptr);
}

}  // namespace

// The six-page operating guide and the screen that hosts it.
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/GuideVC.h"
#include "app/TOGuideViewController.h"
#include "app/TOSplashScreenViewControllerMV.h"
#include "MediaProbe.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "app/TOTabBarController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Checks the operating guide's paging, its display over the window and in its host screen, and
// then the first-launch movie. The guide tests set the scroll offset directly in place of a drag
// and read back the page or offset. The movie tests have AppDelegate make the splash the window's
// root, then wait on decoded frames and on a count of "FinishMV" posts. Two tests first expect a
// launch mark to be unset, so they rely on starting without one.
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
    // Offsets in page widths with the page expected for each: the nearest page wins and a half
    // goes up, so 0.49 stays on 0, 0.5 gives 1 and 4.6 gives 5.
    const std::pair<double, int> offsets[] = {{0, 0}, {0.49, 0}, {0.5, 1}, {1.2, 1}, {4.6, 5}, {5, 5}};
    for (const auto& [pages, page] : offsets) {
        scroll->setContentOffset(QPointF(w * pages, 0));
        EXPECT_EQ(guide->pageControl()->currentPage(), page) << pages;
    }
    scroll->setContentOffset(QPointF(0, 0));
    guide->SingleTap();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x(), w);
    // Pages count from 0, so 5 * w is the sixth and last; one more step would reach 6 * w, the
    // very end of the content.
    scroll->setContentOffset(QPointF(5 * w, 0));
    guide->SingleTap();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x(), 5 * w) << "never past the last page";
    screenshot(QStringLiteral("shell-guidevc-last"));
}

TEST(GuideVCTest, ShowingOverTheWindowIsRemembered)
{
    AppDelegate::installIntegrations();
    // Has to be read before showing: showGuideView itself sets the mark, without waiting for the
    // guide to be dismissed.
    EXPECT_FALSE(GuideVC::everLaunched());
    auto* guide = new GuideVC;
    guide->showGuideView();
    EXPECT_TRUE(GuideVC::everLaunched());
    EXPECT_EQ(guide->parentWidget(), AppDelegate::sharedInstance().window());
    QPointer<GuideVC> gone(guide);
    guide->dismissGuideView();
    settle();
    // A null QPointer is expected here: dismissing destroys the guide, it does not merely hide it.
    EXPECT_FALSE(gone);
}

TEST(TOGuideViewControllerTest, StartShowsTheTabShellUnderAnOverlayThatATapRemoves)
{
    AppDelegate::installIntegrations();
    // Uses the delegate's own window, whose root screen is checked after the tap on the start
    // button.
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
    // The tab shell has replaced screen as the root, so the test does not use screen or its guide
    // from here on.
    EXPECT_NE(qobject_cast<TOTabBarController*>(window->rootViewController()), nullptr);
    QWidget* overlay = findByName(QStringLiteral("guideOverlay"));
    ASSERT_NE(overlay, nullptr);
    tap(findByName(QStringLiteral("guideOverlayButton")));
    settle();
    EXPECT_EQ(findByName(QStringLiteral("guideOverlay")), nullptr);
}

}  // namespace

namespace {

// The first-launch movie: plays the bundled video under "跳过"; its end or the skip button
// records "kIsNoFirstRuns" and posts "FinishMV".
class SplashMovieTest : public testing::Test {
protected:
    void SetUp() override
    {
        AppDelegate::installIntegrations();
        // Counts the posts instead of setting a flag, so that a second "FinishMV" can be noticed.
        NotificationCenter::defaultCenter().addObserver(&m_owner, QStringLiteral("FinishMV"),
                                                        [this](const Notification&) { ++m_finished; });
    }

    TOSplashScreenViewControllerMV* showSplash()
    {
        AppDelegate::sharedInstance().setSplashScreenMV();
        Window* window = AppDelegate::sharedInstance().window();
        EXPECT_NE(window, nullptr);
        // EXPECT_NE records a failure but lets the helper run on, so a null window must not be
        // dereferenced. Callers check the returned pointer with ASSERT_NE for the same reason.
        auto* splash = window ? dynamic_cast<TOSplashScreenViewControllerMV*>(window->rootViewController()) : nullptr;
        EXPECT_NE(splash, nullptr);
        settle();
        return splash;
    }

    QObject m_owner;
    int m_finished = 0;
};

TEST_F(SplashMovieTest, PlaysTheMovieUnderTheSkipButtonWhichFinishes)
{
    ASSERT_FALSE(TOSplashScreenViewControllerMV::moviePath().isEmpty());
    TOSplashScreenViewControllerMV* splash = showSplash();
    ASSERT_NE(splash, nullptr);
    // The movie pauses and stops there; the button stays for a person to read.
    splash->pause();
    // Even when paused, at least one frame must be decoded, or the movie view would have no
    // picture to grab below.
    ASSERT_TRUE(waitUntil([&] { return splash->decodedFrames() > 0; }, 15000));
    EXPECT_FALSE(splash->isPlaying());
    QWidget* skipText = findByText(QString::fromUtf8("跳过"));
    ASSERT_NE(skipText, nullptr);
    EXPECT_TRUE(isShown(skipText));
    Button* skip = splash->skipButton();
    ASSERT_NE(skip, nullptr);
    // The text may belong to the button itself or to a label inside it; both are accepted.
    EXPECT_TRUE(skipText == skip || skip->isAncestorOf(skipText));
    // In the 375 by 667 window this puts the button at 315, 587, which leaves 14 to its right and
    // 54 below it.
    EXPECT_EQ(Geometry::frame(skip), QRectF(375 - 60, 667 - 80, 46, 26));
    // The movie fills the window.
    EXPECT_EQ(Geometry::frame(splash->movieView()), QRectF(0, 0, 375, 667));
    EXPECT_TRUE(testsupport::hasPicture(splash->movieView()->grab().toImage()));
    screenshot(QStringLiteral("shell_splash_movie"));
    splash->play();
    EXPECT_TRUE(splash->isPlaying());

    // Neither showing nor playing the movie may set the mark; it has to come from the skip that
    // follows.
    EXPECT_FALSE(UserDefaults::standard().boolForKey("kIsNoFirstRuns"));
    tap(skip);
    EXPECT_TRUE(waitUntil([&] { return m_finished == 1; }));
    EXPECT_TRUE(UserDefaults::standard().boolForKey("kIsNoFirstRuns"));
}

TEST_F(SplashMovieTest, TheMovieEndingFinishesOnce)
{
    // A QPointer, because the splash may be destroyed while the wait below is still polling it.
    QPointer<TOSplashScreenViewControllerMV> splash = showSplash();
    ASSERT_NE(splash, nullptr);
    int frames = 0;
    ASSERT_TRUE(waitUntil([&] {
        // Saves the count at each poll while the splash exists, so the last value is still at hand
        // after it has gone.
        if (splash)
            frames = splash->decodedFrames();
        return m_finished > 0;
    }, 15000));
    EXPECT_GT(frames, 1);
    EXPECT_TRUE(UserDefaults::standard().boolForKey("kIsNoFirstRuns"));
    // Leaves time for a second post to arrive; the count must still be 1 afterwards.
    pump(300);
    EXPECT_EQ(m_finished, 1);
}

}  // namespace

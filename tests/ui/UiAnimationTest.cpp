/*
 * Checks how animated changes to a view's frame, alpha and transform behave with animations
 * switched off and on. A change made inside an animate block sets the model value, read through
 * Geometry, at once, while the widget's own geometry follows over time. Most timed tests step a
 * ManualClock so that they can look at exact moments; the others let real time pass with pump()
 * and settle(). The on/off switch is shared state, so a test that turns it on relies on TearDown
 * to turn it off again.
 */
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The view is a child of parent, which is a plain member, so Qt deletes the view together with it.
class UiAnimation : public testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(375, 667);
        view = new View(QRectF(0, 0, 100, 100), &parent);
    }
    // Runs even when an ASSERT leaves the test early, so animations don't stay on for the next
    // test.
    void TearDown() override { Animation::setEnabled(false); }
    QWidget parent;
    View* view = nullptr;
};

}  // namespace

TEST_F(UiAnimation, OffEverythingAppliesAtOnceAndCompletesBeforeReturning)
{
    ASSERT_FALSE(Animation::enabled());  // the test main turns them off
    // An optional keeps apart a completion that was not called and one that was called with false.
    std::optional<bool> finished;
    // With animations off, neither the 300 of duration nor the final 100 of delay may hold
    // anything back.
    Animation::animate(300, [&] {
        Geometry::setFrame(view, QRectF(10, 20, 50, 60));
        Geometry::setAlpha(view, 0.5);
        Geometry::setTransform(view, QTransform::fromScale(2, 2));
    }, [&](bool done) { finished = done; }, 100);
    // Has to be an ASSERT, because reading an empty optional in the next line would be undefined.
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(*finished);
    EXPECT_EQ(view->geometry(), QRect(10, 20, 50, 60));
    EXPECT_DOUBLE_EQ(Geometry::alpha(view), 0.5);
    EXPECT_EQ(Geometry::transform(view), QTransform::fromScale(2, 2));
    EXPECT_EQ(Animation::runningCount(), 0);

    bool ran = false;
    Animation::animateKeyframes(500, {{0, 0.5, [&] { Geometry::setAlpha(view, 0.2); }},
                                      {0.5, 0.5, [&] { Geometry::setAlpha(view, 0.9); }}},
                                [&](bool) { ran = true; });
    EXPECT_TRUE(ran);
    // Both keyframes apply in order, so the second value, 0.9, is the one that stays.
    EXPECT_DOUBLE_EQ(Geometry::alpha(view), 0.9);
}

TEST_F(UiAnimation, OnTheModelValueIsTheTargetAtOnceAndTheViewFollows)
{
    // Created before the animation starts, so the animation's whole run is timed by advance().
    ManualClock clock;
    Animation::setEnabled(true);
    int completions = 0;
    bool finishedFlag = false;
    Animation::animate(150, [&] { Geometry::setFrame(view, QRectF(100, 200, 100, 100)); },
                       [&](bool finished) {
                           ++completions;
                           finishedFlag = finished;
                       });
    EXPECT_EQ(Geometry::frame(view), QRectF(100, 200, 100, 100));
    // The widget hasn't moved yet, although the model value above is already the target.
    EXPECT_EQ(view->geometry(), QRect(0, 0, 100, 100));
    EXPECT_EQ(completions, 0);
    // 80 of 150 ms have passed, so x must lie strictly between 0 and 100. The exact value depends
    // on the easing and is not checked.
    clock.advance(80);
    EXPECT_GT(view->geometry().x(), 0);
    EXPECT_LT(view->geometry().x(), 100);
    EXPECT_EQ(completions, 0);
    clock.advance(80);  // past 150 ms, at the next frame
    EXPECT_EQ(Animation::runningCount(), 0);
    EXPECT_EQ(view->geometry(), QRect(100, 200, 100, 100));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finishedFlag);
}

TEST_F(UiAnimation, DelaySpringAndTakeOver)
{
    ManualClock clock;
    Animation::setEnabled(true);
    // The delay is 150 ms and the fade 100 ms. At 140 ms nothing has started; at 140 + 130 = 270
    // ms it is past its end at 250 ms.
    Animation::animate(100, [&] { Geometry::setAlpha(view, 0.0); }, {}, 150);
    clock.advance(140);
    EXPECT_DOUBLE_EQ(Geometry::alpha(view), 0.0);  // the model value
    EXPECT_EQ(view->graphicsEffect(), nullptr);    // the view itself has not started to fade
    clock.advance(130);
    EXPECT_EQ(Animation::runningCount(), 0);
    EXPECT_DOUBLE_EQ(Geometry::alpha(view), 0.0);

    // A spring overshoots on the way and settles on the target.
    double furthest = 0;
    Animation::animateWithSpring(300, 0.4, 0, [&] { Geometry::setFrame(view, QRectF(200, 0, 100, 100)); },
                                 [&](bool) {});
    // The limit of 100 frames, 1600 ms in all, makes a spring that doesn't settle fail the check
    // below instead of looping forever.
    for (int frames = 0; Animation::runningCount() > 0 && frames < 100; ++frames) {
        clock.advance(16);
        // The furthest x is recorded at each frame, since the overshoot beyond 200 can no longer
        // be seen once the spring has settled.
        furthest = std::max(furthest, double(view->geometry().x()));
    }
    EXPECT_EQ(Animation::runningCount(), 0);
    EXPECT_GT(furthest, 200);
    EXPECT_EQ(view->geometry().x(), 200);

    // A newer change takes over from the running one.
    Animation::animate(300, [&] { Geometry::setFrame(view, QRectF(0, 0, 100, 100)); });
    // Stops 50 ms into 300, so the first animation is still running when the second one starts.
    clock.advance(50);
    Animation::animate(100, [&] { Geometry::setFrame(view, QRectF(50, 50, 100, 100)); });
    // Long enough for both to end. If the older animation still wrote to the view, it would finish
    // last and leave it at 0, 0.
    clock.advance(400);
    EXPECT_EQ(Animation::runningCount(), 0);
    EXPECT_EQ(view->geometry(), QRect(50, 50, 100, 100));
}

TEST_F(UiAnimation, AViewThatGoesEndsItsAnimationUnfinished)
{
    Animation::setEnabled(true);
    auto* doomed = new View(QRectF(0, 0, 10, 10), &parent);
    std::optional<bool> finished;
    Animation::animate(500, [&] { Geometry::setFrame(doomed, QRectF(100, 0, 10, 10)); },
                       [&](bool done) { finished = done; });
    // Real time passes here, so the view is deleted in the middle of its 500 ms animation.
    pump(30);
    delete doomed;
    settle();
    ASSERT_TRUE(finished.has_value());
    // The completion still has to run, with false, so that code waiting for it isn't left hanging.
    EXPECT_FALSE(*finished);
}

TEST_F(UiAnimation, CustomValuesAndNearlyInvisibleViews)
{
    Animation::setEnabled(true);
    // Starts outside the range of progress, so a callback that never ran can't pass for one that
    // did.
    double last = -1;
    Animation::run(view, 100, [&](double t) { last = t; });
    settle();
    EXPECT_DOUBLE_EQ(last, 1.0);

    // Switched off so that the alpha changes below apply before the attribute is read.
    Animation::setEnabled(false);
    // An alpha of 0.005 is almost invisible, and such a view must stop taking touches.
    Geometry::setAlpha(view, 0.005);
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
    Geometry::setAlpha(view, 1);
    EXPECT_FALSE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
    Geometry::setUserInteractionEnabled(view, false);
    // Setting a visible alpha must not give touches back to a view whose interaction was disabled
    // separately.
    Geometry::setAlpha(view, 0.5);
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
}

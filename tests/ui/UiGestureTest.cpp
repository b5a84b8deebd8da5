/*
 * Sends simulated touches to a view with gesture recognizers attached and checks which recognizers
 * fire, in which states, and what is left for the view itself. The fixture places a TouchView,
 * which logs its raw touches, on a screen in a window. Recognizer callbacks write their states or
 * counts into locals, so a test can compare the recognizer's story with the view's log. Tests that
 * depend on a time limit use a ManualClock and elapse() to stop just before and exactly at the
 * limit.
 */
#include "UiLifeCycleProbe.h"

#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/gestures/LongPressGesture.h"
#include "platform/ui/gestures/PanGesture.h"
#include "platform/ui/gestures/PinchGesture.h"
#include "platform/ui/gestures/SwipeGesture.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

using State = GestureRecognizer::State;

// Turns a state into a word so that a failed comparison of lists can be read. The switch has no
// default, which lets a compiler warn when a state is added; a value outside the enum gives an
// empty string.
QString name(State s)
{
    switch (s) {
    case State::Possible: return "possible";
    case State::Began: return "began";
    case State::Changed: return "changed";
    case State::Ended: return "ended";
    case State::Cancelled: return "cancelled";
    case State::Failed: return "failed";
    }
    return {};
}

// A view that logs its raw touches.
class TouchView : public View {
public:
    using View::View;
    // Doesn't call the base class, so the touch ends here and isn't passed on to the controller as
    // a plain view would do.
    void touchesBegan(const QList<Touch>& touches) override
    {
        log << "began";
        first = touches.first().locationIn(this);
    }
    // Only a flag, not a log entry: the number of moves depends on how a drag is split into steps,
    // and the log is compared exactly.
    void touchesMoved(const QList<Touch>&) override { moved = true; }
    void touchesEnded(const QList<Touch>&) override { log << "ended"; }
    void touchesCancelled(const QList<Touch>&) override { log << "cancelled"; }
    QStringList log;
    QPointF first;
    bool moved = false;
};

// Answers a recognizer's questions from two fields that a test can change. The defaults allow a
// gesture to begin but not to run together with another.
class Answers : public GestureDelegate {
public:
    bool gestureShouldBegin(GestureRecognizer&) override { return begin; }
    bool gestureShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return together; }
    bool begin = true;
    bool together = false;
};

class UiGesture : public testing::Test {
protected:
    void SetUp() override
    {
        screen = new ViewController;
        showInWindow(screen);
        box = new TouchView(QRectF(50, 100, 275, 300), screen->view());
        box->show();
    }
    void TearDown() override { resetScreen(); }
    // The middle of the box: 50 + 275 / 2 = 187.5 and 100 + 300 / 2 = 250.
    QPointF centre() const { return QPointF(187.5, 250); }
    ViewController* screen = nullptr;
    TouchView* box = nullptr;
};

}  // namespace

TEST_F(UiGesture, TapIsRecognizedAndCancelsTheViewsTouch)
{
    QStringList states;
    QPointF where;
    auto* tapGesture = new TapGesture(box, [&](GestureRecognizer& g) {
        states << name(g.state());
        where = g.locationIn(box);
    });
    tapAt(QPointF(60, 120));
    EXPECT_EQ(states, (QStringList{"ended"}));
    // The tap at 60, 120 less the box's corner at 50, 100.
    EXPECT_EQ(where, QPointF(10, 20));
    // The view sees the touch begin, then loses it when the tap is recognized, so it must not act
    // on that touch as well.
    EXPECT_EQ(box->log, (QStringList{"began", "cancelled"}));
    EXPECT_EQ(tapGesture->state(), State::Possible);  // ready again

    box->log.clear();
    tapGesture->setCancelsTouchesInView(false);
    tapAt(centre());
    EXPECT_EQ(box->log, (QStringList{"began", "ended"}));
    // A drag is no tap.
    swipe(centre(), centre() + QPointF(40, 0));
    // The two entries come from the two taps before; the drag added none.
    EXPECT_EQ(states.size(), 2);
}

TEST_F(UiGesture, AButtonInsideKeepsItsTap)
{
    int taps = 0;
    int clicks = 0;
    new TapGesture(box, [&](GestureRecognizer&) { ++taps; });
    auto* button = new QPushButton("Send", box);
    // The button covers 60 to 140 by 110 to 150 in the window, so the later tap at centre() misses
    // it and belongs to the box.
    button->setGeometry(10, 10, 80, 40);
    button->show();
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    tap(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(taps, 0);
    tapAt(centre());
    EXPECT_EQ(taps, 1);
}

TEST_F(UiGesture, LongPressBeginsOnceAfterHalfASecond)
{
    ManualClock clock;
    QStringList states;
    new LongPressGesture(box, [&](GestureRecognizer& g) { states << name(g.state()); });
    // A quick tap is lifted long before the 500 ms, so nothing may be reported.
    tapAt(centre());
    EXPECT_TRUE(states.isEmpty());
    // Held 499 ms nothing; at 500 ms it begins, once, and lifting ends it.
    touchDown(centre());
    elapse(499);
    EXPECT_TRUE(states.isEmpty());
    elapse(1);
    EXPECT_EQ(states, QStringList{"began"});
    // Holding on for longer must not report a second beginning.
    elapse(200);
    touchUp(centre());
    // Lets pending events be handled before the states are compared.
    pump(0);
    EXPECT_EQ(states, (QStringList{"began", "ended"}));
    longPressAt(centre(), 700);
    EXPECT_EQ(states, (QStringList{"began", "ended", "began", "ended"}));
    // Moving away before the time fails it.
    states.clear();
    touchDown(centre());
    elapse(499);
    touchMove(centre() + QPointF(30, 0));
    // 499 + 600 ms is well past the limit, but the move of 30 points came before it, so the press
    // has already failed.
    elapse(600);
    touchUp(centre() + QPointF(30, 0));
    EXPECT_TRUE(states.isEmpty());
}

TEST_F(UiGesture, PanReportsTranslationAndVelocity)
{
    QStringList states;
    QPointF translation;
    QPointF velocity;
    auto* pan = new PanGesture(box, [&](GestureRecognizer& g) {
        // A drag reports changed many times. Repeats are folded into one entry, so the list
        // doesn't depend on the number of steps.
        if (states.isEmpty() || states.last() != name(g.state()))
            states << name(g.state());
        auto& p = static_cast<PanGesture&>(g);
        translation = p.translationIn(box);
        // Taken while the finger is still moving, so what is reported at the end doesn't overwrite
        // it.
        if (g.state() == State::Changed)
            velocity = p.velocityIn(box);
    });
    swipe(QPointF(100, 200), QPointF(220, 260), 200, 8);
    EXPECT_EQ(states, (QStringList{"began", "changed", "ended"}));
    // The distance from start to end: 220 - 100 and 260 - 200.
    EXPECT_EQ(translation, QPointF(120, 60));
    // 120 points in 200 ms is about 600 a second, so 100 is a wide margin. The drag goes twice as
    // far across as down, hence the comparison of x and y.
    EXPECT_GT(velocity.x(), 100);
    EXPECT_GT(velocity.x(), velocity.y());
    // The raw touch was cancelled when the pan began.
    EXPECT_EQ(box->log, (QStringList{"began", "cancelled"}));

    // A delegate that refuses keeps it from beginning.
    Answers answers;
    answers.begin = false;
    pan->setDelegate(&answers);
    states.clear();
    swipe(QPointF(100, 200), QPointF(220, 260));
    EXPECT_TRUE(states.isEmpty());
}

TEST_F(UiGesture, InnerAndOuterPansRunTogetherOnlyWhenAllowed)
{
    // Covers 70 to 270 by 120 to 320 in the window, so the swipes below stay inside both views and
    // both pans could claim them.
    auto* inner = new View(QRectF(20, 20, 200, 200), box);
    inner->show();
    int innerRuns = 0;
    int outerRuns = 0;
    auto* innerPan = new PanGesture(inner, [&](GestureRecognizer& g) {
        // Began comes once per gesture, so this counts gestures and not moves.
        if (g.state() == State::Began)
            ++innerRuns;
    });
    new PanGesture(box, [&](GestureRecognizer& g) {
        if (g.state() == State::Began)
            ++outerRuns;
    });
    swipe(QPointF(120, 180), QPointF(200, 180));
    EXPECT_EQ(innerRuns, 1);
    EXPECT_EQ(outerRuns, 0);  // the deeper view's pan wins
    Answers answers;
    answers.together = true;
    // Only the inner pan gets the delegate, so a yes from one side is enough for both to run.
    innerPan->setDelegate(&answers);
    swipe(QPointF(120, 180), QPointF(200, 180));
    EXPECT_EQ(innerRuns, 2);
    EXPECT_EQ(outerRuns, 1);
}

TEST_F(UiGesture, DoubleTapWinsOverASingleTapThatWaitsForIt)
{
    int singles = 0;
    int doubles = 0;
    auto* single = new TapGesture(box, [&](GestureRecognizer&) { ++singles; });
    auto* twice = new TapGesture(box, [&](GestureRecognizer&) { ++doubles; });
    twice->setNumberOfTapsRequired(2);
    // The single tap has to wait until the double tap can no longer happen, otherwise the first
    // tap of a pair would already count as a single.
    single->requireToFail(twice);
    // A second tap counts within 350 ms of the first.
    ManualClock clock;
    tapAt(centre());
    elapse(349);
    tapAt(centre());
    EXPECT_EQ(doubles, 1);
    // Waits past the limit, to show that the single tap doesn't fire late once the double has won.
    elapse(500);
    EXPECT_EQ(singles, 0);
    tapAt(centre());
    elapse(349);
    EXPECT_EQ(singles, 0);  // still waiting for a second tap
    // This millisecond completes the 350, so the double tap fails and the waiting single tap
    // fires.
    elapse(1);
    EXPECT_EQ(singles, 1);
    EXPECT_EQ(doubles, 1);
}

TEST_F(UiGesture, SwipeAndPinch)
{
    int lefts = 0;
    auto* swipeGesture = new SwipeGesture(box, [&](GestureRecognizer&) { ++lefts; });
    swipeGesture->setDirection(SwipeGesture::Left);
    // 150 points to the left with a drift of 5 down, which must still count as a swipe to the
    // left.
    swipe(QPointF(300, 250), QPointF(150, 255), 150, 5);
    EXPECT_EQ(lefts, 1);
    swipe(QPointF(150, 250), QPointF(300, 255), 150, 5);
    EXPECT_EQ(lefts, 1);  // the wrong way

    double scale = 0;
    QStringList states;
    new PinchGesture(box, [&](GestureRecognizer& g) {
        scale = static_cast<PinchGesture&>(g).scale();
        if (states.isEmpty() || states.last() != name(g.state()))
            states << name(g.state());
    });
    pinch(box, 1.5);
    // The tolerance is there because the pinch is made of separate steps and the last scale need
    // not be exactly 1.5.
    EXPECT_NEAR(scale, 1.5, 0.1);
    EXPECT_EQ(states, (QStringList{"began", "changed", "ended"}));
}

TEST_F(UiGesture, RawTouchesReachTheControllerWhenViewsPassThemOn)
{
    // Records where touches land in the controller's own view, so it shows which touches the views
    // above didn't keep.
    struct Screen : ViewController {
        void touchesBegan(const QList<Touch>& touches) override { points << touches.first().locationIn(view()); }
        void touchesEnded(const QList<Touch>&) override { ended = true; }
        QList<QPointF> points;
        bool ended = false;
    };
    auto* controller = new Screen;
    // Replaces the root made by SetUp, so the fixture's screen and box play no part from here on.
    Window::keyWindow()->setRootViewController(controller);
    auto* plain = new View(QRectF(0, 0, 100, 100), controller->view());
    plain->show();
    tapAt(QPointF(30, 40));  // a plain view passes the touch on
    // Has to be an ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(controller->points.size(), 1);
    EXPECT_EQ(controller->points.first(), QPointF(30, 40));
    EXPECT_TRUE(controller->ended);
    // A view that takes no touches lets them through to what is below.
    auto* touchy = new TouchView(QRectF(200, 200, 100, 100), controller->view());
    touchy->show();
    Geometry::setUserInteractionEnabled(touchy, false);
    tapAt(QPointF(250, 250));
    EXPECT_TRUE(touchy->log.isEmpty());
    // The second point is the tap at 250, 250, which went through the disabled view to the
    // controller.
    EXPECT_EQ(controller->points.size(), 2);
    Geometry::setUserInteractionEnabled(touchy, true);
    tapAt(QPointF(250, 250));
    // Enabled again, the view takes the touch itself. The log has no entry from the earlier tap.
    EXPECT_EQ(touchy->log, (QStringList{"began", "ended"}));
    // 250 - 200 = 50 in both directions, measured from the view's own corner.
    EXPECT_EQ(touchy->first, QPointF(50, 50));
}

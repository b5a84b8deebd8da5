// ScrollView: offsets and insets, content subviews, dragging with rubber-band edges,
// flinging, paging, the wheel, animated scrolls, touch cancellation, and the refresh
// header and load-more footer.
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/LoadMoreFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/ScrollViewDelegate.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/controllers/ViewController.h"

#include "platform/foundation/ClockTimer.h"

#include <QApplication>
#include <QWheelEvent>

#include <optional>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The tests drive a scroll view, or a table used as one, with synthetic touches, wheel events and
// calls from code, then compare its offset with a worked-out value. In the plain scroll view tests
// a recorder is the delegate: it keeps the begin and end events in order, counts the scroll steps
// and can replace the resting point offered at the end of a drag. Animations are off unless a test
// turns them on, so flings, springs and animated scrolls finish before the call returns. Expected
// offsets follow from a screen of 375 by 667 points.
class Recorder : public ScrollViewDelegate {
public:
    QStringList events;
    int scrolls = 0;
    QPointF velocity;
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView*) override { events << QStringLiteral("willBeginDragging"); }
    void scrollViewWillEndDragging(ScrollView*, const QPointF& v, QPointF* target) override
    {
        velocity = v;
        events << QStringLiteral("willEndDragging");
        // When movedTarget is empty the scroll view's own target stands; otherwise the fling comes
        // to rest at the value written here.
        if (movedTarget)
            *target = *movedTarget;
    }
    std::optional<QPointF> movedTarget;
    void scrollViewDidEndDragging(ScrollView*, bool decelerate) override
    {
        events << (decelerate ? QStringLiteral("didEndDragging(decelerate)") : QStringLiteral("didEndDragging"));
    }
    void scrollViewWillBeginDecelerating(ScrollView*) override { events << QStringLiteral("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView*) override { events << QStringLiteral("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView*) override { events << QStringLiteral("didEndScrollingAnimation"); }
};

// Both pointers are null until a test builds its views. The table tests build their own and store
// the table in scroll, so that TearDown reaches it too.
class ScrollViewTest : public ::testing::Test {
protected:
    ScrollView* makeScrollView(const QSizeF& content)
    {
        controller = new ViewController;
        controller->setAutomaticallyAdjustsScrollViewInsets(false);
        scroll = new ScrollView(controller->view());
        Geometry::setFrame(scroll, Screen::bounds());
        scroll->setContentSize(content);
        scroll->setScrollDelegate(&recorder);
        showInWindow(controller);
        return scroll;
    }
    void TearDown() override
    {
        // The recorder is a member and dies with the fixture after this method, so the scroll view
        // has to let go of it first.
        if (scroll)
            scroll->setScrollDelegate(nullptr);
        // Done here rather than at the end of a test because TearDown also runs after a failed
        // ASSERT, so the next test finds animations off again.
        Animation::setEnabled(false);
        resetScreen();
    }
    // Moves the finger in five even steps: from y 600 to 300 they are 540, 480, 420, 360 and 300.
    // With rest, the finger then stays put for 80 ms, so its speed at release is zero and no fling
    // follows.
    static void drag(const QPointF& from, const QPointF& to, bool rest = true)
    {
        touchDown(from);
        for (int i = 1; i <= 5; ++i)
            touchMove(from + (to - from) * (i / 5.0));
        if (rest)
            pump(80);
        touchUp(to);
    }

    ViewController* controller = nullptr;
    ScrollView* scroll = nullptr;
    Recorder recorder;
};

}  // namespace

// The lowest offset is minus the top inset, and the highest is the content plus the bottom inset
// minus the screen height: 0 and 1333 without insets, -64 and 1382 with insets of 64 and 49.
TEST_F(ScrollViewTest, OffsetsInsetsAndVisibleRects)
{
    makeScrollView({375, 2000});
    EXPECT_EQ(scroll->minimumContentOffset(), QPointF(0, 0));
    EXPECT_EQ(scroll->maximumContentOffset(), QPointF(0, 2000 - 667));
    scroll->setContentInset(QMarginsF(0, 64, 0, 49));
    EXPECT_EQ(scroll->minimumContentOffset(), QPointF(0, -64));
    EXPECT_EQ(scroll->maximumContentOffset(), QPointF(0, 2000 + 49 - 667));

    // Offsets from code are taken as given, even past the ends.
    scroll->setContentOffset({0, -300});
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, -300));
    scroll->setContentOffset({0, 0});

    // The rect is brought just into view below the top inset or above the bottom one.
    scroll->scrollRectToVisible(QRectF(0, 1000, 100, 50), false);
    // The bottom inset covers the screen from 667 - 49 = 618 down, so the rect's lower edge at
    // 1050 meets it at offset 432.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 1050 - 667 + 49);
    scroll->scrollRectToVisible(QRectF(0, 100, 100, 50), false);
    // Seen from 432 the rect lies above the view, so its top is placed at the top inset: 100 - 64
    // = 36. The visible rect still spans the full 667 points, insets included.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 100 - 64);
    EXPECT_EQ(scroll->visibleRect(), QRectF(0, 36, 375, 667));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContentAndScrollWithIt)
{
    makeScrollView({375, 2000});
    auto* label = new Label(QStringLiteral("in the content"), scroll);
    Geometry::setFrame(label, QRectF(10, 300, 200, 30));
    auto* hidden = new Label(QStringLiteral("hidden"), scroll);
    hidden->hide();
    settle();
    // Both labels were made with the scroll view as parent, which is expected to hand them on to
    // its content view without showing the hidden one.
    EXPECT_EQ(label->parentWidget(), scroll->contentView());
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(hidden->isVisible()) << "an explicitly hidden view stays hidden";
    scroll->setContentOffset({0, 250});
    // 300 in the content less the offset of 250 gives 50 on screen.
    EXPECT_EQ(label->mapTo(scroll, QPoint(0, 0)), QPoint(10, 50));
}

TEST_F(ScrollViewTest, DraggingReportsInOrderAndRubberBandsAtTheEdges)
{
    makeScrollView({375, 2000});
    drag({200, 600}, {200, 300});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 300);
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("willBeginDragging"), QStringLiteral("willEndDragging"),
                                            QStringLiteral("didEndDragging")}));
    EXPECT_GT(recorder.scrolls, 3);

    // Past the bottom the content follows less than the finger and springs back.
    recorder.events.clear();
    scroll->setContentOffset(scroll->maximumContentOffset());
    // The touch is driven step by step because the overshoot exists only while the finger is down.
    // The finger travels 400 points past the end, and only part of that may show.
    touchDown({200, 600});
    touchMove({200, 400});
    touchMove({200, 200});
    const double over = scroll->contentOffset().y() - scroll->maximumContentOffset().y();
    EXPECT_GT(over, 0);
    EXPECT_LT(over, 400);
    EXPECT_TRUE(scroll->isVerticalScrollIndicatorVisible());
    pump(80);
    touchUp({200, 200});
    // With animations off the spring back is over when touchUp() returns. It is reported as a
    // deceleration, even though the finger had rested.
    EXPECT_EQ(scroll->contentOffset(), scroll->maximumContentOffset());
    EXPECT_EQ(recorder.events.last(), QStringLiteral("didEndDecelerating"));

    // Without bounces the edge holds.
    scroll->setBounces(false);
    scroll->setContentOffset({0, 0});
    drag({200, 200}, {200, 500});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 0);

    // Content that fits does not scroll unless asked to bounce.
    scroll->setBounces(true);
    scroll->setContentSize({375, 300});
    recorder.events.clear();
    drag({200, 500}, {200, 200});
    // 300 points of content fit in the 667-point view, so the drag must not even begin: no event
    // is expected, not just no movement.
    EXPECT_TRUE(recorder.events.isEmpty());
    scroll->setAlwaysBounceVertical(true);
    drag({200, 500}, {200, 200});
    EXPECT_EQ(recorder.events.first(), QStringLiteral("willBeginDragging"));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 0);
}

TEST_F(ScrollViewTest, AFlingDeceleratesToRestWithinTheContent)
{
    makeScrollView({375, 5000});
    // 2 points per ms upwards after a 100 point drag: about 1000 points more.
    scroll->simulateDrag({0, -100}, {0, 2});
    // Speed decays by a factor of 0.998 each ms, so a fling of v travels v / -ln(0.998), about
    // 499.5 times v. For 2 points per ms that is 999, and with the 100 dragged the content rests
    // near 1099.
    EXPECT_NEAR(scroll->contentOffset().y(), 100 + 2 / -std::log(0.998), 1.0);
    EXPECT_EQ(recorder.events, (QStringList{QStringLiteral("willBeginDragging"), QStringLiteral("willEndDragging"),
                                            QStringLiteral("didEndDragging(decelerate)"),
                                            QStringLiteral("willBeginDecelerating"), QStringLiteral("didEndDecelerating")}));
    // A fast fling stops at the end.
    scroll->simulateDrag({0, -100}, {0, 50});
    // 50 points per ms would carry the content nearly 25000 points, far past the largest offset of
    // 4333.
    EXPECT_EQ(scroll->contentOffset(), scroll->maximumContentOffset());
    // A finger that rests before lifting flings nothing.
    recorder.events.clear();
    scroll->setContentOffset({0, 1000});
    drag({200, 600}, {200, 500});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 1100);
    EXPECT_EQ(recorder.velocity, QPointF(0, 0));
}

TEST_F(ScrollViewTest, MotionsAndTheFingersSpeedGoByTheHeldClock)
{
    makeScrollView({375, 5000});
    Animation::setEnabled(true);
    ManualClock clock;
    // 100 points up in 100 ms of the held clock: a fling of 1 pt/ms, which stands still until
    // the clock moves and comes to rest near 100 + 1/-ln(0.998) points.
    auto flick = [] {
        touchDown({200, 500});
        for (int i = 1; i <= 5; ++i) {
            elapse(20);
            touchMove({200, 500 - 20.0 * i});
        }
        // No time passes between the last move and the lift, so the finger does not count as
        // resting and keeps its 1 point per ms.
        touchUp({200, 400});
    };
    flick();
    EXPECT_NEAR(recorder.velocity.y(), 1.0, 0.01);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 100);
    elapse(100);
    // After 100 ms the speed is down to about 0.82 and the fling has covered about 90 points,
    // which puts the offset near 190.
    EXPECT_GT(scroll->contentOffset().y(), 150);
    elapse(5000);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_NEAR(scroll->contentOffset().y(), 100 + 1 / -std::log(0.998), 6);

    // A target the delegate moves is reached in a time that starts at the finger's speed:
    // 900 points at 1 pt/ms take about 1.5 s (at most 1 s), 30 points the shortest 0.3 s.
    struct Case {
        double target;
        int restsAfterMs;
    };
    for (const Case& c : {Case{1000 + 900, 1000}, Case{1000 + 130, 300}}) {
        // The flick drags from 900 to 1000 before the lift, so the two targets lie 900 and 130
        // points further on. movedTarget has to be set before the flick, as the delegate is asked
        // during the lift.
        scroll->setContentOffset({0, 900});
        recorder.movedTarget = QPointF(0, c.target);
        flick();
        // The checks stand 20 ms either side of the expected end: moving at 980 ms and at rest at
        // 1020 in the first case, 280 and 320 in the second.
        elapse(c.restsAfterMs - 20);
        EXPECT_TRUE(scroll->isDecelerating()) << c.target;
        EXPECT_LT(scroll->contentOffset().y(), c.target);
        elapse(40);
        EXPECT_FALSE(scroll->isDecelerating()) << c.target;
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), c.target);
    }
    recorder.movedTarget.reset();
}

TEST_F(ScrollViewTest, PagingMovesOnePageAtATime)
{
    makeScrollView({375 * 4, 667});
    scroll->setPagingEnabled(true);
    struct Case {
        double drag;      // finger movement (negative: to the left)
        double velocity;  // content velocity, points per ms
        double page;      // resulting page
    };
    // From page 0: a short drag snaps back, over half a page goes on, a flick goes on,
    // and however fast, only one page.
    const Case cases[] = {{-100, 0, 0}, {-200, 0, 1}, {-60, 1.0, 1}, {-300, 30, 1}};
    for (const Case& c : cases) {
        // Half a page is 187.5 points, so without speed a drag of 100 falls back and one of 200
        // goes on. At 1 point per ms 60 points are enough, and at 30 points per ms the content
        // still stops after one page.
        scroll->setContentOffset({0, 0});
        scroll->simulateDrag({c.drag, 0}, {c.velocity, 0});
        EXPECT_DOUBLE_EQ(scroll->contentOffset().x(), c.page * 375) << c.drag << " " << c.velocity;
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 0);
    }
    // Real touches: dragging left by 250 from page 2 lands on page 3; back at the last page
    // a drag further left stays there.
    scroll->setContentOffset({750, 0});
    // 750 + 250 = 1000 is nearer to page 3 at 1125 than to page 2. 1125 is also the largest
    // offset, 1500 - 375, so the second drag can only come back to it.
    drag({300, 300}, {50, 300});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x(), 1125);
    drag({300, 300}, {50, 300});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x(), 1125);
    EXPECT_EQ(recorder.events.last(), QStringLiteral("didEndDecelerating"));
}

TEST_F(ScrollViewTest, TheWheelScrollsWithinTheContent)
{
    makeScrollView({375, 1000});
    // Sends an angle with no pixel distance and no scroll phase, as a plain mouse wheel does. 120
    // is one notch and scrolls 60 points; negative angles move down the content.
    auto wheel = [this](int angle) {
        const QPointF at(200, 300);
        QWheelEvent event(at, scroll->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll, &event);
    };
    wheel(-120);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 60);
    // 600 more points would give 660, past the largest offset of 333, so the content is held at
    // its end. The 1200 points back are held at 0 in the same way.
    wheel(-1200);
    EXPECT_EQ(scroll->contentOffset(), scroll->maximumContentOffset());
    wheel(2400);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 0);
}

TEST_F(ScrollViewTest, AnimatedScrollsEndWithTheirCallback)
{
    makeScrollView({375, 3000});
    scroll->setContentOffset({0, 500}, true);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 500) << "animations are off: at once";
    // The callback comes even when the jump is immediate, so code that waits for it works with
    // animations on or off.
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("didEndScrollingAnimation")});

    Animation::setEnabled(true);
    recorder.events.clear();
    scroll->setContentOffset({0, 1500}, true);
    EXPECT_TRUE(scroll->isScrollAnimating());
    ASSERT_TRUE(waitUntil([&] { return !scroll->isScrollAnimating(); }, 2000));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 1500);
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("didEndScrollingAnimation")});
    EXPECT_GT(recorder.scrolls, 3) << "moved in steps";

    // A fling that is touched stops where it is, and the touch goes to nothing below.
    auto* button = new Button(scroll);
    // The button covers the whole content, so a tap anywhere on the screen would count unless the
    // scroll view takes it.
    Geometry::setFrame(button, QRectF(0, 0, 375, 3000));
    int taps = 0;
    button->addTarget(ControlEventFlag::TouchUpInside, [&](Control*) { ++taps; });
    settle();
    // With animations on, the call returns while the fling still runs, which gives the tap
    // something to stop.
    scroll->simulateDrag({0, -50}, {0, 3});
    EXPECT_TRUE(scroll->isDecelerating());
    pump(50);
    tapAt({200, 300});
    EXPECT_FALSE(scroll->isDecelerating());
    const double stopped = scroll->contentOffset().y();
    pump(100);
    // A second look 100 ms later shows that the movement really ended and that isDecelerating()
    // did not just report so.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), stopped);
    EXPECT_EQ(taps, 0);
    tapAt({200, 300});
    EXPECT_EQ(taps, 1);
}

TEST_F(ScrollViewTest, ADragThatStartsOnAButtonCancelsItsTouch)
{
    makeScrollView({375, 3000});
    auto* button = new Button(ButtonType::System, scroll);
    button->setTitle(QStringLiteral("Press"));
    Geometry::setFrame(button, QRectF(100, 200, 175, 60));
    QStringList events;
    button->addTarget(ControlEventFlag::TouchDown, [&](Control*) { events << QStringLiteral("down"); });
    button->addTarget(ControlEventFlag::TouchUpInside, [&](Control*) { events << QStringLiteral("upInside"); });
    button->addTarget(ControlEventFlag::TouchCancel, [&](Control*) { events << QStringLiteral("cancel"); });
    settle();
    // The finger goes down on the button, which spans y 200 to 260, and moves 200 points up. The
    // button sees the press first; when the scroll view takes over, it gets a cancel in place of a
    // release, so its action does not fire.
    drag({180, 230}, {180, 30});
    EXPECT_EQ(events, (QStringList{QStringLiteral("down"), QStringLiteral("cancel")}));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 200);
    // A still tap presses it.
    events.clear();
    tap(button);
    EXPECT_EQ(events, (QStringList{QStringLiteral("down"), QStringLiteral("upInside")}));
}

namespace {

// Gives a table one section whose row count a test can change before a reload. No row height is
// set here; the footer test relies on 44.
class FewRows : public TableViewDataSource, public TableViewDelegate {
public:
    int rows = 30;
    int numberOfSectionsInTableView(TableView*) override { return 1; }
    int tableViewNumberOfRowsInSection(TableView*, int) override { return rows; }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& p) override
    {
        // The cell is used without a null check, so the table has to supply one even when none is
        // waiting for reuse.
        TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("c"), p);
        cell->textLabel()->setText(QStringLiteral("Message %1").arg(p.row));
        return cell;
    }
};

}  // namespace

TEST_F(ScrollViewTest, PullingTheHeaderRefreshesUntilEnded)
{
    FewRows rows;
    controller = new ViewController;
    controller->setAutomaticallyAdjustsScrollViewInsets(false);
    auto* table = new TableView(TableViewStyle::Plain, controller->view());
    scroll = table;
    Geometry::setFrame(table, Screen::bounds());
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    int refreshes = 0;
    auto* header = RefreshHeader::headerWithRefreshingBlock([&] { ++refreshes; });
    table->setRefreshHeader(header);
    showInWindow(controller);
    table->reloadData();
    EXPECT_EQ(header->currentTitle(), QStringLiteral("下拉可以刷新"));

    // A short pull only springs back.
    drag({200, 200}, {200, 260});
    EXPECT_EQ(refreshes, 0);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);

    // A long pull shows "release to refresh", then refreshes with the header in view.
    touchDown({200, 150});
    touchMove({200, 300});
    touchMove({200, 450});
    // The state changes while the finger is still down; the refresh itself waits for the lift.
    EXPECT_EQ(header->state(), RefreshState::Pulling);
    EXPECT_EQ(header->currentTitle(), QStringLiteral("松开立即刷新"));
    screenshot(QStringLiteral("scroll_pull_to_refresh"));
    pump(80);
    touchUp({200, 450});
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(header->isRefreshing());
    // While refreshing, the header's height is added to the top inset, which makes -kHeight a
    // resting offset. Without it the content would spring back to 0 and push the header out of
    // view.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), -RefreshHeader::kHeight);
    EXPECT_DOUBLE_EQ(table->adjustedContentInset().top(), RefreshHeader::kHeight);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->mapTo(table, QPoint(0, 0)).y(), 0);

    header->endRefreshing();
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_DOUBLE_EQ(table->adjustedContentInset().top(), 0);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);

    // From code; a block that ends at once leaves everything as it was.
    header->setRefreshingBlock([&] {
        ++refreshes;
        header->endRefreshing();
    });
    // The block runs inside beginRefreshing(), so the refresh is ended before that call returns.
    // The content must not be left pulled down for a header that is already idle.
    header->beginRefreshing();
    EXPECT_EQ(refreshes, 2);
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
}

TEST_F(ScrollViewTest, ScrollingToTheFooterLoadsMoreUntilThereIsNoMore)
{
    FewRows rows;
    controller = new ViewController;
    controller->setAutomaticallyAdjustsScrollViewInsets(false);
    auto* table = new TableView(TableViewStyle::Plain, controller->view());
    scroll = table;
    Geometry::setFrame(table, Screen::bounds());
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    int loads = 0;
    auto* footer = LoadMoreFooter::footerWithRefreshingBlock([&] { ++loads; });
    table->setLoadMoreFooter(footer);
    showInWindow(controller);
    table->reloadData();
    // The footer takes room below the rows: 30 rows of 44 are 1320 points, less the screen 653,
    // plus the footer's height.
    EXPECT_DOUBLE_EQ(table->maximumContentOffset().y(), 30 * 44 + LoadMoreFooter::kHeight - 667);

    // Setting the offset from code loads nothing; the user scrolling to the end does.
    table->setContentOffset({0, 600});
    EXPECT_EQ(loads, 0);
    drag({200, 600}, {200, 300});
    // Several moves of this drag lie at or past the end, yet they start a single load between
    // them.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
    EXPECT_EQ(footer->currentTitle(), QStringLiteral("正在加载更多的数据..."));
    screenshot(QStringLiteral("scroll_load_more"));

    // More rows came: the footer moves below them.
    rows.rows = 60;
    table->reloadData();
    footer->endRefreshing();
    EXPECT_EQ(footer->state(), RefreshState::Idle);
    // 60 rows put the footer at 2640 in the content; less the offset, that is its place on screen.
    EXPECT_EQ(footer->mapTo(table, QPoint(0, 0)).y(), int(60 * 44 - table->contentOffset().y()));

    table->setContentOffset(table->maximumContentOffset());
    drag({200, 400}, {200, 300});
    EXPECT_EQ(loads, 2);
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->currentTitle(), QStringLiteral("已经全部加载完毕"));
    // Both ways to load are tried, scrolling to the end and tapping, and neither may start a load
    // before resetNoMoreData().
    drag({200, 400}, {200, 300});
    tap(footer);
    EXPECT_EQ(loads, 2);

    footer->resetNoMoreData();
    // A tap loads without any scrolling. It can land because the drag before left the table at its
    // end, with the footer in view.
    tap(footer);
    EXPECT_EQ(loads, 3);

    // A hidden footer takes no room.
    footer->endRefreshing();
    // The load is ended first, so the footer is idle when it is hidden and the zero inset comes
    // from the hiding alone.
    footer->hide();
    EXPECT_DOUBLE_EQ(table->adjustedContentInset().bottom(), 0);
}

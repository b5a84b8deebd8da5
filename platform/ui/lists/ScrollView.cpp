/*
 * Scrolls a content widget by mouse drags, wheel steps and programmed moves, with rubber banding,
 * deceleration, paging and indicator bars. A filter on the application follows a left-button
 * touch, picks the scroll view to drag and calls beginDrag(), dragBy() and endDrag() on it in that
 * order. endDrag() and setContentOffset() may start a timed motion, which tick() advances and
 * finishMotion() reports. The offset changes in applyOffset(), which moves the content and tells
 * the refresh controls and the delegate. Code run from there may delete the view, so a QPointer is
 * tested before going on.
 */
#include "platform/ui/lists/ScrollView.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/lists/LoadMoreFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/ScrollViewDelegate.h"
#include "platform/ui/kernel/TouchCancelEvent.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <deque>

namespace {

// Marks the scroll view's own children, which adoptChildren() must leave where they are instead of
// moving them into the content.
constexpr const char* kChrome = "tavrendo.scrollChrome";
// A widget with this property set to true keeps presses on itself and on its children from
// becoming scroll drags.
constexpr const char* kNoScrollDrag = "tavrendo.noScrollDrag";
constexpr double kTouchSlop = 10.0;
// Stays below QWIDGETSIZE_MAX (16777215), the largest size Qt allows a widget.
constexpr int kMaxWidgetExtent = 16000000;
constexpr int kAnimatedScrollMs = 300;
constexpr int kSettleMs = 300;
constexpr int kLongestSettleMs = 1000;
constexpr int kPageMs = 250;
constexpr double kMinimumVelocity = 0.05;  // points per ms

// The thin bar that shows where the visible part lies.
class ScrollIndicator final : public QWidget {
public:
    explicit ScrollIndicator(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        const QRectF r(rect());
        const double radius = std::min(r.width(), r.height()) / 2.0;
        p.drawRoundedRect(r, radius, radius);
    }
};

// Gives way less and less as the overshoot grows and stays below dimension: in a view 600 high,
// pulling 100 too far shows about 50.4. The guard keeps an empty view from dividing by zero.
double rubberBand(double overshoot, double dimension)
{
    if (dimension <= 0)
        return 0;
    return (1.0 - 1.0 / (overshoot * 0.55 / dimension + 1.0)) * dimension;
}

}  // namespace

// Watches every press in the application: a press inside a scroll view that moves past
// the slop becomes a drag of the innermost scroll view that can scroll that way, and the
// pressed widget's touch is cancelled.
class ScrollViewTracker final : public QObject {
public:
    static void ensureInstalled()
    {
        // One tracker serves all scroll views. It needs the application object, so without one
        // nothing is installed and the next scroll view tries again.
        static ScrollViewTracker* tracker = nullptr;
        if (!tracker && qApp) {
            tracker = new ScrollViewTracker(qApp);
            qApp->installEventFilter(tracker);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseButtonDblClick)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A mouse event travels up the parents when ignored; handle it once.
        if (event == m_lastEvent && type == m_lastType && mouse->globalPosition() == m_lastGlobal)
            return m_lastResult;
        // The address alone can't identify an event, because a later one may be built in the same
        // place; type and position are kept with it. Parents that get the same event again receive
        // the same answer.
        m_lastEvent = event;
        m_lastType = type;
        m_lastGlobal = mouse->globalPosition();
        m_lastResult = handle(watched, mouse);
        return m_lastResult;
    }

private:
    enum class Phase { Idle, Pending, Scrolling, Custom, Swallowed, Ignored };

    explicit ScrollViewTracker(QObject* parent) : QObject(parent) {}

    bool handle(QObject* watched, QMouseEvent* mouse)
    {
        switch (mouse->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (mouse->button() != Qt::LeftButton)
                return false;
            // A double click during a touch that is still being followed doesn't restart it, and
            // is held back just when that touch is swallowed. In the Idle phase it counts as a new
            // press.
            if (mouse->type() == QEvent::MouseButtonDblClick && m_phase != Phase::Idle)
                return m_phase == Phase::Swallowed;
            return press(watched, mouse);
        case QEvent::MouseMove:
            if (!(mouse->buttons() & Qt::LeftButton))
                return false;
            return move(mouse);
        case QEvent::MouseButtonRelease:
            if (mouse->button() != Qt::LeftButton)
                return false;
            return release(mouse);
        default:
            return false;
        }
    }

    bool press(QObject* watched, QMouseEvent* mouse)
    {
        // Ends a touch whose release was missed before a new one is recorded.
        reset();
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        // Collects the enclosing scroll views from the inside out, up to the window. A widget
        // marked against dragging gives up the whole touch: the phase stays Idle, so later moves
        // are ignored even by scroll views further out.
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            if (w->property(kNoScrollDrag).toBool())
                return false;
            if (auto* sv = dynamic_cast<ScrollView*>(w))
                m_chain.push_back(sv);
            if (w->isWindow())
                break;
        }
        if (m_chain.empty())
            return false;
        m_target = widget;
        m_pressGlobal = mouse->globalPosition();
        addSample(m_pressGlobal);
        for (const auto& sv : m_chain)
            sv->m_tracking = true;
        // A touch stops a moving scroll view and goes no further.
        for (const auto& sv : m_chain) {
            // Returning true keeps the press from the widget under the finger, so stopping a
            // moving list doesn't also tap a row. The view is remembered, to be told when the
            // touch ends without a drag.
            if (sv->isScrollAnimating()) {
                sv->stopScrolling();
                m_stopped = sv;
                m_phase = Phase::Swallowed;
                return true;
            }
        }
        for (const auto& sv : m_chain) {
            if (sv->swallowsPress(sv->mapFromGlobal(m_pressGlobal))) {
                m_phase = Phase::Swallowed;
                return true;
            }
        }
        m_phase = Phase::Pending;
        return false;
    }

    bool move(QMouseEvent* mouse)
    {
        const QPointF global = mouse->globalPosition();
        const QPointF translation = global - m_pressGlobal;
        switch (m_phase) {
        case Phase::Idle:
        case Phase::Ignored:
            return false;
        case Phase::Pending:
        case Phase::Swallowed: {
            addSample(global);
            // The longer axis decides: a move of (6, 9) still waits, while (6, 10) tries to begin
            // a drag.
            if (std::max(std::abs(translation.x()), std::abs(translation.y())) < kTouchSlop)
                return false;
            const bool swallowed = m_phase == Phase::Swallowed;
            // When no scroll view takes the drag, a pending touch is left to the pressed widget
            // for good. A swallowed one stays swallowed, so later moves try again and the release
            // still reports to the view that was stopped.
            if (!beginDrag(translation))
                m_phase = swallowed ? Phase::Swallowed : Phase::Ignored;
            return false;
        }
        case Phase::Scrolling:
            addSample(global);
            if (m_active)
                m_active->dragBy(translation);
            return false;
        case Phase::Custom:
            addSample(global);
            if (m_active)
                m_active->customDragMoved(translation);
            return false;
        }
        return false;
    }

    bool beginDrag(const QPointF& translation)
    {
        // Equal distances count as vertical.
        const bool horizontal = std::abs(translation.x()) > std::abs(translation.y());
        for (const auto& sv : m_chain) {
            if (!sv)
                continue;
            const QPointF pressPoint = sv->mapFromGlobal(m_pressGlobal);
            // Views are asked from the innermost outwards, each first for a drag of its own and
            // then for scrolling along the main direction. A vertical move inside a sideways list
            // thus passes to the vertical list around it.
            if (sv->beginsCustomDrag(pressPoint, translation)) {
                cancelTarget(sv);
                m_active = sv;
                m_phase = Phase::Custom;
                sv->customDragMoved(translation);
                return true;
            }
            if (horizontal ? sv->canScrollHorizontally() : sv->canScrollVertically()) {
                // Cancels the pressed widget before the drag starts, so it won't treat the coming
                // release as a click.
                cancelTarget(sv);
                m_active = sv;
                m_phase = Phase::Scrolling;
                sv->beginDrag();
                // beginDrag() calls the delegate, which may delete the view; m_active is then
                // null. The translation counts from the press, so the slop distance is included
                // and the content catches up with the finger.
                if (m_active)
                    m_active->dragBy(translation);
                return true;
            }
        }
        return false;
    }

    bool release(QMouseEvent* mouse)
    {
        const QPointF global = mouse->globalPosition();
        // Copies what is needed below, since reset() clears it. The last sample must also go in
        // before the velocity is taken, and both come before reset() empties the samples.
        const Phase phase = m_phase;
        QPointer<ScrollView> active = m_active;
        QPointer<ScrollView> stopped = m_stopped;
        addSample(global);
        const QPointF velocity = velocityPerMs();
        const QPointF translation = global - m_pressGlobal;
        m_phase = Phase::Idle;  // the drag ends here, not in reset()
        reset();
        if (phase == Phase::Scrolling && active)
            active->endDrag(velocity);
        else if (phase == Phase::Custom && active)
            active->customDragEnded(translation, velocity);
        else if (phase == Phase::Swallowed && stopped)
            stopped->touchThatStoppedScrollingEnded();
        // Moves and releases always go on: other filters (gestures) follow the same touch,
        // and a cancelled widget ignores them.
        return false;
    }

    void cancelTarget(ScrollView* sv)
    {
        if (m_target)
            TouchCancelEvent::send(m_target, sv);
        m_target = nullptr;
    }

    void addSample(const QPointF& global)
    {
        m_samples.push_back({ClockTimer::nowMs(), global});
        // The newest sample stays in any case. After a rest of 100 ms the release sample is alone,
        // and velocityPerMs() gives 0.
        while (m_samples.size() > 1 && m_samples.back().first - m_samples.front().first > 60)
            m_samples.pop_front();
    }

    // Finger velocity over the last 60 ms, in points per ms: 0 for a finger that rested
    // before lifting, or for events that came all at once.
    QPointF velocityPerMs() const
    {
        if (m_samples.size() < 2)
            return {};
        const auto& first = m_samples.front();
        const auto& last = m_samples.back();
        // A finger that moves up 30 points in 50 ms gives 0.6, which is positive because the
        // offset grows. Spans under 8 ms count as no movement, as so short a time would turn small
        // steps into huge speeds.
        const qint64 dt = last.first - first.first;
        if (dt < 8)
            return {};
        // The phone reports scroll velocity: the content moves against the finger.
        return -(last.second - first.second) / double(dt);
    }

    // Forgets the touch. A drag whose release never came (another filter took it) ends
    // here, so no scroll view stays dragging.
    void reset()
    {
        if (m_phase == Phase::Scrolling && m_active)
            m_active->endDrag({});
        else if (m_phase == Phase::Custom && m_active)
            m_active->customDragEnded({}, {});
        else if (m_phase == Phase::Swallowed && m_stopped)
            m_stopped->touchThatStoppedScrollingEnded();
        m_phase = Phase::Idle;
        m_stopped = nullptr;
        // Entries may be null here, since a scroll view can be deleted in mid-touch.
        for (const auto& sv : m_chain)
            if (sv)
                sv->m_tracking = false;
        m_chain.clear();
        m_active = nullptr;
        m_target = nullptr;
        m_samples.clear();
    }

    Phase m_phase = Phase::Idle;
    std::vector<QPointer<ScrollView>> m_chain;  // innermost first
    QPointer<ScrollView> m_active;
    QPointer<ScrollView> m_stopped;  // the one the press stopped
    // The pressed widget, until it is sent a cancel; cleared then so that it gets just one.
    QPointer<QWidget> m_target;
    QPointF m_pressGlobal;
    std::deque<std::pair<qint64, QPointF>> m_samples;  // on the UI clock
    // Compared by address and not dereferenced, since the event is gone by the time the next one
    // arrives.
    const QEvent* m_lastEvent = nullptr;
    QEvent::Type m_lastType = QEvent::None;
    QPointF m_lastGlobal;
    bool m_lastResult = false;
};

ScrollView::ScrollView(QWidget* parent) : QWidget(parent)
{
    ScrollViewTracker::ensureInstalled();
    setAttribute(Qt::WA_NoSystemBackground);
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setAttribute(Qt::WA_NoSystemBackground);
    // Without the mark, adoptChildren() would try to move the content view into itself.
    markChrome(m_contentView);
    m_vIndicator = new ScrollIndicator(this);
    m_hIndicator = new ScrollIndicator(this);
    markChrome(m_vIndicator);
    markChrome(m_hIndicator);
    m_indicatorTimer = new QTimer(this);
    m_indicatorTimer->setSingleShot(true);
    m_indicatorTimer->setInterval(500);
    connect(m_indicatorTimer, &QTimer::timeout, this, [this] {
        // Movement puts the hiding off by another 500 ms, so the bars don't vanish in the middle
        // of a long drag or motion.
        if (m_dragging || m_motion != Motion::None) {
            m_indicatorTimer->start();
            return;
        }
        m_vIndicator->hide();
        m_hIndicator->hide();
    });
    m_motionTimer = new ClockTimer(this);
    m_motionTimer->setInterval(16);
    connect(m_motionTimer, &ClockTimer::timeout, this, &ScrollView::tick);
    placeContentView();
}

ScrollView::~ScrollView()
{
    m_delegate = nullptr;
}

void ScrollView::markChrome(QWidget* widget)
{
    widget->setProperty(kChrome, true);
}

void ScrollView::addSubview(QWidget* view)
{
    if (!view)
        return;
    // Read before setParent(), which hides the widget itself. A widget that was never shown also
    // carries the Hidden flag, so both flags are needed to tell a deliberate hide(), which is
    // kept.
    const bool hidden = view->testAttribute(Qt::WA_WState_ExplicitShowHide) && view->testAttribute(Qt::WA_WState_Hidden);
    view->setParent(m_contentView);
    if (!hidden)
        view->show();
}

void ScrollView::adoptChildren()
{
    // Cleared first, so that a child added from now on schedules another pass.
    m_adoptScheduled = false;
    // A copy, because addSubview() takes widgets out of the list being walked.
    const auto children = this->children();
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->property(kChrome).toBool() || widget->isWindow())
            continue;
        addSubview(widget);
    }
    // Chrome above the content.
    m_vIndicator->raise();
    m_hIndicator->raise();
}

bool ScrollView::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && !m_adoptScheduled) {
        auto* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) {
            m_adoptScheduled = true;
            // ChildAdded can arrive while the child's constructor is still running and before it
            // is marked as chrome, so the move waits for the event loop. One pass serves all
            // children added until then.
            QTimer::singleShot(0, this, [this] { adoptChildren(); });
        }
    }
    return QWidget::event(event);
}

void ScrollView::setContentSize(const QSizeF& size)
{
    // Negative sizes become 0. The offset isn't clamped here: content that shrinks beneath it
    // stays out of bounds until a call such as settleIfNeeded() moves it.
    const QSizeF s(std::max(0.0, size.width()), std::max(0.0, size.height()));
    if (s == m_contentSize)
        return;
    m_contentSize = s;
    placeContentView();
    placeChrome();
    updateIndicators();
}

void ScrollView::setContentInset(const QMarginsF& inset)
{
    m_inset = inset;
    placeChrome();
    updateIndicators();
}

QMarginsF ScrollView::adjustedContentInset() const
{
    // The caller's inset and the refresh controls' inset are stored apart, so the header and
    // footer can add and remove their height without changing what the caller set.
    return m_inset + m_refreshInset;
}

void ScrollView::setRefreshInset(const QMarginsF& inset)
{
    m_refreshInset = inset;
    placeChrome();
}

void ScrollView::setScrollIndicatorInsets(const QMarginsF& inset)
{
    m_indicatorInset = inset;
    updateIndicators();
}

QPointF ScrollView::minimumContentOffset() const
{
    const QMarginsF inset = adjustedContentInset();
    return QPointF(-inset.left(), -inset.top());
}

QPointF ScrollView::maximumContentOffset() const
{
    const QMarginsF inset = adjustedContentInset();
    const QPointF min = minimumContentOffset();
    // With content 2000 high, a bottom inset of 44 and a view 600 high, the largest y is 1444.
    // Content that fits would give less than the minimum, so the minimum is used; std::clamp() in
    // clamped() needs that order.
    return QPointF(std::max(min.x(), m_contentSize.width() + inset.right() - width()),
                   std::max(min.y(), m_contentSize.height() + inset.bottom() - height()));
}

QRectF ScrollView::visibleRect() const
{
    return QRectF(m_offset, QSizeF(size()));
}

QPointF ScrollView::clamped(const QPointF& offset) const
{
    const QPointF min = minimumContentOffset();
    const QPointF max = maximumContentOffset();
    return QPointF(std::clamp(offset.x(), min.x(), max.x()), std::clamp(offset.y(), min.y(), max.y()));
}

bool ScrollView::canScrollHorizontally() const
{
    if (!m_scrollEnabled)
        return false;
    // Half a point of range is taken as none. Content that fits can still be dragged when bouncing
    // is on and asked for in this direction.
    return maximumContentOffset().x() > minimumContentOffset().x() + 0.5 || (m_bounces && m_alwaysBounceHorizontal);
}

bool ScrollView::canScrollVertically() const
{
    if (!m_scrollEnabled)
        return false;
    return maximumContentOffset().y() > minimumContentOffset().y() + 0.5 || (m_bounces && m_alwaysBounceVertical);
}

void ScrollView::setContentOffset(const QPointF& offset, bool animated)
{
    // Ends a running motion without telling the delegate. The offset given is used as it is, even
    // outside the limits.
    stopScrolling();
    if (animated && offset != m_offset) {
        // The animation takes its time whatever the distance. For a far target the content
        // jumps to a quarter of a screen short of it and slides the rest of the way slowing
        // down, as if it had come the whole way: nothing in between is laid out or drawn.
        const QPointF near = arrivalFrom(offset);
        if (Animation::enabled() && near != m_offset) {
            QPointer<ScrollView> self(this);
            applyOffset(near);
            if (!self)
                return;
            startMotion(Motion::Animating, offset, kAnimatedScrollMs, Animation::Curve::EaseOut);
            return;
        }
        startMotion(Motion::Animating, offset, kAnimatedScrollMs, Animation::Curve::EaseInOut);
        return;
    }
    applyOffset(offset);
    if (animated) {
        // Nothing to move; the phone still reports the end of the animation.
        QPointer<ScrollView> self(this);
        if (m_delegate)
            m_delegate->scrollViewDidEndScrollingAnimation(this);
    }
}

QPointF ScrollView::arrivalFrom(const QPointF& target) const
{
    // Within two screens the whole way is shown (a page to the next, a few rows on).
    auto axis = [](double from, double to, double screen) {
        // Each axis is judged by itself. In a view 600 high, going from 0 to 3000 exceeds 1200, so
        // the slide starts at 2850; on the way back to 0 it starts at 150.
        if (std::abs(to - from) <= 2 * screen)
            return from;
        return to > from ? to - screen / 4 : to + screen / 4;
    };
    return QPointF(axis(m_offset.x(), target.x(), std::max(1, width())),
                   axis(m_offset.y(), target.y(), std::max(1, height())));
}

void ScrollView::scrollRectToVisible(const QRectF& rect, bool animated)
{
    const QMarginsF inset = adjustedContentInset();
    const QRectF visible(m_offset.x() + inset.left(), m_offset.y() + inset.top(),
                         width() - inset.left() - inset.right(), height() - inset.top() - inset.bottom());
    QPointF target = m_offset;
    // The bottom edge is handled first and the top edge last, so a rectangle too tall for the view
    // shows its top. With 100 to 500 visible, a rectangle from 450 to 550 moves the offset by 50,
    // while one from 450 to 950 ends with 450 at the upper edge.
    if (rect.bottom() > visible.bottom())
        target.ry() += rect.bottom() - visible.bottom();
    if (rect.top() < visible.top() + (target.y() - m_offset.y()))
        target.ry() = rect.top() - inset.top();
    if (rect.right() > visible.right())
        target.rx() += rect.right() - visible.right();
    if (rect.left() < visible.left() + (target.x() - m_offset.x()))
        target.rx() = rect.left() - inset.left();
    target = clamped(target);
    if (target != m_offset)
        setContentOffset(target, animated);
}

void ScrollView::scrollToTop(bool animated)
{
    setContentOffset(QPointF(m_offset.x(), minimumContentOffset().y()), animated);
}

void ScrollView::setContentBase(const QPointF& base)
{
    if (base == m_base)
        return;
    m_base = base;
    placeContentView();
}

void ScrollView::shiftContentOffset(const QPointF& delta)
{
    if (delta.isNull())
        return;
    // Moves the drag's start and the motion's path along with the offset, so both carry on from
    // the new place. With a drag start of 500, an offset of 560 and a shift of 80, the next
    // dragBy() with the same translation gives 640 and doesn't jump back.
    m_dragStartOffset += delta;
    m_motionFrom += delta;
    m_motionTo += delta;
    applyOffset(m_offset + delta);
}

void ScrollView::applyOffset(const QPointF& offset)
{
    if (offset == m_offset)
        return;
    const QPointF previous = m_offset;
    // The offset and the geometry are settled before others are told, so the code called below
    // sees the new position. The order is the contentOffsetChanged() hook, the header, the footer
    // and then the delegate.
    m_offset = offset;
    placeContentView();
    placeChrome();
    updateIndicators();
    QPointer<ScrollView> self(this);
    contentOffsetChanged(previous);
    if (!self)
        return;
    if (m_header)
        m_header->scrollViewContentOffsetDidChange();
    if (self && m_footer)
        m_footer->scrollViewContentOffsetDidChange();
    if (self && m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

void ScrollView::placeContentView()
{
    // The widget's top left corner stands for the content point m_base: with a base of 1000 and an
    // offset of 1200 it lies at -200. A base further on lets content longer than a widget can be
    // shown piece by piece.
    const int x = int(std::lround(m_base.x() - m_offset.x()));
    const int y = int(std::lround(m_base.y() - m_offset.y()));
    // Covers the content left after the base, but at least the whole view.
    const int w = int(std::min<double>(kMaxWidgetExtent, std::ceil(std::max(m_contentSize.width() - m_base.x(), double(width())))));
    const int h = int(std::min<double>(kMaxWidgetExtent, std::ceil(std::max(m_contentSize.height() - m_base.y(), double(height())))));
    m_contentView->setGeometry(x, y, std::max(0, w), std::max(0, h));
}

void ScrollView::placeChrome()
{
    if (m_header)
        m_header->placeInScrollView();
    if (m_footer)
        m_footer->placeInScrollView();
}

void ScrollView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContentView();
    placeChrome();
    updateIndicators();
    boundsSizeChanged();
}

void ScrollView::wheelEvent(QWheelEvent* event)
{
    QPointF delta = event->pixelDelta();
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 2.0;  // 60 points a notch
    // Shift turns a plain vertical wheel into sideways scrolling.
    if (event->modifiers() & Qt::ShiftModifier && delta.x() == 0)
        delta = QPointF(delta.y(), 0);
    const bool vertical = std::abs(delta.y()) >= std::abs(delta.x());
    // An ignored wheel event goes on to the parent, so an outer scroll view can use a direction
    // this one lacks.
    if ((vertical && !canScrollVertically()) || (!vertical && !canScrollHorizontally()) || delta.isNull()) {
        event->ignore();
        return;
    }
    event->accept();
    stopScrolling();
    QPointF target = m_offset - (vertical ? QPointF(0, delta.y()) : QPointF(delta.x(), 0));
    // Wheel steps stop at the limits, without the rubber banding of a drag.
    target = clamped(target);
    showIndicators();
    // Raised just while the offset is applied, so code called from there can tell a wheel step
    // from a programmed move.
    m_wheelScrolling = true;
    QPointer<ScrollView> self(this);
    applyOffset(target);
    if (self)
        m_wheelScrolling = false;
}

void ScrollView::beginDrag()
{
    stopScrolling();
    m_dragging = true;
    m_dragStartOffset = m_offset;
    m_pageAtDragStart = m_offset;
    // The directions are fixed for the whole drag, even if the content size changes during it.
    m_dragHorizontal = canScrollHorizontally();
    m_dragVertical = canScrollVertically();
    showIndicators();
    if (m_delegate)
        m_delegate->scrollViewWillBeginDragging(this);
}

QPointF ScrollView::rubberBanded(const QPointF& proposed) const
{
    const QPointF min = minimumContentOffset();
    const QPointF max = maximumContentOffset();
    auto axis = [this](double p, double lo, double hi, double dimension) {
        // Without bouncing, the drag stops dead at the limit.
        if (p < lo)
            return m_bounces ? lo - rubberBand(lo - p, dimension) : lo;
        if (p > hi)
            return m_bounces ? hi + rubberBand(p - hi, dimension) : hi;
        return p;
    };
    return QPointF(axis(proposed.x(), min.x(), max.x(), width()), axis(proposed.y(), min.y(), max.y(), height()));
}

void ScrollView::dragBy(const QPointF& translation)
{
    if (!m_dragging)
        return;
    // The translation is the whole distance since the press, not the last step, so the offset is
    // worked out from the start each time. From 200, a finger 50 points up gives 250.
    QPointF proposed = m_dragStartOffset;
    if (m_dragHorizontal)
        proposed.rx() -= translation.x();
    if (m_dragVertical)
        proposed.ry() -= translation.y();
    showIndicators();
    applyOffset(rubberBanded(proposed));
}

void ScrollView::endDrag(const QPointF& velocity)
{
    if (!m_dragging)
        return;
    // Cleared before the callbacks, since settleIfNeeded() does nothing during a drag.
    m_dragging = false;
    QPointer<ScrollView> self(this);
    QPointF v(m_dragHorizontal ? velocity.x() : 0, m_dragVertical ? velocity.y() : 0);

    QPointF target;
    if (m_paging) {
        target = pageTarget(v);
    } else {
        // The distance a deceleration covers is velocity times k. At a rate of 0.998 per ms, k is
        // about 499.5, so a speed of 1 point per ms coasts about 500 points.
        const double k = 1.0 / -std::log(m_decelerationRate);
        target = clamped(m_offset + v * k);
    }
    // Kept to find out whether the delegate changes the target. A changed one is reached by an
    // eased motion instead of free deceleration.
    const QPointF natural = target;
    if (m_delegate)
        m_delegate->scrollViewWillEndDragging(this, v, &target);
    if (!self)
        return;
    // Must come before the offset moves again: with the drag over, the next offset change would
    // turn a Pulling header back to Idle without refreshing.
    if (m_header)
        m_header->scrollViewDidEndDragging();
    if (!self)
        return;

    // Tested after the header has had its turn, because a refresh widens the top inset. Let go at
    // -70, the content then settles at the new minimum of -54 and not at 0.
    const bool outOfBounds = clamped(m_offset) != m_offset;
    const bool moving = m_paging ? target != m_offset
                                 : (outOfBounds || (std::hypot(v.x(), v.y()) > kMinimumVelocity) || target != natural);
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(this, moving);
    if (!self)
        return;
    if (!moving) {
        // No motion follows, so finishMotion() won't give the footer this last look.
        if (m_footer)
            m_footer->scrollViewContentOffsetDidChange();
        return;
    }
    if (m_delegate)
        m_delegate->scrollViewWillBeginDecelerating(this);
    if (!self)
        return;
    if (m_paging) {
        startMotion(Motion::Settling, target, kPageMs);
    } else if (outOfBounds) {
        // Returning to the limits takes precedence over a target chosen by the delegate.
        startMotion(Motion::Settling, clamped(m_offset), kSettleMs);
    } else if (target != natural) {
        // Eased out from about the finger's speed (the curve starts at 1.7 times its mean speed).
        const QPointF to = clamped(target);
        const double speed = std::hypot(v.x(), v.y());
        const double distance = std::hypot(to.x() - m_offset.x(), to.y() - m_offset.y());
        // A distance of 600 at 2 points per ms takes 510 ms. A distance of 100 would give 85 and
        // is raised to 300; 3000 would give 2550 and is cut to 1000. A nearly still finger gets
        // the fixed time, which also avoids dividing by zero.
        const int ms = speed > kMinimumVelocity ? int(std::clamp(1.7 * distance / speed, double(kSettleMs),
                                                                 double(kLongestSettleMs)))
                                                : kSettleMs;
        startMotion(Motion::Settling, to, ms);
    } else {
        startDeceleration(v);
    }
}

QPointF ScrollView::pageTarget(const QPointF& velocity) const
{
    const QPointF min = minimumContentOffset();
    const QPointF max = maximumContentOffset();
    auto axis = [](double offset, double start, double v, double page, double lo, double hi) {
        if (page <= 0)
            return std::clamp(offset, lo, hi);
        const double startPage = std::round(start / page);
        // With pages of 375 and a drag from 375 to 500, a slow release rounds 1.33 to page 1. At a
        // speed of 0.5 it goes on to page 2, at 750, and at -0.5 back to page 1.
        double wanted = std::round(offset / page);
        if (v > 0.2)
            wanted = std::floor(offset / page) + 1;
        else if (v < -0.2)
            wanted = std::ceil(offset / page) - 1;
        // One page a swipe.
        wanted = std::clamp(wanted, startPage - 1, startPage + 1);
        return std::clamp(wanted * page, lo, hi);
    };
    return QPointF(axis(m_offset.x(), m_pageAtDragStart.x(), velocity.x(), width(), min.x(), max.x()),
                   axis(m_offset.y(), m_pageAtDragStart.y(), velocity.y(), height(), min.y(), max.y()));
}

void ScrollView::startMotion(Motion motion, const QPointF& target, int durationMs, Animation::Curve curve)
{
    m_motion = motion;
    m_motionCurve = curve;
    m_motionFrom = m_offset;
    m_motionTo = target;
    m_motionDurationMs = durationMs;
    if (!Animation::enabled() || durationMs <= 0) {
        // With animations off, the target is reached and its end reported before this returns, so
        // callers get their callbacks inside the call.
        applyOffset(target);
        finishMotion();
        return;
    }
    showIndicators();
    m_motionStartMs = ClockTimer::nowMs();
    m_motionLastMs = 0;
    m_motionTimer->start();
}

void ScrollView::startDeceleration(const QPointF& velocity)
{
    const double k = 1.0 / -std::log(m_decelerationRate);
    const QPointF target = clamped(m_offset + velocity * k);
    if (!Animation::enabled()) {
        // Set even though nothing will be animated, because finishMotion() chooses the callback by
        // it.
        m_motion = Motion::Decelerating;
        applyOffset(target);
        finishMotion();
        return;
    }
    m_motion = Motion::Decelerating;
    m_motionFrom = m_offset;
    m_velocity = velocity;
    showIndicators();
    m_motionStartMs = ClockTimer::nowMs();
    m_motionLastMs = 0;
    m_motionTimer->start();
}

void ScrollView::tick()
{
    if (m_motion == Motion::None) {
        m_motionTimer->stop();
        return;
    }
    // Positions come from the time elapsed since the start, not from adding steps, so a late tick
    // doesn't slow the motion or change its path.
    const qint64 t = ClockTimer::nowMs() - m_motionStartMs;
    QPointer<ScrollView> self(this);
    if (m_motion == Motion::Decelerating) {
        const double r = m_decelerationRate;
        const double decay = std::pow(r, double(t));
        // Sums a speed that shrinks by the rate each millisecond. At 0.998 and 1 point per ms,
        // about 90.6 points are covered after 100 ms.
        const QPointF position = m_motionFrom + m_velocity * ((decay - 1.0) / std::log(r));
        const QPointF speed = m_velocity * decay;
        const QPointF bounded = clamped(position);
        applyOffset(bounded);
        if (!self)
            return;
        // Reaching a limit on either axis ends the deceleration there, without a bounce. Otherwise
        // it ends once the speed is too low to notice, since the decay itself doesn't reach zero.
        if (bounded != position || std::hypot(speed.x(), speed.y()) < 0.01)
            finishMotion();
        return;
    }
    const double linear = m_motionDurationMs <= 0 ? 1.0 : std::min(1.0, double(t) / m_motionDurationMs);
    static const Animation::Easing easeOut = Animation::easing(Animation::Curve::EaseOut);
    static const Animation::Easing easeInOut = Animation::easing(Animation::Curve::EaseInOut);
    const double eased = (m_motionCurve == Animation::Curve::EaseInOut ? easeInOut : easeOut)(linear);
    applyOffset(m_motionFrom + (m_motionTo - m_motionFrom) * eased);
    if (!self)
        return;
    if (linear >= 1.0) {
        // Lands on the exact target, free of rounding in the eased step.
        applyOffset(m_motionTo);
        if (self)
            finishMotion();
    }
}

void ScrollView::finishMotion()
{
    const Motion motion = m_motion;
    // Cleared before the callbacks, so a delegate may start a new motion from them without having
    // it stopped here.
    m_motion = Motion::None;
    m_motionTimer->stop();
    QPointer<ScrollView> self(this);
    if (motion == Motion::Animating) {
        if (m_delegate)
            m_delegate->scrollViewDidEndScrollingAnimation(this);
    } else if (motion == Motion::Decelerating || motion == Motion::Settling) {
        if (m_delegate)
            m_delegate->scrollViewDidEndDecelerating(this);
    }
    if (self && m_footer)
        m_footer->scrollViewContentOffsetDidChange();
}

void ScrollView::stopScrolling()
{
    if (m_motion == Motion::None)
        return;
    // The offset stays where the motion had brought it, and no end is reported to the delegate.
    m_motion = Motion::None;
    m_motionTimer->stop();
}

void ScrollView::settleIfNeeded(bool animated)
{
    // While a finger holds the content, endDrag() takes care of the return to the limits.
    if (m_dragging)
        return;
    const QPointF target = clamped(m_offset);
    if (target == m_offset)
        return;
    stopScrolling();
    if (animated)
        startMotion(Motion::Settling, target, kSettleMs);
    else
        applyOffset(target);
}

void ScrollView::simulateDrag(const QPointF& translation, const QPointF& velocity)
{
    // Makes the same three calls as the tracker does for a real touch, but without the slop or the
    // search for a scroll view.
    beginDrag();
    dragBy(translation);
    endDrag(velocity);
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    m_showsVertical = shows;
    updateIndicators();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    m_showsHorizontal = shows;
    updateIndicators();
}

void ScrollView::flashScrollIndicators()
{
    showIndicators();
}

bool ScrollView::isVerticalScrollIndicatorVisible() const
{
    return m_vIndicator->isVisible();
}

void ScrollView::showIndicators()
{
    const bool vertical = m_showsVertical && m_contentSize.height() > height() - 0.5 && canScrollVertically();
    const bool horizontal = m_showsHorizontal && m_contentSize.width() > width() - 0.5 && canScrollHorizontally();
    m_vIndicator->setVisible(vertical);
    m_hIndicator->setVisible(horizontal);
    if (vertical)
        m_vIndicator->raise();
    if (horizontal)
        m_hIndicator->raise();
    // Comes after the visibility is set, because the vertical track is shorter while the
    // horizontal bar shows.
    updateIndicators();
    // Starting the timer again puts the hiding off, so the bars go 500 ms after the last call.
    m_indicatorTimer->start();
}

void ScrollView::updateIndicators()
{
    constexpr double thickness = 2.5;
    constexpr double margin = 2.5;
    constexpr double minimum = 7.0;
    const QMarginsF inset = adjustedContentInset();
    auto place = [&](double offset, double min, double max, double viewport, double content, double trackStart,
                     double trackLength) -> std::pair<double, double> {
        const double total = std::max(content + (max - min) * 0.0, 1.0);
        // The bar takes the visible share of the track, but at least 36 points. With a track of
        // 595, a viewport of 600 and content 2000 high it is 178.5 long; halfway down, at offset
        // 700, it starts at 2.5 + 416.5 / 2 = 210.75.
        double length = std::max(36.0, trackLength * std::min(1.0, viewport / std::max(total, viewport)));
        double position = max > min ? (offset - min) / (max - min) : 0.0;
        // Overscroll shrinks the bar.
        if (offset < min)
            length = std::max(minimum, length - (min - offset));
        if (offset > max)
            length = std::max(minimum, length - (offset - max));
        position = std::clamp(position, 0.0, 1.0);
        const double start = trackStart + (trackLength - length) * position;
        return {start, length};
    };
    // A hidden bar is placed too if it is enabled, so it appears in the right spot.
    if (m_vIndicator->isVisible() || m_showsVertical) {
        const double top = m_indicatorInset.top() + margin;
        const double track = height() - top - m_indicatorInset.bottom() - margin - (m_hIndicator->isVisible() ? thickness + margin : 0);
        const auto [y, length] = place(m_offset.y(), minimumContentOffset().y(), maximumContentOffset().y(),
                                       height() - inset.top() - inset.bottom(), m_contentSize.height(), top, track);
        m_vIndicator->setGeometry(QRectF(width() - margin - thickness - m_indicatorInset.right(), y, thickness, length)
                                      .toAlignedRect());
    }
    if (m_hIndicator->isVisible() || m_showsHorizontal) {
        const double left = m_indicatorInset.left() + margin;
        const double track = width() - left - m_indicatorInset.right() - margin;
        const auto [x, length] = place(m_offset.x(), minimumContentOffset().x(), maximumContentOffset().x(),
                                       width() - inset.left() - inset.right(), m_contentSize.width(), left, track);
        m_hIndicator->setGeometry(QRectF(x, height() - margin - thickness - m_indicatorInset.bottom(), length, thickness)
                                      .toAlignedRect());
    }
}

RefreshHeader* ScrollView::refreshHeader() const
{
    return m_header;
}

LoadMoreFooter* ScrollView::loadMoreFooter() const
{
    return m_footer;
}

void ScrollView::setRefreshHeader(RefreshHeader* header)
{
    if (m_header == header)
        return;
    // Deleted later, not at once, as this call may come from the old header's own refreshing
    // block.
    if (m_header)
        m_header->deleteLater();
    m_header = header;
    if (header) {
        // Keeps the header out of the scrolled content, where adoptChildren() would otherwise put
        // it.
        markChrome(header);
        header->setParent(this);
        header->attach(this);
        header->show();
        header->raise();
    }
    placeChrome();
}

void ScrollView::setLoadMoreFooter(LoadMoreFooter* footer)
{
    if (m_footer == footer)
        return;
    if (m_footer)
        m_footer->deleteLater();
    m_footer = footer;
    if (footer) {
        markChrome(footer);
        footer->setParent(this);
        // After setParent() the footer is hidden, so attach() adds nothing to the bottom inset.
        // The show() that follows sends ShowToParent, on which the footer claims its height.
        footer->attach(this);
        footer->show();
        footer->raise();
    }
    placeChrome();
}

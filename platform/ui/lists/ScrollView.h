#pragma once

#include "platform/ui/kernel/Animation.h"

#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>

class ClockTimer;
class LoadMoreFooter;
class QTimer;
class RefreshHeader;
class ScrollViewDelegate;
class ScrollViewTracker;

// The phone's scroll view. Its content lives in contentView(), placed by content
// coordinates and moved by the content offset; widgets given the scroll view as parent
// are moved into the content view, so they scroll as on the phone. Content at negative
// coordinates is not shown.
//
// Scrolling by drag (press and move, with rubber-band edges, deceleration and paging),
// by mouse wheel and by setContentOffset/scrollRectToVisible, animated or not. An animated
// scroll takes 0.3 s however far it goes: one of more than two screens jumps to a quarter of a
// screen short of its target and slides from there, so what lies between is never laid out. A
// drag that starts on a control or a cell cancels that touch (TouchCancelEvent). With
// animations off (Animation::setEnabled(false)) every animated scroll and deceleration
// ends at once, callbacks included. Motions and the finger's velocity go by the UI clock
// (ClockTimer), so a test's ManualClock holds them.
class ScrollView : public QWidget {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);
    ~ScrollView() override;

    [[nodiscard]] ScrollViewDelegate* scrollDelegate() const { return m_delegate; }
    void setScrollDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }

    [[nodiscard]] QWidget* contentView() const { return m_contentView; }
    // Adds view to the content (content coordinates).
    void addSubview(QWidget* view);

    [[nodiscard]] QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF& size);
    [[nodiscard]] QPointF contentOffset() const { return m_offset; }
    void setContentOffset(const QPointF& offset, bool animated = false);
    [[nodiscard]] QMarginsF contentInset() const { return m_inset; }
    void setContentInset(const QMarginsF& inset);
    // The inset with what a refreshing header or a load-more footer adds.
    [[nodiscard]] QMarginsF adjustedContentInset() const;
    [[nodiscard]] QMarginsF scrollIndicatorInsets() const { return m_indicatorInset; }
    void setScrollIndicatorInsets(const QMarginsF& inset);

    [[nodiscard]] QPointF minimumContentOffset() const;
    [[nodiscard]] QPointF maximumContentOffset() const;
    // The visible part of the content (content coordinates).
    [[nodiscard]] QRectF visibleRect() const;

    void scrollRectToVisible(const QRectF& rect, bool animated);
    // Scrolls to the top (the minimum offset), as tapping the status bar does.
    void scrollToTop(bool animated);

    [[nodiscard]] bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    [[nodiscard]] bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }
    [[nodiscard]] bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool bounce) { m_alwaysBounceHorizontal = bounce; }
    [[nodiscard]] bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool paging) { m_paging = paging; }
    [[nodiscard]] bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    [[nodiscard]] bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool shows);
    [[nodiscard]] bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool shows);
    // Velocity kept per millisecond while decelerating: 0.998 normal, 0.99 fast.
    [[nodiscard]] double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate) { m_decelerationRate = std::clamp(rate, 0.5, 0.9999); }

    [[nodiscard]] bool isTracking() const { return m_tracking; }
    [[nodiscard]] bool isDragging() const { return m_dragging; }
    [[nodiscard]] bool isDecelerating() const { return m_motion == Motion::Decelerating || m_motion == Motion::Settling; }
    [[nodiscard]] bool isScrollAnimating() const { return m_motion != Motion::None; }
    // Dragged, decelerating or turned by the wheel: the user is moving the content.
    [[nodiscard]] bool isUserScrolling() const { return m_dragging || isDecelerating() || m_wheelScrolling; }
    // Stops a deceleration or an animated scroll where it is.
    void stopScrolling();

    void flashScrollIndicators();
    [[nodiscard]] bool isVerticalScrollIndicatorVisible() const;

    // Pull-to-refresh header and load-more footer; the scroll view owns them.
    [[nodiscard]] RefreshHeader* refreshHeader() const;
    void setRefreshHeader(RefreshHeader* header);
    [[nodiscard]] LoadMoreFooter* loadMoreFooter() const;
    void setLoadMoreFooter(LoadMoreFooter* footer);

    // A drag as a finger would make it, for drivers and tests: moves the content by
    // translation (finger movement, points) and lets go with velocity (points/s).
    void simulateDrag(const QPointF& translation, const QPointF& velocity = {});

protected:
    // The content offset moved (by any means). Subclasses lay out here.
    virtual void contentOffsetChanged(const QPointF& previous) {}
    // The scroll view was resized.
    virtual void boundsSizeChanged() {}
    // The origin of the content view in content coordinates: subclasses with very tall
    // content move it along so widget coordinates stay small. Children of the content
    // view sit at (content position - contentBase()).
    [[nodiscard]] QPointF contentBase() const { return m_base; }
    void setContentBase(const QPointF& base);
    // Moves the content offset by delta without stopping a drag or a deceleration (they
    // go on from the moved place): content was added or removed above what is shown.
    void shiftContentOffset(const QPointF& delta);

    // A subclass may take a drag for itself (a row swipe) before the scroll view checks
    // whether it scrolls; the hooks then get the finger's movement.
    virtual bool beginsCustomDrag(const QPointF& pressPoint, const QPointF& translation) { return false; }
    virtual void customDragMoved(const QPointF& translation) {}
    virtual void customDragEnded(const QPointF& translation, const QPointF& velocity) {}
    // A press that the subclass swallows (it closes an open row, say) reaches no widget.
    virtual bool swallowsPress(const QPointF& point) { return false; }
    // A touch stopped the moving content where it was and lifted without dragging it.
    virtual void touchThatStoppedScrollingEnded() {}

    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

    // Marks a child as part of the scroll view itself, kept out of the content.
    static void markChrome(QWidget* widget);

private:
    friend class ScrollViewTracker;
    friend class RefreshHeader;
    friend class LoadMoreFooter;

    enum class Motion { None, Decelerating, Settling, Animating };

    void applyOffset(const QPointF& offset);
    void placeContentView();
    void placeChrome();
    void adoptChildren();
    [[nodiscard]] bool canScrollHorizontally() const;
    [[nodiscard]] bool canScrollVertically() const;

    // Dragging (called by the tracker).
    void beginDrag();
    void dragBy(const QPointF& translation);
    void endDrag(const QPointF& velocity);
    [[nodiscard]] QPointF rubberBanded(const QPointF& proposed) const;

    // Motion.
    void startMotion(Motion motion, const QPointF& target, int durationMs,
                     Animation::Curve curve = Animation::Curve::EaseOut);
    void startDeceleration(const QPointF& velocity);
    void tick();
    void finishMotion();
    void settleIfNeeded(bool animated);
    [[nodiscard]] QPointF clamped(const QPointF& offset) const;
    // Where an animated scroll to target starts moving: where the content is, or for a far
    // target a quarter of a screen short of it.
    [[nodiscard]] QPointF arrivalFrom(const QPointF& target) const;
    [[nodiscard]] QPointF pageTarget(const QPointF& velocity) const;

    void showIndicators();
    void updateIndicators();
    void setRefreshInset(const QMarginsF& inset);

    ScrollViewDelegate* m_delegate = nullptr;
    QWidget* m_contentView = nullptr;
    QWidget* m_vIndicator = nullptr;
    QWidget* m_hIndicator = nullptr;
    QTimer* m_indicatorTimer = nullptr;
    ClockTimer* m_motionTimer = nullptr;  // the UI clock: a ManualClock holds it
    QPointer<RefreshHeader> m_header;
    QPointer<LoadMoreFooter> m_footer;

    QSizeF m_contentSize;
    QPointF m_offset;
    QPointF m_base;
    QMarginsF m_inset;
    QMarginsF m_refreshInset;
    QMarginsF m_indicatorInset;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_paging = false;
    bool m_scrollEnabled = true;
    bool m_showsVertical = true;
    bool m_showsHorizontal = true;
    double m_decelerationRate = 0.998;

    bool m_tracking = false;
    bool m_dragging = false;
    QPointF m_dragStartOffset;
    QPointF m_pageAtDragStart;
    bool m_dragHorizontal = false;
    bool m_dragVertical = false;

    Motion m_motion = Motion::None;
    Animation::Curve m_motionCurve = Animation::Curve::EaseOut;
    QPointF m_motionFrom;
    QPointF m_motionTo;
    QPointF m_velocity;  // points per ms while decelerating
    qint64 m_motionStartMs = 0;
    qint64 m_motionLastMs = 0;
    int m_motionDurationMs = 0;
    bool m_adoptScheduled = false;
    bool m_wheelScrolling = false;
};

#pragma once

#include <QPointF>

class ScrollView;

// Told of a scroll view's scrolling. Every method has an empty default.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView* scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView* scrollView) {}
    // velocity in points per millisecond, as on the phone; targetContentOffset may be changed.
    virtual void scrollViewWillEndDragging(ScrollView* scrollView, const QPointF& velocity, QPointF* targetContentOffset) {}
    virtual void scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView* scrollView) {}
    virtual void scrollViewDidEndDecelerating(ScrollView* scrollView) {}
    // After setContentOffset or scrollRectToVisible with animation.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView* scrollView) {}
};

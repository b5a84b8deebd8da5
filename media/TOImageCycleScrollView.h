#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/controls/PageControl.h"

#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/ScrollViewDelegate.h"

#include <QPointer>
#include <QRectF>
#include <QStringList>

class ImageView;
class PageControl;
class ClockTimer;

// A paging banner of named images in an endless cycle over three image views (previous,
// current, next); it advances by itself every 4 s from its creation (not while hidden), and
// keeps its page indicator in its superview 20 points above its bottom edge. A swipe postpones
// the next advance to 3 s after it has come to rest.
class TOImageCycleScrollView final : public ScrollView, public ScrollViewDelegate {
    Q_OBJECT
public:
    explicit TOImageCycleScrollView(const QRectF& frame, QWidget* parent = nullptr);
    ~TOImageCycleScrollView() override;

    // The names, in cycle order. With one name it shows that image and does not advance; with
    // none it shows nothing.
    void setImageArray(const QStringList& names);
    [[nodiscard]] QStringList imageArray() const { return m_imageArray; }
    [[nodiscard]] qint64 currentImageNum() const { return m_currentImageNum; }
    [[nodiscard]] PageControl* pageControl() const { return m_pageControl; }
    [[nodiscard]] ImageView* leftImageView() const { return m_leftImageView; }
    [[nodiscard]] ImageView* currentImageView() const { return m_currentImageView; }
    [[nodiscard]] ImageView* rightImageView() const { return m_rightImageView; }
    // The names the three views show now.
    [[nodiscard]] QStringList shownNames() const { return m_shownNames; }
    [[nodiscard]] bool isAdvancing() const;
    [[nodiscard]] int msUntilNextAdvance() const;

    // One automatic advance (the timer's action).
    void cycleScrollImage();
    // The end of a page change (after a swipe or an automatic advance).
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

    static constexpr int kAdvanceMs = 4000;
    static constexpr int kAfterSwipeMs = 3000;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refill();
    void addPageControl();

    QStringList m_imageArray;
    QStringList m_shownNames;
    QPointer<ImageView> m_leftImageView;
    QPointer<ImageView> m_currentImageView;
    QPointer<ImageView> m_rightImageView;
    QPointer<PageControl> m_pageControl;
    ClockTimer* m_timer = nullptr;
    qint64 m_currentImageNum = 0;
    bool m_isStart = false;
    double m_w = 0;
    double m_h = 0;
};

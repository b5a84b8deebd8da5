#pragma once

#include "platform/ui/lists/RefreshControl.h"

class ScrollView;

// Load-more footer of a scroll view (ScrollView::setLoadMoreFooter). It sits after the
// content (the bottom inset grows by its height) and starts loading by itself when the
// user scrolls it fully into view, or when tapped. States: idle, refreshing, no more data.
class LoadMoreFooter : public RefreshControl {
    Q_OBJECT
public:
    static constexpr double kHeight = 44.0;

    explicit LoadMoreFooter(Block refreshingBlock = {}, QWidget* parent = nullptr);
    [[nodiscard]] static LoadMoreFooter* footerWithRefreshingBlock(Block refreshingBlock);

    void endRefreshingWithNoMoreData();
    void resetNoMoreData();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void placeInScrollView() override;

private:
    friend class ScrollView;
    void attach(ScrollView* scrollView);
    void scrollViewContentOffsetDidChange();
    void updateInset();

    bool m_pressed = false;
};

#pragma once

#include "platform/ui/lists/RefreshControl.h"

class ScrollView;

// Pull-to-refresh header of a scroll view (ScrollView::setRefreshHeader). It sits above
// the content; pulling it fully into view and letting go starts refreshing: the header
// stays shown (the top inset grows by its height) and the refreshing block runs until
// endRefreshing().
class RefreshHeader : public RefreshControl {
    Q_OBJECT
public:
    static constexpr double kHeight = 54.0;

    explicit RefreshHeader(Block refreshingBlock = {}, QWidget* parent = nullptr);
    [[nodiscard]] static RefreshHeader* headerWithRefreshingBlock(Block refreshingBlock);

protected:
    void paintEvent(QPaintEvent* event) override;
    void placeInScrollView() override;
    // Shows the header refreshing (scrolling it into view).
    void willBeginRefreshing() override;
    void didEndRefreshing() override;

private:
    friend class ScrollView;
    void attach(ScrollView* scrollView);
    void scrollViewContentOffsetDidChange();
    void scrollViewDidEndDragging();
};

#pragma once

#include "platform/ui/RefreshHeader.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class ActivityIndicator;
class Label;
class ScrollView;

// Load-more footer of a scroll view (ScrollView::setLoadMoreFooter). It sits after the
// content (the bottom inset grows by its height) and starts loading by itself when the
// user scrolls it fully into view, or when tapped. States: idle, refreshing, no more data.
class LoadMoreFooter : public QWidget {
    Q_OBJECT
public:
    using Block = std::function<void()>;
    static constexpr double kHeight = 44.0;

    explicit LoadMoreFooter(Block refreshingBlock = {}, QWidget* parent = nullptr);
    [[nodiscard]] static LoadMoreFooter* footerWithRefreshingBlock(Block refreshingBlock);

    void setRefreshingBlock(Block block) { m_block = std::move(block); }
    [[nodiscard]] RefreshState state() const { return m_state; }
    [[nodiscard]] bool isRefreshing() const { return m_state == RefreshState::Refreshing; }
    void beginRefreshing();
    void endRefreshing();
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();

    void setTitle(const QString& title, RefreshState state);
    [[nodiscard]] QString title(RefreshState state) const;
    [[nodiscard]] QString currentTitle() const;
    [[nodiscard]] ScrollView* scrollView() const { return m_scrollView; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class ScrollView;
    void attach(ScrollView* scrollView);
    void placeInScrollView();
    void scrollViewContentOffsetDidChange();
    void setState(RefreshState state);
    void updateInset();

    Block m_block;
    RefreshState m_state = RefreshState::Idle;
    QPointer<ScrollView> m_scrollView;
    Label* m_label = nullptr;
    ActivityIndicator* m_spinner = nullptr;
    QHash<int, QString> m_titles;
    bool m_pressed = false;
};

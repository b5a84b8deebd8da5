#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class ActivityIndicator;
class Label;
class ScrollView;

enum class RefreshState { Idle, Pulling, Refreshing, NoMoreData };

// Pull-to-refresh header of a scroll view (ScrollView::setRefreshHeader). It sits above
// the content; pulling it fully into view and letting go starts refreshing: the header
// stays shown (the top inset grows by its height) and the refreshing block runs until
// endRefreshing().
class RefreshHeader : public QWidget {
    Q_OBJECT
public:
    using Block = std::function<void()>;
    static constexpr double kHeight = 54.0;

    explicit RefreshHeader(Block refreshingBlock = {}, QWidget* parent = nullptr);
    [[nodiscard]] static RefreshHeader* headerWithRefreshingBlock(Block refreshingBlock);

    void setRefreshingBlock(Block block) { m_block = std::move(block); }
    [[nodiscard]] RefreshState state() const { return m_state; }
    [[nodiscard]] bool isRefreshing() const { return m_state == RefreshState::Refreshing; }
    // Shows the header refreshing (scrolling it into view) and runs the block.
    void beginRefreshing();
    void endRefreshing();

    void setTitle(const QString& title, RefreshState state);
    [[nodiscard]] QString title(RefreshState state) const;
    [[nodiscard]] QString currentTitle() const;
    [[nodiscard]] ScrollView* scrollView() const { return m_scrollView; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class ScrollView;
    void attach(ScrollView* scrollView);
    void placeInScrollView();
    void scrollViewContentOffsetDidChange();
    void scrollViewDidEndDragging();
    void setState(RefreshState state);

    Block m_block;
    RefreshState m_state = RefreshState::Idle;
    QPointer<ScrollView> m_scrollView;
    Label* m_label = nullptr;
    ActivityIndicator* m_spinner = nullptr;
    QHash<int, QString> m_titles;
};

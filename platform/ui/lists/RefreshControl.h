#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ActivityIndicator;
class Label;
class ScrollView;

enum class RefreshState { Idle, Pulling, Refreshing, NoMoreData };

// What the pull-to-refresh header and the load-more footer share: a title for each state,
// a spinner while refreshing, the refreshing block, and the state machine
//   Idle <-> Pulling (the header only, while a drag pulls it far enough)
//   Idle / Pulling -> Refreshing (beginRefreshing: the block runs)
//   Refreshing -> Idle (endRefreshing), any -> NoMoreData -> Idle (the footer only).
// Subclasses place themselves in their scroll view and react to entering and leaving
// Refreshing (the header's inset, say).
class RefreshControl : public QWidget {
    Q_OBJECT
public:
    using Block = std::function<void()>;

    void setRefreshingBlock(Block block) { m_block = std::move(block); }
    [[nodiscard]] RefreshState state() const { return m_state; }
    [[nodiscard]] bool isRefreshing() const { return m_state == RefreshState::Refreshing; }
    // Runs the block unless refreshing already or out of data.
    void beginRefreshing();
    void endRefreshing();

    void setTitle(const QString& title, RefreshState state);
    [[nodiscard]] QString title(RefreshState state) const;
    [[nodiscard]] QString currentTitle() const;
    [[nodiscard]] ScrollView* scrollView() const { return m_scrollView; }

protected:
    RefreshControl(const QString& name, double height, QHash<int, QString> titles, Block block, QWidget* parent);

    void setState(RefreshState state);
    // The header's pull: Idle <-> Pulling while dragging by pulled against the control's
    // height; a Pulling control falls back to Idle when the drag has ended.
    void trackPull(bool dragging, double pulled);
    // Lays the title and the spinner out at y in the scroll view, full width.
    void placeAt(double y);

    virtual void placeInScrollView() = 0;
    virtual void willBeginRefreshing() {}
    virtual void didEndRefreshing() {}

    QPointer<ScrollView> m_scrollView;
    Label* m_label = nullptr;
    ActivityIndicator* m_spinner = nullptr;

private:
    double m_height;
    Block m_block;
    RefreshState m_state = RefreshState::Idle;
    QHash<int, QString> m_titles;
};

/*
 * Starts loading more when the user scrolls to the end of the content or taps the row there. The
 * scroll view calls attach() once and then reports its offset changes, and the footer checks its
 * own state and how far the view has moved before it calls beginRefreshing() of the base class.
 * While shown, it keeps its height in the scroll view's bottom refresh inset, so that the content
 * can scroll far enough to reveal it.
 */
#include "platform/ui/lists/LoadMoreFooter.h"

#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/kernel/TouchCancelEvent.h"

#include <QMouseEvent>

LoadMoreFooter::LoadMoreFooter(Block refreshingBlock, QWidget* parent)
    : RefreshControl(QStringLiteral("LoadMoreFooter"), kHeight,
                     {{int(RefreshState::Idle), QStringLiteral("点击或上拉加载更多")},
                      {int(RefreshState::Refreshing), QStringLiteral("正在加载更多的数据...")},
                      {int(RefreshState::NoMoreData), QStringLiteral("已经全部加载完毕")}},
                     std::move(refreshingBlock), parent)
{
}

LoadMoreFooter* LoadMoreFooter::footerWithRefreshingBlock(Block refreshingBlock)
{
    return new LoadMoreFooter(std::move(refreshingBlock));
}

void LoadMoreFooter::attach(ScrollView* scrollView)
{
    m_scrollView = scrollView;
    updateInset();
    placeInScrollView();
}

void LoadMoreFooter::updateInset()
{
    if (!m_scrollView)
        return;
    QMarginsF inset = m_scrollView->m_refreshInset;
    // Changes the bottom alone, because the top of the same inset belongs to the refresh header. A
    // hidden footer gives its 44 points back.
    inset.setBottom(isHidden() ? 0 : kHeight);
    if (inset != m_scrollView->m_refreshInset)
        m_scrollView->setRefreshInset(inset);
}

void LoadMoreFooter::placeInScrollView()
{
    if (m_scrollView)
        placeAt(m_scrollView->contentSize().height() - m_scrollView->contentOffset().y());
}

void LoadMoreFooter::scrollViewContentOffsetDidChange()
{
    if (!m_scrollView || state() != RefreshState::Idle || isHidden() || !m_scrollView->isUserScrolling())
        return;
    const ScrollView* sv = m_scrollView;
    if (sv->contentSize().height() <= 0)
        return;
    // With content 1000 high, no inset and a view 600 high, this is 1044, so loading starts from
    // an offset of 443.5.
    const double footerBottom = sv->contentSize().height() + sv->contentInset().bottom() + kHeight;
    const bool fullyVisible = sv->contentOffset().y() + sv->height() >= footerBottom - 0.5;
    const bool tall = sv->contentSize().height() + sv->contentInset().top() > sv->height();
    // Short content shows the footer at rest: then only a drag upwards asks for more.
    const bool draggedUp = sv->contentOffset().y() > sv->minimumContentOffset().y() + 1;
    if (fullyVisible && (tall || draggedUp))
        beginRefreshing();
}

void LoadMoreFooter::endRefreshingWithNoMoreData()
{
    setState(RefreshState::NoMoreData);
}

void LoadMoreFooter::resetNoMoreData()
{
    // Leaves the other states alone, so a refresh in progress isn't cut short.
    if (state() == RefreshState::NoMoreData)
        setState(RefreshState::Idle);
}

void LoadMoreFooter::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void LoadMoreFooter::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tapped = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tapped)
        beginRefreshing();
}

void LoadMoreFooter::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
}

bool LoadMoreFooter::event(QEvent* event)
{
    if (event->type() == TouchCancelEvent::eventType()) {
        // Sent when a scroll view takes the touch over as a drag; the release that follows must
        // not count as a tap.
        m_pressed = false;
        event->accept();
        return true;
    }
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        updateInset();
    return QWidget::event(event);
}

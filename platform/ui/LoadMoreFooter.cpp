/*
 * Shows a footer after the scrolled content and runs a block when more data is wanted. A scroll
 * offset change or a tap leads to beginRefreshing(), which works only from Idle, so repeated
 * triggers are dropped until loading ends. Each state change goes through setState(), which keeps
 * title, spinner and position in step. Until attach() supplies a scroll view, placement and inset
 * updates do nothing.
 */
#include "platform/ui/LoadMoreFooter.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchCancelEvent.h"

#include <QMouseEvent>

LoadMoreFooter::LoadMoreFooter(Block refreshingBlock, QWidget* parent)
    : QWidget(parent), m_block(std::move(refreshingBlock))
{
    setObjectName(QStringLiteral("LoadMoreFooter"));
    setAttribute(Qt::WA_NoSystemBackground);
    m_titles.insert(int(RefreshState::Idle), QStringLiteral("点击或上拉加载更多"));
    m_titles.insert(int(RefreshState::Refreshing), QStringLiteral("正在加载更多的数据..."));
    m_titles.insert(int(RefreshState::NoMoreData), QStringLiteral("已经全部加载完毕"));
    m_label = new Label(this);
    m_label->setFont(Fonts::boldSystemFont(14));
    m_label->setTextColor(QColor(0x5a, 0x5a, 0x5a));
    m_label->setTextAlignment(TextAlignment::Center);
    m_spinner = new ActivityIndicator(ActivityIndicatorStyle::Gray, this);
    setState(RefreshState::Idle);
    resize(375, int(kHeight));
}

LoadMoreFooter* LoadMoreFooter::footerWithRefreshingBlock(Block refreshingBlock)
{
    return new LoadMoreFooter(std::move(refreshingBlock));
}

void LoadMoreFooter::setTitle(const QString& title, RefreshState state)
{
    m_titles.insert(int(state), title);
    // Reapplying the current state puts the new title on the label if it belongs to that state.
    setState(m_state);
}

QString LoadMoreFooter::title(RefreshState state) const
{
    return m_titles.value(int(state));
}

QString LoadMoreFooter::currentTitle() const
{
    return m_label->text();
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
    // Only the bottom edge changes, leaving the top one to the refresh header. isHidden() looks at
    // the footer's own flag, so a shown footer in a window not yet on screen still reserves its
    // 44.
    inset.setBottom(isHidden() ? 0 : kHeight);
    if (inset != m_scrollView->m_refreshInset)
        m_scrollView->setRefreshInset(inset);
}

void LoadMoreFooter::placeInScrollView()
{
    if (!m_scrollView)
        return;
    // Converts from content to viewport coordinates: content 1000 high scrolled by 600 puts the
    // footer at y 400.
    const double y = m_scrollView->contentSize().height() - m_scrollView->contentOffset().y();
    setGeometry(0, int(std::lround(y)), m_scrollView->width(), int(kHeight));
    m_label->setGeometry(0, 0, width(), int(kHeight));
    const QSizeF text = m_label->sizeThatFits(QSizeF());
    // The spinner goes left of the centred text: with width 375 and text 100 wide, 187.5 - 50 - 40
    // gives 97 after truncation.
    m_spinner->move(int(width() / 2.0 - text.width() / 2.0 - 30 - 10), int(kHeight / 2 - 10));
}

void LoadMoreFooter::setState(RefreshState state)
{
    m_state = state;
    m_label->setText(m_titles.value(int(state)));
    if (state == RefreshState::Refreshing)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    placeInScrollView();
}

void LoadMoreFooter::scrollViewContentOffsetDidChange()
{
    if (!m_scrollView || m_state != RefreshState::Idle || isHidden() || !m_scrollView->isUserScrolling())
        return;
    const ScrollView* sv = m_scrollView;
    // With no content the footer would count as fully visible, and a small upward drag would start
    // loading.
    if (sv->contentSize().height() <= 0)
        return;
    // For content 1000 high, bottom inset 0 and a view 600 high, the footer ends at 1044, so
    // loading starts from offset 443.5. The half unit absorbs rounding.
    const double footerBottom = sv->contentSize().height() + sv->contentInset().bottom() + kHeight;
    const bool fullyVisible = sv->contentOffset().y() + sv->height() >= footerBottom - 0.5;
    const bool tall = sv->contentSize().height() + sv->contentInset().top() > sv->height();
    // Short content shows the footer at rest: then only a drag upwards asks for more.
    const bool draggedUp = sv->contentOffset().y() > sv->minimumContentOffset().y() + 1;
    if (fullyVisible && (tall || draggedUp))
        beginRefreshing();
}

void LoadMoreFooter::beginRefreshing()
{
    if (m_state != RefreshState::Idle)
        return;
    // The state changes before the block runs, so a block that calls endRefreshing() at once finds
    // Refreshing and returns the footer to Idle.
    setState(RefreshState::Refreshing);
    if (m_block)
        m_block();
}

void LoadMoreFooter::endRefreshing()
{
    // A late call after endRefreshingWithNoMoreData() leaves NoMoreData in place.
    if (m_state == RefreshState::Refreshing)
        setState(RefreshState::Idle);
}

void LoadMoreFooter::endRefreshingWithNoMoreData()
{
    // Accepted from any state; scrolling and taps then do nothing until resetNoMoreData() restores
    // Idle.
    setState(RefreshState::NoMoreData);
}

void LoadMoreFooter::resetNoMoreData()
{
    if (m_state == RefreshState::NoMoreData)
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
        // Dropping the press keeps a later release from counting as a tap; accepting tells
        // TouchCancelEvent::send() that no substitute release is needed.
        m_pressed = false;
        event->accept();
        return true;
    }
    // Qt sends these two when the footer's own hidden flag changes, even under an invisible
    // parent, so the reserved inset follows show() and hide().
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        updateInset();
    return QWidget::event(event);
}

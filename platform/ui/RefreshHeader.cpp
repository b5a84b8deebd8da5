/*
 * Tracks how far the content is pulled down and runs a block when the pull is let go far enough.
 * Offset changes during a drag switch between Idle and Pulling, the end of the drag turns Pulling
 * into Refreshing, and endRefreshing() returns to Idle. While refreshing, the top refresh inset
 * holds the header's height. The scroll view must report the end of a drag before any offset
 * change outside the drag, or the pull is forgotten.
 */
#include "platform/ui/RefreshHeader.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <QPainter>
#include <QPainterPath>

RefreshHeader::RefreshHeader(Block refreshingBlock, QWidget* parent)
    : QWidget(parent), m_block(std::move(refreshingBlock))
{
    setObjectName(QStringLiteral("RefreshHeader"));
    setAttribute(Qt::WA_NoSystemBackground);
    m_titles.insert(int(RefreshState::Idle), QStringLiteral("下拉可以刷新"));
    m_titles.insert(int(RefreshState::Pulling), QStringLiteral("松开立即刷新"));
    m_titles.insert(int(RefreshState::Refreshing), QStringLiteral("正在刷新数据中..."));
    m_label = new Label(this);
    m_label->setFont(Fonts::boldSystemFont(14));
    m_label->setTextColor(QColor(0x5a, 0x5a, 0x5a));
    m_label->setTextAlignment(TextAlignment::Center);
    m_spinner = new ActivityIndicator(ActivityIndicatorStyle::Gray, this);
    setState(RefreshState::Idle);
    resize(375, int(kHeight));
}

RefreshHeader* RefreshHeader::headerWithRefreshingBlock(Block refreshingBlock)
{
    return new RefreshHeader(std::move(refreshingBlock));
}

void RefreshHeader::setTitle(const QString& title, RefreshState state)
{
    m_titles.insert(int(state), title);
    setState(m_state);
}

QString RefreshHeader::title(RefreshState state) const
{
    // A state without a title, such as NoMoreData unless one was set, yields an empty string.
    return m_titles.value(int(state));
}

QString RefreshHeader::currentTitle() const
{
    return m_label->text();
}

void RefreshHeader::attach(ScrollView* scrollView)
{
    m_scrollView = scrollView;
    // Lets content shorter than the view be pulled down as well.
    scrollView->setAlwaysBounceVertical(true);
    placeInScrollView();
}

void RefreshHeader::placeInScrollView()
{
    if (!m_scrollView)
        return;
    // At offset 0 the header sits at -54, just above the viewport; at offset -54 it reaches y 0
    // and is fully visible.
    const double y = -kHeight - m_scrollView->contentOffset().y();
    setGeometry(0, int(std::lround(y)), m_scrollView->width(), int(kHeight));
    m_label->setGeometry(0, 0, width(), int(kHeight));
    const QSizeF text = m_label->sizeThatFits(QSizeF());
    // The same x on which paintEvent() centres the arrow, so the spinner takes the arrow's place.
    const int iconX = int(width() / 2.0 - text.width() / 2.0 - 30);
    m_spinner->move(iconX - 10, int(kHeight / 2 - 10));
}

void RefreshHeader::setState(RefreshState state)
{
    m_state = state;
    m_label->setText(m_titles.value(int(state)));
    if (state == RefreshState::Refreshing)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    placeInScrollView();
    // The label and spinner are widgets of their own, but the arrow is painted here and depends on
    // the state.
    update();
}

void RefreshHeader::scrollViewContentOffsetDidChange()
{
    if (!m_scrollView || m_state == RefreshState::Refreshing)
        return;
    // Pull distance beyond the resting position: with top inset 0, offset -60 gives 60 and arms
    // the header, while exactly 54 does not.
    const double pulled = -m_scrollView->contentOffset().y() - m_scrollView->contentInset().top();
    if (m_scrollView->isDragging()) {
        if (m_state == RefreshState::Idle && pulled > kHeight)
            setState(RefreshState::Pulling);
        else if (m_state == RefreshState::Pulling && pulled <= kHeight)
            setState(RefreshState::Idle);
    } else if (m_state == RefreshState::Pulling) {
        // Still Pulling with no drag means the release did not start a refresh, so the header
        // disarms.
        setState(RefreshState::Idle);
    }
}

void RefreshHeader::scrollViewDidEndDragging()
{
    if (m_state == RefreshState::Pulling)
        beginRefreshing();
}

void RefreshHeader::beginRefreshing()
{
    if (m_state == RefreshState::Refreshing)
        return;
    // Set first, so offset changes caused by the steps below are ignored by
    // scrollViewContentOffsetDidChange().
    setState(RefreshState::Refreshing);
    if (m_scrollView) {
        QMarginsF inset = m_scrollView->m_refreshInset;
        inset.setTop(kHeight);
        m_scrollView->setRefreshInset(inset);
        // Bring the header into view unless a drag is letting go (it settles there).
        if (!m_scrollView->isDragging() && !m_scrollView->isTracking()) {
            const QPointF target(m_scrollView->contentOffset().x(), m_scrollView->minimumContentOffset().y());
            // Only scrolls towards the top; content already pulled to the target or past it is
            // left alone.
            if (m_scrollView->contentOffset().y() > target.y())
                m_scrollView->setContentOffset(target, true);
        }
    }
    QPointer<RefreshHeader> self(this);
    // The block runs last: if it calls endRefreshing() at once, the inset is already in place to
    // be removed. Run earlier, the inset would be added after the end and stay.
    if (m_block)
        m_block();
}

void RefreshHeader::endRefreshing()
{
    if (m_state != RefreshState::Refreshing)
        return;
    setState(RefreshState::Idle);
    if (m_scrollView) {
        QMarginsF inset = m_scrollView->m_refreshInset;
        inset.setTop(0);
        m_scrollView->setRefreshInset(inset);
        // Settling comes after the inset is removed, so the content does not come to rest with
        // room for the header.
        m_scrollView->settleIfNeeded(true);
    }
}

void RefreshHeader::paintEvent(QPaintEvent*)
{
    if (m_state == RefreshState::Refreshing)
        return;
    // The arrow: down while idle, up when letting go would refresh.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF text = m_label->sizeThatFits(QSizeF());
    const double cx = width() / 2.0 - text.width() / 2.0 - 30;
    const double cy = kHeight / 2.0;
    p.translate(cx, cy);
    // The origin is already the arrow's centre, so the shaft from -10 to 10 stays put and only the
    // head moves, its tip going from y 10 to -10.
    if (m_state == RefreshState::Pulling)
        p.rotate(180);
    QPen pen(QColor(0x5a, 0x5a, 0x5a), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawLine(QPointF(0, -10), QPointF(0, 10));
    QPainterPath head;
    head.moveTo(-6, 4);
    head.lineTo(0, 10);
    head.lineTo(6, 4);
    p.drawPath(head);
}

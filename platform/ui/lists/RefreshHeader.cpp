/*
 * Turns a downward pull at the top of a scroll view into a refresh. While the drag lasts, offset
 * changes switch the state between Idle and Pulling; when it ends, a Pulling header begins
 * refreshing. It then holds its place through the top refresh inset until endRefreshing() takes
 * that inset away.
 */
#include "platform/ui/lists/RefreshHeader.h"

#include "platform/ui/text/Label.h"
#include "platform/ui/lists/ScrollView.h"

#include <QPainter>
#include <QPainterPath>

RefreshHeader::RefreshHeader(Block refreshingBlock, QWidget* parent)
    : RefreshControl(QStringLiteral("RefreshHeader"), kHeight,
                     {{int(RefreshState::Idle), QStringLiteral("下拉可以刷新")},
                      {int(RefreshState::Pulling), QStringLiteral("松开立即刷新")},
                      {int(RefreshState::Refreshing), QStringLiteral("正在刷新数据中...")}},
                     std::move(refreshingBlock), parent)
{
}

RefreshHeader* RefreshHeader::headerWithRefreshingBlock(Block refreshingBlock)
{
    return new RefreshHeader(std::move(refreshingBlock));
}

void RefreshHeader::attach(ScrollView* scrollView)
{
    m_scrollView = scrollView;
    // Lets content shorter than the view be dragged too; otherwise it couldn't be pulled.
    scrollView->setAlwaysBounceVertical(true);
    placeInScrollView();
}

void RefreshHeader::placeInScrollView()
{
    // At offset 0 the header lies just above the view, at -54; at offset -54 it is fully in view
    // at 0.
    if (m_scrollView)
        placeAt(-kHeight - m_scrollView->contentOffset().y());
}

void RefreshHeader::scrollViewContentOffsetDidChange()
{
    if (!m_scrollView)
        return;
    // Counts the pull from the caller's own inset: with a top inset of 20, an offset of -80 is a
    // pull of 60, more than the 54 needed.
    trackPull(m_scrollView->isDragging(), -m_scrollView->contentOffset().y() - m_scrollView->contentInset().top());
}

void RefreshHeader::scrollViewDidEndDragging()
{
    if (state() == RefreshState::Pulling)
        beginRefreshing();
}

void RefreshHeader::willBeginRefreshing()
{
    if (!m_scrollView)
        return;
    QMarginsF inset = m_scrollView->m_refreshInset;
    inset.setTop(kHeight);
    m_scrollView->setRefreshInset(inset);
    // Bring the header into view unless a drag is letting go (it settles there).
    if (!m_scrollView->isDragging() && !m_scrollView->isTracking()) {
        // Read after setRefreshInset(), so the minimum already includes the header's height.
        const QPointF target(m_scrollView->contentOffset().x(), m_scrollView->minimumContentOffset().y());
        if (m_scrollView->contentOffset().y() > target.y())
            m_scrollView->setContentOffset(target, true);
    }
}

void RefreshHeader::didEndRefreshing()
{
    if (!m_scrollView)
        return;
    QMarginsF inset = m_scrollView->m_refreshInset;
    inset.setTop(0);
    m_scrollView->setRefreshInset(inset);
    // With the inset gone, an offset of -54 is out of bounds, and this slides the content back
    // over the header.
    m_scrollView->settleIfNeeded(true);
}

void RefreshHeader::paintEvent(QPaintEvent*)
{
    if (state() == RefreshState::Refreshing)
        return;
    // The arrow: down while idle, up when letting go would refresh.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF text = m_label->sizeThatFits(QSizeF());
    const double cx = width() / 2.0 - text.width() / 2.0 - 30;
    const double cy = kHeight / 2.0;
    // Moves the origin to the arrow's middle first, so the half turn below flips it in place.
    p.translate(cx, cy);
    if (state() == RefreshState::Pulling)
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

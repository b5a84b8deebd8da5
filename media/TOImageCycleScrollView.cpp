#include "media/TOImageCycleScrollView.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"


TOImageCycleScrollView::TOImageCycleScrollView(const QRectF& frame, QWidget* parent)
    : ScrollView(parent)
{
    Geometry::setFrame(this, frame);
    m_w = frame.width();
    m_h = frame.height();
    setBounces(false);
    setPagingEnabled(true);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setScrollDelegate(this);
    setContentSize(QSizeF(3 * m_w, m_h));
    setContentOffset(QPointF(m_w, 0));
    for (int i = 0; i < 3; ++i) {
        auto* imageView = new ImageView;
        imageView->setObjectName(QStringLiteral("cycleImage%1").arg(i));
        imageView->setContentMode(ContentMode::ScaleToFill);
        addSubview(imageView);
        Geometry::setFrame(imageView, QRectF(i * m_w, 0, m_w, m_h));
        (i == 0 ? m_leftImageView : i == 1 ? m_currentImageView : m_rightImageView) = imageView;
    }
    m_timer = new ClockTimer(this);
    m_timer->setInterval(kAdvanceMs);
    connect(m_timer, &ClockTimer::timeout, this, [this] {
        m_timer->setInterval(kAdvanceMs);
        cycleScrollImage();
    });
    // The automatic advance runs from creation on, names or not.
    m_timer->start(kAdvanceMs);
}

TOImageCycleScrollView::~TOImageCycleScrollView()
{
    m_timer->stop();
    if (m_pageControl)
        m_pageControl->deleteLater();
}

void TOImageCycleScrollView::refill()
{
    const qint64 n = m_imageArray.size();
    m_shownNames.clear();
    if (n == 0) {
        for (ImageView* view : {m_leftImageView.data(), m_currentImageView.data(), m_rightImageView.data()})
            view->setImage(QImage());
        return;
    }
    const qint64 k = m_currentImageNum;
    m_shownNames << m_imageArray.at((k + n - 1) % n) << m_imageArray.at(k % n) << m_imageArray.at((k + 1) % n);
    m_leftImageView->setImage(Images::named(m_shownNames.at(0)));
    m_currentImageView->setImage(Images::named(m_shownNames.at(1)));
    m_rightImageView->setImage(Images::named(m_shownNames.at(2)));
}

void TOImageCycleScrollView::setImageArray(const QStringList& names)
{
    m_imageArray = names;
    m_currentImageNum = 0;
    refill();
    // One page needs no swiping.
    setScrollEnabled(names.size() > 1);
    if (m_pageControl)
        m_pageControl->deleteLater();
    m_pageControl = new PageControl;
    m_pageControl->setObjectName(QStringLiteral("cyclePageControl"));
    m_pageControl->setNumberOfPages(int(names.size()));
    m_pageControl->setCurrentPageIndicatorTintColor(Color::grey());
    m_pageControl->setPageIndicatorTintColor(Qt::white);
    m_pageControl->setCurrentPage(0);
    m_pageControl->setEnabled(false);
    const QSizeF size = PageControl::sizeForNumberOfPages(int(names.size()));
    const QRectF frame = Geometry::frame(this);
    Geometry::setFrame(m_pageControl, QRectF(frame.x() + m_w / 2 - size.width() / 2,
                                             frame.y() + m_h - 20 - size.height() / 2, size.width(), size.height()));
    QPointer<TOImageCycleScrollView> self(this);
    Dispatch::after(100, [self] {
        if (self)
            self->addPageControl();
    }, this);
}

void TOImageCycleScrollView::addPageControl()
{
    if (!m_pageControl || !parentWidget())
        return;
    // Every page indicator directly in the superview goes, this carousel's or another's.
    for (PageControl* other : parentWidget()->findChildren<PageControl*>(QString(), Qt::FindDirectChildrenOnly))
        if (other != m_pageControl)
            other->deleteLater();
    m_pageControl->setParent(parentWidget());
    m_pageControl->show();
    m_pageControl->raise();
}

bool TOImageCycleScrollView::isAdvancing() const
{
    return m_timer->isActive();
}

int TOImageCycleScrollView::msUntilNextAdvance() const
{
    return m_timer->isActive() ? m_timer->remainingTime() : -1;
}

void TOImageCycleScrollView::showEvent(QShowEvent* event)
{
    ScrollView::showEvent(event);
    // Back on screen after it was hidden: the advance starts again from now.
    if (!m_timer->isActive())
        m_timer->start(kAdvanceMs);
}

void TOImageCycleScrollView::hideEvent(QHideEvent* event)
{
    ScrollView::hideEvent(event);
    m_timer->stop();
}

void TOImageCycleScrollView::cycleScrollImage()
{
    if (m_imageArray.size() < 2)
        return;
    setContentOffset(QPointF(2 * m_w, 0), true);
    m_isStart = true;
    QPointer<TOImageCycleScrollView> self(this);
    Dispatch::after(400, [self] {
        if (!self)
            return;
        // The page lands even when the animation's last frame is late (a busy event loop);
        // a finger on the banner meanwhile keeps its own offset.
        if (self->m_isStart && !self->isUserScrolling())
            self->setContentOffset(QPointF(2 * self->m_w, 0), false);
        self->scrollViewDidEndDecelerating(self);
    }, this);
}

void TOImageCycleScrollView::scrollViewDidEndDecelerating(ScrollView*)
{
    const qint64 n = m_imageArray.size();
    if (n < 1)
        return;
    const double x = contentOffset().x();
    const int pages = m_pageControl ? m_pageControl->numberOfPages() : int(n);
    if (qFuzzyCompare(x + 1, 2 * m_w + 1)) {
        m_currentImageNum = (m_currentImageNum + 1) % n;
        if (m_pageControl)
            m_pageControl->setCurrentPage((m_pageControl->currentPage() + 1) % pages);
    } else if (qFuzzyIsNull(x)) {
        m_currentImageNum = (m_currentImageNum + n - 1) % n;
        if (m_pageControl)
            m_pageControl->setCurrentPage((m_pageControl->currentPage() + pages - 1) % pages);
    } else {
        return;
    }
    refill();
    setContentOffset(QPointF(m_w, 0), false);
    if (!m_isStart && m_timer->isActive())
        m_timer->start(kAfterSwipeMs);  // then back to the 4 s period
    m_isStart = false;
}

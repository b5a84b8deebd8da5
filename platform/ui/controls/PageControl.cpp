#include "platform/ui/controls/PageControl.h"

#include <QPainter>

#include <cmath>

PageControl::PageControl(QWidget* parent) : Control(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("PageControl"));
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    updateVisibility();
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    updateVisibility();
}

void PageControl::updateVisibility()
{
    if (m_hidesForSinglePage)
        setVisible(m_pages > 1);
}

void PageControl::setPageIndicatorTintColor(const QColor& color)
{
    m_dotColor = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor& color)
{
    m_currentColor = color;
    update();
}

QSizeF PageControl::sizeForNumberOfPages(int pages)
{
    const int n = std::max(0, pages);
    return QSizeF(n > 0 ? n * kDotSize + (n - 1) * kDotSpacing : 0, 37);
}

QSize PageControl::sizeHint() const
{
    const QSizeF s = sizeForNumberOfPages(m_pages);
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QRectF PageControl::dotRect(int page) const
{
    const double total = sizeForNumberOfPages(m_pages).width();
    const double x = (width() - total) / 2.0 + page * (kDotSize + kDotSpacing);
    return QRectF(x, (height() - kDotSize) / 2.0, kDotSize, kDotSize);
}

void PageControl::paintEvent(QPaintEvent*)
{
    if (m_pages <= 0 || (m_hidesForSinglePage && m_pages == 1))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_pages; ++i) {
        p.setBrush(i == m_current ? m_currentColor : m_dotColor);
        p.drawEllipse(dotRect(i));
    }
}

void PageControl::endTracking(const QPointF& point, bool inside)
{
    if (!inside || m_pages <= 1)
        return;
    const int page = point.x() < width() / 2.0 ? m_current - 1 : m_current + 1;
    if (page < 0 || page >= m_pages)
        return;
    m_current = page;
    update();
    sendActionsForControlEvents(ControlEventFlag::ValueChanged);
}

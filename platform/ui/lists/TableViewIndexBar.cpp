#include "platform/ui/lists/TableViewIndexBar.h"

#include "platform/ui/text/Fonts.h"

#include <QMouseEvent>
#include <QPainter>

TableViewIndexBar::TableViewIndexBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sectionIndex"));
    setAttribute(Qt::WA_NoSystemBackground);
    setProperty("tavrendo.noScrollDrag", true);
}

void TableViewIndexBar::setTitles(const QStringList& titles)
{
    m_titles = titles;
    update();
}

void TableViewIndexBar::setColor(const QColor& color)
{
    m_color = color;
    update();
}

double TableViewIndexBar::rowHeight() const
{
    if (m_titles.isEmpty())
        return 0;
    return std::min(16.0, (height() - 10.0) / m_titles.size());
}

QRectF TableViewIndexBar::titleRect(int index) const
{
    const double row = rowHeight();
    const double top = (height() - row * m_titles.size()) / 2.0;
    return QRectF(0, top + row * index, width(), row);
}

int TableViewIndexBar::indexAt(const QPointF& point) const
{
    if (m_titles.isEmpty())
        return -1;
    const double row = rowHeight();
    const double top = (height() - row * m_titles.size()) / 2.0;
    const int index = int(std::floor((point.y() - top) / row));
    return std::clamp(index, 0, int(m_titles.size()) - 1);
}

void TableViewIndexBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor background = m_tracking ? m_trackingBackground : m_background;
    if (background.alpha() > 0)
        p.fillRect(rect(), background);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(Fonts::boldSystemFont(11));
    p.setPen(m_color);
    for (int i = 0; i < m_titles.size(); ++i)
        p.drawText(titleRect(i), Qt::AlignCenter, m_titles.at(i));
}

void TableViewIndexBar::select(const QPointF& point)
{
    const int index = indexAt(point);
    if (index < 0 || index == m_last)
        return;
    m_last = index;
    if (m_onSelect)
        m_onSelect(index);
}

void TableViewIndexBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_titles.isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    m_tracking = true;
    m_last = -1;
    update();
    select(event->position());
}

void TableViewIndexBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking) {
        event->ignore();
        return;
    }
    event->accept();
    select(event->position());
}

void TableViewIndexBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking) {
        event->ignore();
        return;
    }
    event->accept();
    m_tracking = false;
    m_last = -1;
    update();
}

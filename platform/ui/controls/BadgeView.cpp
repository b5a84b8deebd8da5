#include "platform/ui/controls/BadgeView.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"

#include <QPainter>

#include <cmath>

BadgeView::BadgeView(QWidget* parent) : QWidget(parent), m_font(Fonts::systemFont(13))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("BadgeView"));
    refresh();
}

void BadgeView::setBadgeValue(const QString& value)
{
    m_value = value;
    refresh();
}

void BadgeView::setShowsDot(bool dot)
{
    m_dot = dot;
    refresh();
}

void BadgeView::setBadgeColor(const QColor& color)
{
    m_color = color;
    update();
}

void BadgeView::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void BadgeView::setBadgeFont(const QFont& font)
{
    m_font = font;
    refresh();
}

QSizeF BadgeView::sizeThatFits() const
{
    if (m_value.isEmpty())
        return m_dot ? QSizeF(kDotSize, kDotSize) : QSizeF(0, 0);
    const double text = Fonts::boundingSize(m_value, m_font, 0).width();
    return QSizeF(std::max(kHeight, std::ceil(text) + 10), kHeight);
}

void BadgeView::sizeToFit()
{
    const QRectF old = Geometry::frame(this);
    const QSizeF size = sizeThatFits();
    if (old.width() <= 0 && old.height() <= 0) {
        Geometry::setFrame(this, QRectF(old.topLeft(), size));
        return;
    }
    double x = old.x();
    if (m_alignment & Qt::AlignHCenter)
        x = old.center().x() - size.width() / 2.0;
    else if (m_alignment & Qt::AlignRight)
        x = old.right() - size.width();
    const double y = old.center().y() - size.height() / 2.0;
    Geometry::setFrame(this, QRectF(x, y, size.width(), size.height()));
}

QSize BadgeView::sizeHint() const
{
    const QSizeF s = sizeThatFits();
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

void BadgeView::refresh()
{
    setVisible(!m_value.isEmpty() || m_dot);
    sizeToFit();
    update();
}

void BadgeView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    const QRectF r(rect());
    const double radius = r.height() / 2.0;
    p.drawRoundedRect(r, radius, radius);
    if (m_value.isEmpty())
        return;
    p.setPen(m_textColor);
    p.setFont(m_font);
    p.drawText(r, Qt::AlignCenter, m_value);
}

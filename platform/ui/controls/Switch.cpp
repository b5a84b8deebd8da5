/*
 * Draws an on/off switch and slides its knob between the two ends. m_on holds the value and
 * changes at once, while m_position follows it from 0 to 1 during an animation and decides what is
 * painted. A tap arrives in endTracking(), which uses the same setOn() as code does and then
 * notifies the listeners.
 */
#include "platform/ui/controls/Switch.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"

#include <QPainter>
#include <QPointer>

Switch::Switch(QWidget* parent) : Control(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("Switch"));
    Geometry::setSize(this, QSizeF(kWidth, kHeight));
}

void Switch::setOn(bool on, bool animated)
{
    // The position is compared too, so setOn(true) without animation still snaps a knob that is
    // half-way to 1.
    if (on == m_on && m_position == (on ? 1.0 : 0.0))
        return;
    m_on = on;
    const double from = m_position;
    const double to = on ? 1.0 : 0.0;
    QPointer<Switch> self(this);
    if (!animated) {
        Animation::removeAllAnimations(this);
        m_position = to;
        update();
        return;
    }
    // Starting from the drawn position lets a switch turned back at 0.4 slide from there without a
    // jump.
    Animation::run(this, 250, [self, from, to](double t) {
        if (!self)
            return;
        self->m_position = from + (to - from) * t;
        self->update();
    });
}

void Switch::setOnTintColor(const QColor& color)
{
    m_onTint = color;
    update();
}

void Switch::setTintColor(const QColor& color)
{
    m_tint = color;
    update();
}

void Switch::setThumbTintColor(const QColor& color)
{
    m_thumbTint = color;
    update();
}

QSize Switch::sizeHint() const
{
    return QSize(int(kWidth), int(kHeight));
}

void Switch::endTracking(const QPointF&, bool inside)
{
    if (!inside)
        return;
    setOn(!m_on, true);
    sendActionsForControlEvents(ControlEventFlag::ValueChanged);
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(0, 0, kWidth, kHeight).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2.0;
    if (!isEnabled())
        p.setOpacity(0.5);
    // Off: a light border; on: filled with the tint, growing from the thumb.
    p.setPen(QPen(m_tint, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(track, radius, radius);
    if (m_position > 0) {
        QColor fill = m_onTint;
        // The tint covers the whole track and fades in: at 0.5 an opaque tint has half alpha.
        fill.setAlphaF(fill.alphaF() * m_position);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(track, radius, radius);
    }
    const double thumb = kHeight - 4;
    // The knob is 27 wide, so x runs from 2 to 2 + (51 - 27 - 4) = 22.
    const double x = 2 + (kWidth - thumb - 4) * m_position;
    const QRectF knob(x, 2, thumb, thumb);
    p.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
    p.setBrush(QColor(0, 0, 0, 25));
    p.drawEllipse(knob.translated(0, 1.5));
    p.setBrush(isHighlighted() ? m_thumbTint.darker(105) : m_thumbTint);
    p.drawEllipse(knob);
}

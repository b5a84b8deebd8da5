/*
 * Draws an icon of three bars and shakes it while a timer is active. Each timer event calls icon,
 * which animates m_rotation for one second, and paintEvent turns the bars by that angle. Stopping
 * ends the timer only, so a shake already under way runs to its end.
 */
#include "conversations/BRChatListLeftItem.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"

#include <QPainter>

#include <cmath>

BRChatListLeftItem* BRChatListLeftItem::button()
{
    return buttonWithOrigin(QPointF());
}

BRChatListLeftItem* BRChatListLeftItem::buttonWithOrigin(const QPointF& origin)
{
    // Made without a parent, so the caller has to place it in a widget or delete it.
    return new BRChatListLeftItem(QRectF(origin, QSizeF(50, 44)));
}

BRChatListLeftItem::BRChatListLeftItem(const QRectF& frame, QWidget* parent) : Control(parent)
{
    setObjectName(QStringLiteral("chatListLeftItem"));
    // The frame must be set before setup, which computes the icon's place from the bounds once.
    Geometry::setFrame(this, frame);
    setup();
    m_isOnAnimation = false;
}

void BRChatListLeftItem::setup()
{
    const QRectF b = Geometry::bounds(this);
    // A 50 by 44 frame puts the icon at x = 0, y = 14.5. The bars below are relative to this
    // rectangle, at y = 0, 7 and 14.
    m_bgLayer = QRectF((b.width() - 50) * 0.5, (b.height() - 15) * 0.5, 24, 15);
    m_bars[0] = QRectF(0, 0, 24, 1);
    m_bars[1] = QRectF(0, 15 / 2.0 - 0.5, 24, 1);
    m_bars[2] = QRectF(0, 15 - 1, 24, 1);
    m_animationTimer = new BRTimerHolder(this);
}

void BRChatListLeftItem::setTintColor(const QColor& color)
{
    m_tintColor = color;
    tintColorDidChange();
}

void BRChatListLeftItem::startAnimation()
{
    m_isOnAnimation = true;
    m_animationTimer->startTimer(2.0, this, this, true);
}

void BRChatListLeftItem::stopAnimation()
{
    m_isOnAnimation = false;
    m_animationTimer->stopTimer();
}

void BRChatListLeftItem::onBRTimerFired(BRTimerHolder&)
{
    icon();
}

void BRChatListLeftItem::icon()
{
    // −20°, +20°, −20° over 0.2 s, five times; the resting rotation stays 0.
    constexpr double kAngle = 0.3490658503988659;
    Animation::run(
        this, 1000,
        [this](double t) {
            // t runs from 0 to 1 and is cut into five cycles. t = 0.05 gives cycle 0.25 and angle
            // 0, t = 0.1 gives +20°, and t = 0.2 starts again at −20°.
            const double cycle = std::fmod(t * 5, 1.0);
            const double value = cycle < 0.5 ? -kAngle + 4 * kAngle * cycle : 3 * kAngle - 4 * kAngle * cycle;
            // At t = 1 the cycle wraps to 0, which would leave the bars at −20°.
            m_rotation = t >= 1 ? 0 : value;
            update();
        },
        [this](bool) {
            m_rotation = 0;
            update();
        },
        0, Animation::Curve::Linear);
}

void BRChatListLeftItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moving to the centre, rotating and moving back by half the size turns the bars about the
    // icon's own middle. QPainter takes degrees, so the radians are converted.
    p.translate(m_bgLayer.center());
    p.rotate(m_rotation * 180 / M_PI);
    p.translate(-m_bgLayer.width() / 2, -m_bgLayer.height() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(m_tintColor);
    for (const QRectF& bar : m_bars)
        p.drawRoundedRect(bar, 1, 1);
}

/*
 * Swaps a button for a counting label and back, driven by one repeating timer whose handler lowers
 * the remaining seconds. The finish clears the timer pointer, so a tick without a running
 * countdown returns early.
 */
#include "login/SmsCountdownLabel.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"

namespace {

QString countdownText(int seconds)
{
    return QStringLiteral("%1秒后发送").arg(seconds);
}

}  // namespace

SmsCountdownLabel::SmsCountdownLabel(Button* button, QWidget* parent) : Label(parent), m_button(button)
{
    setText(countdownText(kStartSeconds));
    setTextAlignment(TextAlignment::Center);
    setTextColor(Qt::white);
    setObjectName(QStringLiteral("countDownLable"));
    Geometry::setCornerRadius(this, 6);
    hide();
}

void SmsCountdownLabel::CountDown(int seconds)
{
    // Two code requests answered one after the other: the second answer counts anew, and the
    // first timer must not tick beside it.
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
    // Zero or a negative start becomes 1, so the button comes back after one tick.
    m_seconds = qMax(1, seconds);
    if (m_button)
        m_button->hide();
    show();
    raise();
    m_timer = Timer::scheduledTimer(kTickMs, true, this, [this](Timer&) { timeFireMethod(); });
}

void SmsCountdownLabel::timeFireMethod()
{
    if (!isCounting())
        return;
    --m_seconds;
    setText(countdownText(m_seconds));
    if (m_seconds > 0)
        return;
    m_timer->invalidate();
    m_timer = nullptr;
    hide();
    if (m_button)
        m_button->show();
    // Reset while hidden, so that the next start opens with 60 and not 0.
    setText(countdownText(kStartSeconds));
}

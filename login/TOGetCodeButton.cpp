/*
 * Runs the countdown on a repeating timer: a start sets the count and disables the button, each
 * tick lowers the count and rewrites the disabled title, and the tick that finds 1 left enables
 * the button and drops the timer.
 */
#include "login/TOGetCodeButton.h"

#include "app/AppLocalizedString.h"

namespace {

QString readyTitle()
{
    return AppLocalizedString(QStringLiteral("获取验证码"));
}

QString countingTitle(qint64 count)
{
    return AppLocalizedString(QStringLiteral("剩余%ld秒")).replace(QStringLiteral("%ld"), QString::number(count));
}

}  // namespace

TOGetCodeButton::TOGetCodeButton(QWidget* parent) : TOGetCodeButton(ButtonType::Custom, parent) {}

TOGetCodeButton::TOGetCodeButton(ButtonType type, QWidget* parent) : Button(type, parent)
{
    setObjectName(QStringLiteral("getCodeButton"));
}

TOGetCodeButton::~TOGetCodeButton()
{
    if (m_timer)
        m_timer->invalidate();
}

void TOGetCodeButton::timeFailBeginFrom(qint64 seconds)
{
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
    if (seconds < 1) {
        m_count = 1;
        finish();
        return;
    }
    m_count = seconds;
    setEnabled(false);
    m_timer = Timer::scheduledTimer(kIntervalMs, true, this, [this](Timer&) { timerFired(); });
}

void TOGetCodeButton::timerFired()
{
    // Started with 60, the first tick shows 59 and the 59th shows 1; the 60th finds 1 here and
    // finishes, so 0 is never shown.
    if (m_count <= 1) {
        m_count = 1;
        finish();
        return;
    }
    --m_count;
    setTitle(countingTitle(m_count), ControlStateFlag::Disabled);
}

void TOGetCodeButton::finish()
{
    setEnabled(true);
    setTitle(readyTitle(), ControlStateFlag::Normal);
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
}

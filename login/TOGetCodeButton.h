#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/controls/Button.h"

#include <QPointer>

// The get-code button of the screens that ask for an SMS verification code: once started it
// disables itself and counts down once a second ("剩余%ld秒" as the disabled title), then
// turns back into the enabled "获取验证码" button. It knows nothing of phone numbers or
// requests; the screen gives it its look and its first normal title.
class TOGetCodeButton : public Button {
    Q_OBJECT
public:
    explicit TOGetCodeButton(QWidget* parent = nullptr);
    explicit TOGetCodeButton(ButtonType type, QWidget* parent = nullptr);
    ~TOGetCodeButton() override;

    // Starts a countdown of seconds (callers pass 60). A running countdown is replaced, so two
    // starts never tick twice a second. Less than 1 means nothing to wait for: the button
    // stays usable and no timer runs.
    void timeFailBeginFrom(qint64 seconds);
    // One tick of the countdown (the timer's action).
    void timerFired();

    [[nodiscard]] qint64 count() const { return m_count; }
    void setCount(qint64 count) { m_count = count; }
    // The timer of the running countdown; null once it has stopped.
    [[nodiscard]] Timer* timer() const { return m_timer; }
    [[nodiscard]] bool isCounting() const { return m_timer && m_timer->isValid(); }

    static constexpr int kIntervalMs = 1000;

private:
    void finish();

    qint64 m_count = 0;
    QPointer<Timer> m_timer;
};

#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/text/Label.h"

#include <QPointer>

class Button;

// The countdown of a get-code button on the login screens: a label laid exactly over the
// button that, once started, takes the button's place and counts "%d秒后发送" down once a
// second; when it reaches 0 it hides, gives the button back and reads "60秒后发送" again.
// At most one countdown runs: a second start stops the earlier timer and counts from its value.
class SmsCountdownLabel final : public Label {
    Q_OBJECT
public:
    explicit SmsCountdownLabel(Button* button, QWidget* parent);

    // Hides the button, shows the label and starts counting from seconds (at least 1).
    void CountDown(int seconds);
    // One tick of the running countdown.
    void timeFireMethod();

    [[nodiscard]] int Seconds() const { return m_seconds; }
    [[nodiscard]] Timer* CountDownTimer() const { return m_timer; }
    [[nodiscard]] bool isCounting() const { return m_timer && m_timer->isValid(); }

    static constexpr int kStartSeconds = 60;
    static constexpr int kTickMs = 1000;

private:
    QPointer<Button> m_button;
    QPointer<Timer> m_timer;
    int m_seconds = 0;
};

#pragma once

#include <QObject>
#include <QPointer>

#include "platform/foundation/Timer.h"

class TOConnectNSTimerDelegate {
public:
    virtual ~TOConnectNSTimerDelegate() = default;
    virtual void toStartTimer() {}
};

// A one-second repeating timer with an immediate first tick.
class TOConnectNSTimer final : public QObject {
    Q_OBJECT
public:
    explicit TOConnectNSTimer(QObject* parent = nullptr);
    ~TOConnectNSTimer() override;

    void countDownWithTimer();
    void timerStop();

    [[nodiscard]] bool timerIsRun() const { return m_timerIsRun; }
    void setTimerIsRun(bool run) { m_timerIsRun = run; }
    [[nodiscard]] TOConnectNSTimerDelegate* delegate() const { return m_delegateObject ? m_delegate : nullptr; }
    void setDelegate(TOConnectNSTimerDelegate* delegate, QObject* delegateObject);
    [[nodiscard]] Timer* timer() const { return m_timer; }

private:
    void toStartTime();

    bool m_timerIsRun = false;
    TOConnectNSTimerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    QPointer<Timer> m_timer;
};

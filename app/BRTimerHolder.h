#pragma once

#include <QObject>
#include <QPointer>

class BRTimerHolder;
#include "platform/foundation/Timer.h"

class BRTimerHolderDelegate {
public:
    virtual ~BRTimerHolderDelegate() = default;
    virtual void onBRTimerFired(BRTimerHolder& holder) = 0;
};

// One run-loop timer on behalf of a weakly held delegate. A running timer keeps ticking
// (and the holder alive through its owner) until stopTimer; a delegate that went away
// gets nothing. delegateObject is the QObject whose life the delegate shares.
class BRTimerHolder final : public QObject {
    Q_OBJECT
public:
    explicit BRTimerHolder(QObject* parent = nullptr);
    ~BRTimerHolder() override;

    void startTimer(double seconds, BRTimerHolderDelegate* delegate, QObject* delegateObject, bool repeats);
    void stopTimer();

    [[nodiscard]] BRTimerHolderDelegate* timerDelegate() const;
    void setTimerDelegate(BRTimerHolderDelegate* delegate, QObject* delegateObject);
    [[nodiscard]] bool isRunning() const { return !m_timer.isNull(); }
    [[nodiscard]] bool repeats() const { return m_repeats; }
    // The running timer's interval in seconds; 0 when none runs.
    [[nodiscard]] double interval() const;

private:
    void onTimer();

    QPointer<Timer> m_timer;
    bool m_repeats = false;
    BRTimerHolderDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
};

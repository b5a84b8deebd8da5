#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class ClockTimer;

// A run-loop timer on the UI clock (see ClockTimer) that holds its target weakly: once the
// target is destroyed the timer invalidates itself and never fires again. The timer owns
// itself; keep a QPointer to it.
class Timer final : public QObject {
public:
    using Fire = std::function<void(Timer&)>;

    static Timer* scheduledTimer(int intervalMs, bool repeats, QObject* target, Fire fire);

    void invalidate();
    [[nodiscard]] bool isValid() const { return m_valid; }
    [[nodiscard]] int interval() const { return m_intervalMs; }
    [[nodiscard]] bool repeats() const { return m_repeats; }
    // Fires now, as the run loop would (a non-repeating timer is then invalid).
    void fire();

private:
    Timer(int intervalMs, bool repeats, QObject* target, Fire fire);

    ClockTimer* m_timer = nullptr;
    QPointer<QObject> m_target;
    Fire m_fire;
    int m_intervalMs = 0;
    bool m_repeats = false;
    bool m_valid = true;
};

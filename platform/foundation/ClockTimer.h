#pragma once

#include <QObject>

class QTimer;

// A timer on the UI clock. Normally the clock is the monotonic clock and the timer a precise
// QTimer; while a ManualClock lives, the clock stands still and timers fire only when the
// ManualClock is moved on, exactly at their deadlines. Main thread only.
class ClockTimer final : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject* parent = nullptr);
    ~ClockTimer() override;

    void setInterval(int ms);
    [[nodiscard]] int interval() const { return m_intervalMs; }
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    [[nodiscard]] bool isSingleShot() const { return m_singleShot; }

    // (Re)starts from now with the interval (or ms, which becomes the interval).
    void start();
    void start(int ms);
    void stop();
    [[nodiscard]] bool isActive() const { return m_active; }
    // Milliseconds until the next timeout on the clock; -1 when stopped.
    [[nodiscard]] int remainingTime() const;

    // Milliseconds on the UI clock (monotonic; only meaningful as differences).
    [[nodiscard]] static qint64 nowMs();

Q_SIGNALS:
    void timeout();

private:
    friend class ManualClock;
    void fireOnce();
    void armRealTimer();

    QTimer* m_timer = nullptr;
    qint64 m_deadlineMs = 0;
    int m_intervalMs = 0;
    bool m_singleShot = false;
    bool m_active = false;
};

// Holds the UI clock for a test: while one lives, time moves only by advance(), which fires
// every due ClockTimer in deadline order. On destruction the clock runs again and timers still
// active keep their remaining time. One at a time.
class ManualClock final {
public:
    ManualClock();
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void advance(int ms);
    [[nodiscard]] qint64 now() const;
    // The clock that holds the UI clock now, if any.
    [[nodiscard]] static ManualClock* current();
};

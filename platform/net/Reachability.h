#pragma once

#include <QObject>

#include <functional>

class QTimer;

// Watches whether the network can be reached, and how. Statuses are reported on the main
// queue: once right after monitoring starts, then on every change.
class Reachability final : public QObject {
public:
    enum Status { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };
    using StatusBlock = std::function<void(Status status)>;

    // Also posted on the notification centre, with {"status": int} as user info.
    static inline const QString kDidChangeNotification = QStringLiteral("ReachabilityDidChange");

    static Reachability& sharedManager();

    void setReachabilityStatusChangeBlock(StatusBlock block) { m_block = std::move(block); }
    void startMonitoring();
    void stopMonitoring();
    [[nodiscard]] bool isMonitoring() const { return m_monitoring; }
    [[nodiscard]] Status networkReachabilityStatus() const { return m_status; }
    [[nodiscard]] bool isReachable() const { return m_status == ReachableViaWWAN || m_status == ReachableViaWiFi; }

    // For tests and the developer menu: reports a status as the system would, and stops
    // listening to the system until monitoring is started again.
    void simulateStatus(Status status);

private:
    Reachability();
    void refresh();
    [[nodiscard]] Status systemStatus() const;
    void report(Status status);

    StatusBlock m_block;
    QTimer* m_poll = nullptr;
    Status m_status = Unknown;
    bool m_monitoring = false;
    bool m_simulated = false;
    bool m_backendLoaded = false;
};

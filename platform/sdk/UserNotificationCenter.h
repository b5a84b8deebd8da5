#pragma once

#include <QObject>
#include <QVariantList>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QTimer;

// The device's notification settings for the app: the user's permission, the app icon
// badge, scheduled local notifications and the registration for remote notifications.
//
// There is no permission prompt on this machine: the answer is the setting
// "sdk/notificationsAllowed" (yes by default) or the one set with setAuthorizationAnswer, delivered on a background queue as the
// phone does. Registering for remote notifications needs the platform's push service,
// which is not here: it fails, logged, and the failure handler (if any) is told.
class UserNotificationCenter final : public QObject {
    Q_OBJECT
public:
    enum Option { OptionBadge = 1, OptionSound = 2, OptionAlert = 4 };
    using AuthorizationCompletion = std::function<void(bool granted)>;

    static UserNotificationCenter& current();

    // completion runs on a background thread.
    void requestAuthorization(int options, AuthorizationCompletion completion);
    void setAuthorizationAnswer(bool granted)
    {
        m_answer = granted;
        m_answerSet = true;
    }
    [[nodiscard]] int requestedOptions() const { return m_options; }
    [[nodiscard]] int authorizationRequests() const { return m_requests; }

    // Remote notifications: a device token handler, or the failure handler with a reason.
    void registerForRemoteNotifications();
    void setRemoteRegistrationHandlers(std::function<void(const QByteArray& token)> succeeded,
                                       std::function<void(const QString& error)> failed);
    [[nodiscard]] int remoteRegistrations() const { return m_remoteRegistrations; }

    [[nodiscard]] int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number);

    void scheduleLocalNotification(const QVariantMap& notification);
    [[nodiscard]] QVariantList scheduledLocalNotifications() const { return m_scheduled; }
    void cancelAllLocalNotifications() { m_scheduled.clear(); }

    // A request shown once after a time interval: {"identifier", "body", "sound" (a resource
    // name, empty for none), "timeInterval" (seconds)}. A request with the identifier of a
    // pending one replaces it. When due it moves to the delivered notifications and is shown
    // on the desktop (DesktopNotifier), its sound played; removing it takes it off again.
    void addNotificationRequest(const QVariantMap& request);
    [[nodiscard]] QVariantList pendingNotificationRequests() const;
    [[nodiscard]] QVariantList deliveredNotifications() const { return m_delivered; }
    void removePendingNotificationRequestsWithIdentifiers(const QStringList& identifiers);
    void removeDeliveredNotificationsWithIdentifiers(const QStringList& identifiers);
    // The settings the user chose; completion runs on a background thread with
    // {"authorizationStatus": granted?}.
    void getNotificationSettingsWithCompletionHandler(std::function<void(const QVariantMap& settings)> completion);

    // Back to the start state (tests).
    void reset();

private:
    UserNotificationCenter() = default;

    bool m_answer = true;
    bool m_answerSet = false;
    int m_options = 0;
    int m_requests = 0;
    int m_remoteRegistrations = 0;
    int m_badge = 0;
    QVariantList m_scheduled;
    QList<QPair<QVariantMap, QTimer*>> m_pending;
    QVariantList m_delivered;
    std::function<void(const QByteArray&)> m_registered;
    std::function<void(const QString&)> m_failed;
};

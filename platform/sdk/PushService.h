#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// The push-notification service client. The app starts it with its application key and
// channel, hands it the device token and every received notification, sets the badge the
// service keeps for the device, and binds the user id as alias after login.
//
// No push service is reachable from this machine: the client keeps everything it is given
// (key, token, badge, alias, received notifications) and answers the calls that need the
// service's server (registration id, alias binding) with an error, logged once per call.
class PushServiceDelegate {
public:
    virtual ~PushServiceDelegate() = default;
    // A notification arrived while the app is in front; call completion with the
    // presentation options (badge 1, sound 2, alert 4).
    virtual void willPresentNotification(const QVariantMap& userInfo, bool remoteTrigger,
                                         const std::function<void(int options)>& completion)
    {
        completion(0);
    }
    // The user tapped a notification.
    virtual void didReceiveNotificationResponse(const QVariantMap& userInfo, bool remoteTrigger,
                                                const std::function<void()>& completion)
    {
        completion();
    }
};

class PushService final : public QObject {
    Q_OBJECT
public:
    enum Type { TypeBadge = 1, TypeSound = 2, TypeAlert = 4 };
    // Error codes of the completions.
    enum Error { ErrorNone = 0, ErrorNotStarted = 1, ErrorNoService = 2, ErrorBadArgument = 3 };

    using AliasCompletion = std::function<void(int code, const QString& alias, int sequence)>;
    using RegistrationCompletion = std::function<void(int code, const QString& registrationId)>;

    static PushService& sharedInstance();

    // Registration entity: the notification types and the delegate (not owned).
    void registerForRemoteNotificationConfig(int types, PushServiceDelegate* delegate);
    void setupWithOption(const QVariantMap& launchOptions, const QString& appKey, const QString& channel,
                         bool apsForProduction, const QString& advertisingIdentifier = {});
    void registrationIDCompletionHandler(RegistrationCompletion completion);

    void registerDeviceToken(const QByteArray& deviceToken);
    void handleRemoteNotification(const QVariantMap& userInfo);
    void showLocalNotificationAtFront(const QVariantMap& notification, const QString& identifierKey = {});

    // The badge the service keeps for this device.
    void setBadge(int badge);
    void resetBadge() { setBadge(0); }
    [[nodiscard]] int badge() const { return m_badge; }

    void setAlias(const QString& alias, AliasCompletion completion, int sequence);
    void deleteAlias(AliasCompletion completion, int sequence);
    // The alias the app asked for last (empty after deleteAlias).
    [[nodiscard]] QString alias() const { return m_alias; }

    [[nodiscard]] bool isStarted() const { return m_started; }
    [[nodiscard]] QString appKey() const { return m_appKey; }
    [[nodiscard]] QString channel() const { return m_channel; }
    [[nodiscard]] bool isProduction() const { return m_production; }
    [[nodiscard]] int notificationTypes() const { return m_types; }
    [[nodiscard]] PushServiceDelegate* delegate() const { return m_delegate; }
    [[nodiscard]] QByteArray deviceToken() const { return m_deviceToken; }
    [[nodiscard]] QVariantList receivedNotifications() const { return m_received; }
    // Forgets everything (tests).
    void reset();

private:
    PushService() = default;

    PushServiceDelegate* m_delegate = nullptr;
    int m_types = 0;
    bool m_started = false;
    QString m_appKey;
    QString m_channel;
    bool m_production = false;
    QByteArray m_deviceToken;
    int m_badge = 0;
    QString m_alias;
    QVariantList m_received;
};

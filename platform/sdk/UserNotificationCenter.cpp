#include "platform/sdk/UserNotificationCenter.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"

#include <QDebug>

UserNotificationCenter& UserNotificationCenter::current()
{
    static UserNotificationCenter* center = new UserNotificationCenter;
    return *center;
}

void UserNotificationCenter::requestAuthorization(int options, AuthorizationCompletion completion)
{
    m_options = options;
    ++m_requests;
    // The setting "sdk/notificationsAllowed" answers unless a test has set the answer.
    const bool granted = m_answerSet ? m_answer : Config::value(QStringLiteral("sdk/notificationsAllowed"), true).toBool();
    if (completion)
        Dispatch::asyncGlobal([completion, granted] { completion(granted); });
}

void UserNotificationCenter::registerForRemoteNotifications()
{
    ++m_remoteRegistrations;
    qWarning("notifications: no platform push service on this machine; remote notifications are not registered");
    if (m_failed) {
        auto failed = m_failed;
        Dispatch::asyncMain([failed] { failed(QStringLiteral("no platform push service")); });
    }
}

void UserNotificationCenter::setRemoteRegistrationHandlers(std::function<void(const QByteArray&)> succeeded,
                                                           std::function<void(const QString&)> failed)
{
    m_registered = std::move(succeeded);
    m_failed = std::move(failed);
}

void UserNotificationCenter::setApplicationIconBadgeNumber(int number)
{
    m_badge = std::max(0, number);
}

void UserNotificationCenter::scheduleLocalNotification(const QVariantMap& notification)
{
    m_scheduled.append(notification);
}

void UserNotificationCenter::reset()
{
    m_answer = true;
    m_answerSet = false;
    m_options = 0;
    m_requests = 0;
    m_remoteRegistrations = 0;
    m_badge = 0;
    m_scheduled.clear();
    m_registered = nullptr;
    m_failed = nullptr;
}

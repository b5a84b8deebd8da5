/*
 * Keeps the app's notification state in memory and stands in for the device's notification
 * service. Permission questions are answered from a set answer or the configuration, on a
 * background queue. A timed request waits in m_pending with its own timer, then moves to
 * m_delivered and is shown through DesktopNotifier. Removal by identifier works on either list,
 * and adding a request uses it to replace a pending one.
 */
#include "platform/sdk/UserNotificationCenter.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/sdk/DesktopNotifier.h"

#include <QDebug>
#include <QTimer>

UserNotificationCenter& UserNotificationCenter::current()
{
    // Allocated once and never deleted, so no destructor runs during static destruction at exit.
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
        // The handler is copied into the block, so replacing it or calling reset() before the
        // block runs does not change who is told.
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
    // Negative numbers become 0, so -3 clears the badge.
    m_badge = std::max(0, number);
}

void UserNotificationCenter::scheduleLocalNotification(const QVariantMap& notification)
{
    // The notification is only recorded; no timer is started for it.
    m_scheduled.append(notification);
}

void UserNotificationCenter::addNotificationRequest(const QVariantMap& request)
{
    const QString identifier = request.value(QStringLiteral("identifier")).toString();
    // The old entry has to go before the new one is appended, or this call would remove the
    // request it is adding.
    removePendingNotificationRequestsWithIdentifiers({identifier});
    // The timer is a child of this object, so requests must be added on the thread the object
    // belongs to.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // A missing or negative interval counts as 0 and fires on the next pass of the event loop; 2.5
    // seconds becomes 2500 milliseconds below.
    const double seconds = std::max(0.0, request.value(QStringLiteral("timeInterval")).toDouble());
    QObject::connect(timer, &QTimer::timeout, this, [this, timer] {
        for (int i = 0; i < m_pending.size(); ++i) {
            // The entry is found by its timer because indexes shift as others are removed. If the
            // request was withdrawn before a late timeout, nothing matches and nothing is shown.
            if (m_pending[i].second != timer)
                continue;
            const QVariantMap due = m_pending[i].first;
            m_delivered.append(due);
            m_pending.removeAt(i);
            DesktopNotifier::shared().show(due);
            break;
        }
        timer->deleteLater();
    });
    m_pending.append({request, timer});
    timer->start(int(seconds * 1000));
}

QVariantList UserNotificationCenter::pendingNotificationRequests() const
{
    QVariantList list;
    for (const auto& entry : m_pending)
        list.append(entry.first);
    return list;
}

void UserNotificationCenter::removePendingNotificationRequestsWithIdentifiers(const QStringList& identifiers)
{
    // Walking backwards keeps the indexes still to be visited valid after removeAt().
    for (int i = int(m_pending.size()) - 1; i >= 0; --i) {
        if (identifiers.contains(m_pending[i].first.value(QStringLiteral("identifier")).toString())) {
            m_pending[i].second->deleteLater();
            m_pending.removeAt(i);
        }
    }
}

void UserNotificationCenter::removeDeliveredNotificationsWithIdentifiers(const QStringList& identifiers)
{
    for (int i = int(m_delivered.size()) - 1; i >= 0; --i) {
        const QString identifier = m_delivered[i].toMap().value(QStringLiteral("identifier")).toString();
        if (identifiers.contains(identifier)) {
            m_delivered.removeAt(i);
            // Also takes the notification off the desktop, which dropping the list entry alone
            // would not do.
            DesktopNotifier::shared().close(identifier);
        }
    }
}

void UserNotificationCenter::getNotificationSettingsWithCompletionHandler(std::function<void(const QVariantMap&)> completion)
{
    if (!completion)
        return;
    const bool granted = m_answerSet ? m_answer : Config::value(QStringLiteral("sdk/notificationsAllowed"), true).toBool();
    Dispatch::asyncGlobal([completion, granted] { completion({{QStringLiteral("authorizationStatus"), granted}}); });
}

void UserNotificationCenter::reset()
{
    // The identifiers are collected first and passed to the usual removal, so that each pending
    // timer is deleted along with its entry.
    removePendingNotificationRequestsWithIdentifiers([this] {
        QStringList all;
        for (const auto& entry : m_pending)
            all << entry.first.value(QStringLiteral("identifier")).toString();
        return all;
    }());
    m_delivered.clear();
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

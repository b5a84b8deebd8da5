#include "calls/BRMediaNotification.h"

#include "platform/foundation/NotificationCenter.h"

#include <QDebug>

BRMediaNotification& BRMediaNotification::sharedInstance()
{
    static BRMediaNotification* dispatcher = new BRMediaNotification;
    return *dispatcher;
}

void BRMediaNotification::addNotifacation()
{
    if (m_observing)
        return;
    m_observing = true;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("NOTIFICATION_ACQUIRE_VIDEO_MESSAGE"), [this](const Notification& note) {
        acquireVideoMessage(note.object.toMap());
    });
    center.addObserver(this, QStringLiteral("NOTIFICATION_LOGOUT"),
                       [this](const Notification&) { receiveLogoutNotifacation(); });
    center.addObserver(this, QStringLiteral("NOTIFICATION_DISMISS_MEDIAVEW"),
                       [this](const Notification&) { dismissMediaView(); });
}

void BRMediaNotification::acquireVideoMessage(const QVariantMap& message)
{
    qInfo("calls: call answer of type %s left unhandled; voice and video calls are not built yet",
          qPrintable(message.value(QStringLiteral("messageType")).toString()));
}

void BRMediaNotification::dismissMediaView()
{
    // No call window is kept yet.
}

#pragma once

#include <QObject>
#include <QVariantMap>

// The call dispatcher: observes call answers, logouts and closed call windows for the
// whole process. Voice and video calls are not built yet, so no call window exists for it
// to hand an answer to or to release.
class BRMediaNotification final : public QObject {
    Q_OBJECT
public:
    static BRMediaNotification& sharedInstance();

    // Observes "NOTIFICATION_ACQUIRE_VIDEO_MESSAGE", "NOTIFICATION_LOGOUT" and
    // "NOTIFICATION_DISMISS_MEDIAVEW" from any sender (once, however often it is called).
    void addNotifacation();

    void acquireVideoMessage(const QVariantMap& message);
    // Does nothing: a forced logout during a call leaves the call window up.
    void receiveLogoutNotifacation() {}
    void dismissMediaView();

private:
    BRMediaNotification() = default;
    bool m_observing = false;
};

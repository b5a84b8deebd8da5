#pragma once

#include "calls/BRAudioChatView.h"
#include "calls/BRVideoChatView.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// The call dispatcher: every call begins here (outgoing from the chat screen, incoming from
// the signalling handler); it refuses a second call while one is up, owns the two call
// windows until a window closes ("NOTIFICATION_DISMISS_MEDIAVEW") and turns the peer's
// answers into window statuses (0 accepted, 1 refused, 2 busy, 3 hung up) and toasts.
// A closing window is released once its closing has returned, never inside it. Main thread.
class BRMediaNotification final : public QObject {
    Q_OBJECT
public:
    static BRMediaNotification& sharedInstance();

    // Observes "NOTIFICATION_ACQUIRE_VIDEO_MESSAGE", "NOTIFICATION_LOGOUT" and
    // "NOTIFICATION_DISMISS_MEDIAVEW" (once, however often it is called).
    void addNotifacation();

    // chatType non-zero: voice, 0: video; callType 0: this side calls, 1: it is called.
    // Does nothing while "NSUSERDEFILE_ISBUSY" holds a value.
    void startChatType(qint64 chatType, qint64 callType, const QString& toUserId);
    // A types 42 to 45 message for the open call.
    void acquireVideoMessage(const QVariantMap& message);
    void dismissChatView();
    // A forced logout while a call window is up: the call is hung up, then the user is
    // logged out as the socket layer would have done.
    void receiveLogoutNotifacation();

    BRAudioChatView* getAudioView();
    BRVideoChatView* getVideoView();
    [[nodiscard]] BRAudioChatView* audioChatView() const { return m_audioChatView; }
    [[nodiscard]] BRVideoChatView* videoChatView() const { return m_videoChatView; }
    void setAudioChatView(BRAudioChatView* view);
    void setVideoChatView(BRVideoChatView* view);

private:
    BRMediaNotification() = default;
    bool m_observing = false;
    QPointer<BRAudioChatView> m_audioChatView;
    QPointer<BRVideoChatView> m_videoChatView;
};

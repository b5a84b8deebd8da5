#pragma once

#include "platform/media/AudioPlayer.h"
#include "platform/ui/overlays/AlertView.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class BRVideoChatHelperDelegate;
class TOChatMessageManager;

// Call control for the call windows: sends the invitation, acceptance, refusal, withdrawal
// and hang-up messages, starts and ends the media connection, checks the microphone and
// camera permissions (the call goes on whatever the answer), plays the six call tones and
// forwards mute and camera switching. callType 0: this side calls, 1: it answers; chatType
// non-zero: voice, 0: video. Main thread.
class BRChatManager final : public QObject, public AlertViewDelegate {
    Q_OBJECT
public:
    enum Tone { SenderRing = 0, ReceiverRing = 1, TimeoutRing = 2, OnCallRing = 3, HangUpRing = 4, ConnectRing = 5 };

    static BRChatManager& sharedInstance();
    ~BRChatManager() override;

    // The open call window (kept weakly, through owner's life), also the media connection's delegate.
    void setDelegate(BRVideoChatHelperDelegate* delegate, QObject* owner);
    [[nodiscard]] BRVideoChatHelperDelegate* delegate() const;

    void startAudioCallIdCallTypeDelegate(const QString& callId, qint64 callType, BRVideoChatHelperDelegate* delegate, QObject* owner);
    void startAudioCallIdCallType(const QString& callId, qint64 callType);
    void startVideoCallIdCallTypeDelegate(const QString& callId, qint64 callType, BRVideoChatHelperDelegate* delegate, QObject* owner);
    void startVideoCallIdCallType(const QString& callId, qint64 callType);
    void startChatCallIdChatTypeCallTypeDelegate(const QString& callId, qint64 chatType, qint64 callType,
                                                 BRVideoChatHelperDelegate* delegate, QObject* owner);
    void startChatCallIdChatTypeCallType(const QString& callId, qint64 chatType, qint64 callType);
    void endAudioCallId(const QString& callId, qint64 callType);
    void endVideoCallId(const QString& callId, qint64 callType);
    void endChatCallId(const QString& callId, qint64 chatType, qint64 callType);
    void endAudioConfig();
    void endVideoConfig();
    void refuseChatCallId(const QString& callId, qint64 chatType);
    void cancelChatCallId(const QString& callId, qint64 chatType, qint64 callType);
    void cancelAudioCallId(const QString& callId, qint64 callType);
    void cancelVideoCallId(const QString& callId, qint64 callType);
    void startLocalVideoWithDelegate(BRVideoChatHelperDelegate* delegate, QObject* owner);

    void startRinging(int tone);
    void endRinging();
    void playSenderRing();
    void playReceiverRing();
    void playTimeoutRing();
    void playOnCallRing();
    void playHangUpRing();
    void playConnnetRing();

    // Status 0 (the peer accepted): stops the tone and starts the offer; others: nothing.
    void receiveMessageWithFriendsId(const QString& friendsId, qint64 chatMessageType);

    void muteAudioIn();
    void unmuteAudioIn();
    void muteVideoIn();
    void unmuteVideoIn();
    void swapCameraToFront();
    void swapCameraToBack();

    void checkAudioStatus();
    void checkVideoStatus();
    void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) override;

    [[nodiscard]] AudioPlayer* player() const { return m_player; }
    [[nodiscard]] TOChatMessageManager& chatMessageManager() { return *m_chatMessageManager; }
    // The resource file of a tone, empty when it is missing.
    [[nodiscard]] static QString tonePath(const QString& name);
    // A player of the named tone, playing loops more times, owned by parent; nullptr (logged) when it can't play.
    static AudioPlayer* startTone(const QString& name, int loops, QObject* parent);

private:
    BRChatManager();
    void play(const QString& name, int loops);
    void permissionAlert(const QString& message);

    std::unique_ptr<TOChatMessageManager> m_chatMessageManager;
    BRVideoChatHelperDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    QPointer<AudioPlayer> m_player;
};

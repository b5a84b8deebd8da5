#pragma once

#include "app/BRTimerHolder.h"
#include "calls/BRVideoChatHelperDelegate.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/webrtc/RTCEAGLVideoView.h"

#include <QPointer>
#include <QVariantMap>

#include <memory>

class AudioPlayer;
class Button;
class ImageView;
class Label;
class PanGesture;
class RTCVideoTrack;
class TapGesture;
class TOChatMessageManager;
class TOContactsModel;

// A call as one presented screen: it rings, answers, shows the two video streams (or, for a
// voice call, the peer's blurred avatar) and hangs up. It plays its own tones and sends the
// call messages itself; busy answers to third parties stay with the signalling handler.
// type 0: this side calls, 1: it is called; initType non-zero: voice, 0: video.
// Closing the screen (by the peer's refusal, busy answer or withdrawal) sends nothing and
// leaves the media connection alone; hanging up ends both. Main thread.
class BRVideoChatViewController final : public ViewController,
                                        public BRVideoChatHelperDelegate,
                                        public RTCEAGLVideoViewDelegate,
                                        public AlertViewDelegate,
                                        public BRTimerHolderDelegate {
    Q_OBJECT
public:
    static constexpr int kAnswerTimeoutMs = 45000;
    static constexpr int kButtonSlideMs = 400;

    BRVideoChatViewController(const QString& toUser, int type, int initType, QObject* parent = nullptr);
    ~BRVideoChatViewController() override;
    static BRVideoChatViewController* initWithToUser(const QString& toUser, int type, int initType);

    // Button actions and gestures.
    void connectClick(Button* sender = nullptr);
    void disconnectClick(Button* sender = nullptr);
    void switchCameraClick(Button* sender = nullptr);
    void voiceSwitchClick(Button* sender = nullptr);
    void onChangeView();
    void locationChange(PanGesture& pan);
    // Handlers of "NOTIFICATION_ACQUIRE_VIDEO_MESSAGE" and "NOTIFICATION_LOGOUT".
    void acquireVideoMessage(const QVariantMap& message);
    void receiveLogoutNotifacation();
    void sensorStateChange() {}
    void routeChange() {}

    void playSenderRing();
    void playReceiverRing();
    void playTimeoutRing();
    void playOnCallRing();
    void playHangUpRing();
    void playConnnetRing();

    void hangUp();
    [[nodiscard]] QString durationDesc() const;
    void makeUI();
    void agreeUpdateUI();
    void agreeAudioUpdateUI();
    void setproximity();
    void BlurWithImageView();
    // The older platforms' form of the blur: a black translucent bar over view at alpha 0.95.
    // This platform has the blur effect, so BlurWithImageView never takes this road.
    QWidget* BlurWithImageViewForiOS7(QWidget* view);

    // BRVideoChatHelperDelegate
    void videoChatHelperSetLocalStreamUserId(BRVideoChatHelper& helper, const std::shared_ptr<RTCMediaStream>& stream,
                                             const QString& userId) override;
    void videoChatHelperAddRemoteStreamUserId(BRVideoChatHelper& helper, const std::shared_ptr<RTCMediaStream>& stream,
                                              const QString& userId) override;
    void videoChatHelperCloseWithUserId(BRVideoChatHelper& helper, const QString& userId) override;
    void closeWithVideoChatHelper(BRVideoChatHelper& helper) override;
    // RTCEAGLVideoViewDelegate, AlertViewDelegate, BRTimerHolderDelegate
    void videoViewDidChangeVideoSize(RTCEAGLVideoView& videoView, const QSizeF& size) override;
    void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) override;
    void onBRTimerFired(BRTimerHolder& holder) override;

    [[nodiscard]] QString toUser() const { return m_toUser; }
    [[nodiscard]] int type() const { return m_type; }
    [[nodiscard]] int initType() const { return m_initType; }
    [[nodiscard]] bool isVoice() const { return m_initType != 0; }
    [[nodiscard]] bool isAnswer() const { return m_isAnswer; }
    [[nodiscard]] bool switchState() const { return m_switchState; }
    [[nodiscard]] bool isSwitchBack() const { return m_isSwitchBack; }
    [[nodiscard]] bool isClosed() const { return m_closed; }
    [[nodiscard]] double startTime() const { return m_startTime; }
    void setStartTime(double seconds) { m_startTime = seconds; }
    [[nodiscard]] std::shared_ptr<TOContactsModel> contactModel() const { return m_contactModel; }
    [[nodiscard]] AudioPlayer* player() const { return m_player; }
    [[nodiscard]] BRTimerHolder* calleeResponseTimer() const { return m_calleeResponseTimer; }
    [[nodiscard]] BRTimerHolder* timer() const { return m_timer; }
    [[nodiscard]] RTCEAGLVideoView* localVideoView() const { return m_localVideoView; }
    [[nodiscard]] RTCEAGLVideoView* remoteVideoView() const { return m_remoteVideoView; }
    [[nodiscard]] std::shared_ptr<RTCVideoTrack> localVideoTrack() const { return m_localVideoTrack; }
    [[nodiscard]] std::shared_ptr<RTCVideoTrack> remoteVideoTrack() const { return m_remoteVideoTrack; }
    [[nodiscard]] double remoteVideoViewRatio() const { return m_remoteVideoViewRatio; }
    [[nodiscard]] double localVideoViewRatio() const { return m_localVideoViewRatio; }

    // Outlets.
    QWidget* UserVideoBackView = nullptr;
    QWidget* MeVideoBackView = nullptr;
    Button* Connect = nullptr;
    Button* Disconnect = nullptr;
    Button* switch_Camera = nullptr;
    Button* voice_switch = nullptr;
    QWidget* bgView = nullptr;
    ImageView* bgImageView = nullptr;
    ImageView* avaterImageView = nullptr;
    Label* nickNameLabel = nullptr;
    Label* netStateLabel = nullptr;
    Label* ConnectionStateLabel = nullptr;
    Label* timeLabel = nullptr;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void play(const QString& name, int loops);
    void stopTone();
    void closeScreen();
    void dropVideoTracks();
    void answeredNow();
    void layoutButtons();
    void slideCallButtonsApart();
    void placeVideoViews();
    void permissionAlert(const QString& message);
    RTCEAGLVideoView* makeVideoView(bool mirrored);

    QString m_toUser;
    QString m_fromUser;
    int m_type = 0;
    int m_initType = 0;
    std::shared_ptr<TOContactsModel> m_contactModel;
    std::unique_ptr<TOChatMessageManager> m_chatMessageManager;
    BRTimerHolder* m_calleeResponseTimer = nullptr;
    BRTimerHolder* m_timer = nullptr;
    double m_startTime = 0;
    bool m_isAnswer = false;
    QPointer<AudioPlayer> m_player;
    bool m_switchState = true;
    bool m_isSwitchBack = false;
    bool m_closed = false;
    bool m_observingProximity = false;
    QPointer<RTCEAGLVideoView> m_localVideoView;
    QPointer<RTCEAGLVideoView> m_remoteVideoView;
    std::shared_ptr<RTCVideoTrack> m_localVideoTrack;
    std::shared_ptr<RTCVideoTrack> m_remoteVideoTrack;
    QWidget* m_blurView = nullptr;
    PanGesture* m_pan = nullptr;
    TapGesture* m_tap = nullptr;
    // Layout constants: horizontal offsets of the buttons' centres from the screen's centre,
    // and the two video views' height-to-width ratios.
    double m_connectBtnCenterX = 0;
    double m_disconnectBtnCenterX = 0;
    double m_switchCameraBtnCenterX = 0;
    double m_voiceSwitchBtnCenterX = 0;
    double m_remoteVideoViewRatio = 0.75;
    double m_localVideoViewRatio = 0.75;
};

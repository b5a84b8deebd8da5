#pragma once

#include "calls/BRCallWindow.h"
#include "platform/webrtc/RTCEAGLVideoView.h"

#include <QPointer>
#include <QSizeF>

#include <memory>

class Label;
class RTCVideoTrack;

// The window of a one-to-one video call: the camera preview fills the card while it rings;
// once the peer's picture arrives it fills the window and the local picture moves to a
// draggable picture-in-picture that swaps the two on a tap. Pictures keep their aspect
// ratio (filling the container's height, centred); the local one is mirrored while the
// front camera is in use. A refusal or a busy peer closes the window at once. Texts are
// shown as written. Main thread.
class BRVideoChatView final : public BRCallWindow, public RTCEAGLVideoViewDelegate {
    Q_OBJECT
public:
    explicit BRVideoChatView(const QRectF& frame);
    ~BRVideoChatView() override;

    void receiveChatMessageStatus(qint64 status, const QString& friendId) override;
    void dismiss() override;

    void onSwitchVoice(Button* sender);
    void onSwitchCamera(Button* sender);
    void locationLocalVideoViewChange(PanGesture& pan);
    void switchRemoteLocalVideoView();
    void videoViewDidChangeVideoSize(RTCEAGLVideoView& videoView, const QSizeF& size) override;
    void makeUI();
    void updateUIWithAgree();
    void centerViewSwitchLocalVideoView();
    void centerViewSwitchRemoteVideoView();
    void centerSmallViewSwitchLocalVideoView();
    void centerSmallViewSwitchRemoteVideoView();

    // BRVideoChatHelperDelegate
    void videoChatHelperSetLocalStreamUserId(BRVideoChatHelper& helper, const std::shared_ptr<RTCMediaStream>& stream,
                                             const QString& userId) override;
    void videoChatHelperAddRemoteStreamUserId(BRVideoChatHelper& helper, const std::shared_ptr<RTCMediaStream>& stream,
                                              const QString& userId) override;

    [[nodiscard]] bool switchState() const { return m_switchState; }
    [[nodiscard]] bool smallSwitchState() const { return m_smallSwitchState; }
    [[nodiscard]] bool isSwitchBack() const { return m_isSwitchBack; }
    [[nodiscard]] QSizeF localViewSize() const { return m_localViewSize; }
    [[nodiscard]] QSizeF remoteViewSize() const { return m_remoteViewSize; }
    [[nodiscard]] RTCEAGLVideoView* localRtcView() const { return m_localRtcView; }
    [[nodiscard]] RTCEAGLVideoView* remoteRtcView() const { return m_remoteRtcView; }
    [[nodiscard]] RTCEAGLVideoView* smallLocalRtcView() const { return m_smallLocalRtcView; }
    [[nodiscard]] RTCEAGLVideoView* smallRemoteRtcView() const { return m_smallRemoteRtcView; }
    [[nodiscard]] QWidget* localVideoView() const { return m_localVideoView; }
    [[nodiscard]] QWidget* remoteVideoView() const { return m_remoteVideoView; }
    [[nodiscard]] QWidget* smallLocalVideoView() const { return m_smallLocalVideoView; }
    [[nodiscard]] QWidget* smallRemoteVideoView() const { return m_smallRemoteVideoView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* callStatusLabel() const { return m_callStatusLabel; }
    [[nodiscard]] QList<Button*> muteButtons() const { return m_muteButtons; }
    [[nodiscard]] QList<Button*> cameraButtons() const { return m_cameraButtons; }
    [[nodiscard]] std::shared_ptr<RTCVideoTrack> localVideoTrack() const { return m_localVideoTrack; }
    [[nodiscard]] std::shared_ptr<RTCVideoTrack> remoteVideoTrack() const { return m_remoteVideoTrack; }
    // The left and right edges the rules give a picture of this size in a container.
    [[nodiscard]] static double marginFor(const QSizeF& video, const QSizeF& container);

protected:
    bool isVoice() const override { return false; }
    void afterCallButtons() override;
    void updateUI() override;
    void writeDuration(const QString& text) override;

private:
    void config();
    void layoutCard();
    void place(RTCEAGLVideoView* view, QWidget* container, const QSizeF& size);
    RTCEAGLVideoView* makeRenderer(bool interactive, bool mirrored);
    void dropLocalRenderers();
    void dropRemoteRenderers();

    std::shared_ptr<RTCVideoTrack> m_localVideoTrack;
    std::shared_ptr<RTCVideoTrack> m_remoteVideoTrack;
    bool m_switchState = true;
    bool m_smallSwitchState = true;
    bool m_isSwitchBack = false;
    bool m_connectedLayout = false;
    QWidget* m_localVideoView = nullptr;
    QWidget* m_remoteVideoView = nullptr;
    QWidget* m_smallLocalVideoView = nullptr;
    QWidget* m_smallRemoteVideoView = nullptr;
    Label* m_titleLabel = nullptr;
    Label* m_nameLabel = nullptr;
    Label* m_callStatusLabel = nullptr;
    QWidget* m_btnBgView = nullptr;
    PanGesture* m_localViewPan = nullptr;
    TapGesture* m_localViewTap = nullptr;
    QPointer<RTCEAGLVideoView> m_localRtcView;
    QPointer<RTCEAGLVideoView> m_smallLocalRtcView;
    QPointer<RTCEAGLVideoView> m_remoteRtcView;
    QPointer<RTCEAGLVideoView> m_smallRemoteRtcView;
    QSizeF m_localViewSize{480, 640};
    QSizeF m_remoteViewSize{480, 640};
    QList<Button*> m_muteButtons;
    QList<Button*> m_cameraButtons;
};

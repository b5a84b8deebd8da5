#pragma once

#include "calls/BRCallWindow.h"

#include <memory>

class ImageView;
class Label;
class RTCAudioTrack;

// The window of a one-to-one voice call, for the caller and the callee: the peer's avatar
// and name, the call state or duration, answer and hang-up, and once the peer's audio
// arrives mute and loudspeaker buttons; the proximity sensor moves the sound to the
// earpiece. A statusless wait follows a refusal or a busy peer until the user hangs up or
// the answer timer ends it. Texts are shown as written. Main thread.
class BRAudioChatView final : public BRCallWindow {
    Q_OBJECT
public:
    explicit BRAudioChatView(const QRectF& frame);
    ~BRAudioChatView() override;

    void receiveChatMessageStatus(qint64 status, const QString& friendId) override;
    void dismiss() override;

    void onSwitchVoice(Button* sender);
    void onSwitchAudio(Button* sender);
    void sensorStateChange();
    void makeUI();

    // BRVideoChatHelperDelegate
    void videoChatHelperSetLocalStreamUserId(BRVideoChatHelper& helper, const std::shared_ptr<RTCMediaStream>& stream,
                                             const QString& userId) override;
    void videoChatHelperAddRemoteStreamUserId(BRVideoChatHelper& helper, const std::shared_ptr<RTCMediaStream>& stream,
                                              const QString& userId) override;

    [[nodiscard]] std::shared_ptr<RTCAudioTrack> localAudioTrack() const { return m_localAudioTrack; }
    [[nodiscard]] std::shared_ptr<RTCAudioTrack> remoteAudioTrack() const { return m_remoteAudioTrack; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* callStatusLabel() const { return m_callStatusLabel; }
    [[nodiscard]] Label* smallTimeLabel() const { return m_smallTimeLabel; }
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] ImageView* avaterImageView() const { return m_avaterImageView; }
    [[nodiscard]] QList<Button*> muteButtons() const { return m_muteButtons; }
    [[nodiscard]] QList<Button*> speakerButtons() const { return m_speakerButtons; }

protected:
    bool isVoice() const override { return true; }
    void updateUI() override;
    void writeDuration(const QString& text) override;

private:
    void config();
    void setproximity();

    std::shared_ptr<RTCAudioTrack> m_localAudioTrack;
    std::shared_ptr<RTCAudioTrack> m_remoteAudioTrack;
    ImageView* m_micImageView = nullptr;
    Label* m_smallTimeLabel = nullptr;
    Label* m_titleLabel = nullptr;
    ImageView* m_avaterImageView = nullptr;
    Label* m_nameLabel = nullptr;
    Label* m_callStatusLabel = nullptr;
    QList<Button*> m_muteButtons;
    QList<Button*> m_speakerButtons;
    bool m_observingProximity = false;
};

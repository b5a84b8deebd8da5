#pragma once

#include "calls/BRVideoChatHelperDelegate.h"
#include "platform/webrtc/RTCPeerConnectionDelegate.h"
#include "platform/webrtc/RTCTypes.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class RTCAudioTrack;
class RTCMediaStream;
class RTCPeerConnection;
class RTCPeerConnectionFactory;
class RTCVideoTrack;
class TOChatMessageManager;

// The media of a one-to-one call: the local stream (microphone, and the front or back camera
// in video calls), one peer connection through the configured STUN and TURN servers, and
// the offer, answer and candidates exchanged with the peer as messages 47, 48 and 49.
// WebRTC's own threads never reach this class: the connection hands every result to the
// main queue, so every operation, send and delegate call here runs on the main thread.
// Messages 47 to 49 count only when they come from the peer of the call.
//
// ICE servers come from tavrendo.conf: "webrtc/relayAddress" (default 127.0.0.1),
// "webrtc/relayPort" (3478), "webrtc/turnUser", "webrtc/turnPassword"; the list is built on
// first use and kept for the process.
class BRVideoChatHelper final : public QObject, public RTCPeerConnectionDelegate, public RTCSessionDescriptionDelegate {
    Q_OBJECT
public:
    static BRVideoChatHelper& sharedInstance();
    ~BRVideoChatHelper() override;

    void startAudio(const QString& userId);
    void startVideo(const QString& userId);
    void receiveAudio(const QString& userId);
    void receiveVideo(const QString& userId);
    void showLocalVideo();
    void exitRoom();
    void enableSpeaker();
    void disableSpeaker();
    void muteAudioIn();
    void unmuteAudioIn();
    void muteVideoIn();
    void unmuteVideoIn();
    void swapCameraToFront();
    void swapCameraToBack();
    // Handler of "NOTIFICATION_ACQUIRE_OFFER_MESSAGE" (object: the message dictionary).
    void receiveMessage(const QVariantMap& message);

    void setDelegate(BRVideoChatHelperDelegate* delegate, QObject* delegateObject);
    [[nodiscard]] BRVideoChatHelperDelegate* delegate() const;

    [[nodiscard]] bool isSpeakerEnabled() const { return m_isSpeakerEnabled; }
    [[nodiscard]] QString myId() const { return m_myId; }
    [[nodiscard]] QString connectionId() const { return m_connectionId; }
    [[nodiscard]] int cellType() const { return m_cellType; }
    [[nodiscard]] int role() const { return m_role; }
    [[nodiscard]] bool isObserving() const { return m_observing; }
    [[nodiscard]] RTCPeerConnection* peerConnection() const { return m_peerConnection.get(); }
    [[nodiscard]] std::shared_ptr<RTCMediaStream> localStream() const { return m_localStream; }
    [[nodiscard]] QList<RTCICEServer> ICEServers();
    // Tests that start a relay of their own build the list again from the settings they set.
    void resetICEServersForTesting();
    // This call's signalling so far, at [0] 47, [1] 48, [2] 49: sent, acknowledged by the
    // server, received from the peer; messages 47 to 49 of anyone else are ignored.
    struct SignalCounts {
        int sent[3] = {};
        int acknowledged[3] = {};
        int received[3] = {};
        int ignored = 0;
    };
    [[nodiscard]] const SignalCounts& signalCounts() const { return m_signals; }

    // JSON text to a dictionary; empty for no text or bad JSON.
    [[nodiscard]] static QVariantMap dictionaryWithJsonString(const QString& json);
    [[nodiscard]] static RTCMediaConstraints peerConnectionConstraints();
    [[nodiscard]] RTCMediaConstraints offerOranswerConstraint() const;
    [[nodiscard]] static RTCMediaConstraints localVideoConstraints();
    // The camera source's constraints: none, so the camera's own size and rate apply.
    [[nodiscard]] static RTCMediaConstraints defaultMediaStreamConstraints();
    // An answer asks for what an offer asks in the call's mode.
    [[nodiscard]] RTCMediaConstraints defaultAnswerConstraints() const;
    // A new stream "ARDAMS" with the microphone track "ARDAMSa0" and, in video mode, the front
    // camera's track "ARDAMSv0" when there is one. Neither kept nor handed to the delegate;
    // the call flow builds its own stream. Null when no factory can be made.
    [[nodiscard]] std::shared_ptr<RTCMediaStream> createLocalMediaStream();
    [[nodiscard]] static RTCICEServer defaultSTUNServer();
    [[nodiscard]] static RTCICEServer defaultTURNServer(const QString& uri);

private:
    BRVideoChatHelper();
    void observeOffers();
    void localVideoCallConfig();
    void config();
    void createLocalStream();
    std::shared_ptr<RTCVideoTrack> createLocalVideoTrack();
    std::shared_ptr<RTCVideoTrack> createLocalVideoTrackBackCamera();
    std::shared_ptr<RTCVideoTrack> videoTrackFor(int position);
    void createOffers();
    void addStreams();
    void createPeerConnections();
    void createPeerConnection();
    void closePeerConnection();
    void iceConnectionChanged(RTCICEConnectionState state);
    // The toast "连接失败..." and, 3 seconds later, the window's close.
    void connectionFailed();
    void send(qint64 type, const QVariantMap& content);
    void beginCall(const QString& userId, int cellType);
    void readdLocalStream();

    // RTCPeerConnectionDelegate / RTCSessionDescriptionDelegate (main thread).
    void addedStream(RTCPeerConnection& peerConnection, const std::shared_ptr<RTCMediaStream>& stream) override;
    void iceConnectionChanged(RTCPeerConnection& peerConnection, RTCICEConnectionState state) override;
    void gotICECandidate(RTCPeerConnection& peerConnection, const RTCICECandidate& candidate) override;
    void didCreateSessionDescription(RTCPeerConnection& peerConnection, const RTCSessionDescription& sdp,
                                     const QString& error) override;
    void didSetSessionDescriptionWithError(RTCPeerConnection& peerConnection, const QString& error) override;

    std::unique_ptr<TOChatMessageManager> m_chatMessageManager;
    bool m_isSpeakerEnabled = true;
    QString m_myId;
    QString m_connectionId;
    int m_cellType = 1;
    std::unique_ptr<RTCPeerConnectionFactory> m_factory;
    std::shared_ptr<RTCMediaStream> m_localStream;
    std::shared_ptr<RTCAudioTrack> m_defaultAudioTrack;
    std::shared_ptr<RTCVideoTrack> m_defaultVideoTrack;
    std::unique_ptr<RTCPeerConnection> m_peerConnection;
    BRVideoChatHelperDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    int m_role = 0;
    QList<RTCICEServer> m_ICEServers;
    bool m_observing = false;
    SignalCounts m_signals;
    quint64 m_callNumber = 0;
};

#pragma once

#include "platform/webrtc/RTCTypes.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

class RTCAudioTrack;
class RTCMediaStream;
class RTCPeerConnectionDelegate;
class RTCSessionDescriptionDelegate;
class RTCVideoTrack;
typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;

// One WebRTC peer connection over GStreamer's webrtcbin and libnice: Opus audio and VP8
// video, BUNDLE, DTLS-SRTP, trickled candidates. The connection's GStreamer threads never
// call the app: every result and event is handed to the main queue before the delegates
// hear of it. All operations are for the main thread.
//
// Settings beyond the interface (from the factory): the local addresses libnice gathers on
// (none: every interface), a relay-only policy, and whether received audio is played.
// Relay-only gathering that ends without a relay candidate (wrong TURN credentials) is
// reported as a failed ICE connection.
class RTCPeerConnection final : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QStringList localAddresses;
        bool relayOnly = false;
        bool playback = false;
        int relayGatherTimeoutMs = 10000;
        // How long webrtcbin may take to make or apply a description before it counts as failed.
        int replyTimeoutMs = 15000;
    };

    RTCPeerConnection(const QList<RTCICEServer>& servers, const RTCMediaConstraints& constraints,
                      RTCPeerConnectionDelegate* delegate, const Settings& settings, QObject* parent = nullptr);
    ~RTCPeerConnection() override;

    [[nodiscard]] bool isValid() const { return m_webrtc != nullptr; }
    void setDelegate(RTCPeerConnectionDelegate* delegate) { m_delegate = delegate; }

    // Local streams: their tracks are sent once the offer or answer is made; a track removed
    // later stops sending, one added again resumes on the same media line.
    bool addStream(const std::shared_ptr<RTCMediaStream>& stream);
    void removeStream(const std::shared_ptr<RTCMediaStream>& stream);
    [[nodiscard]] QList<std::shared_ptr<RTCMediaStream>> localStreams() const { return m_localStreams; }
    [[nodiscard]] QList<std::shared_ptr<RTCMediaStream>> remoteStreams() const { return m_remoteStreams; }

    // Constraints read: "OfferToReceiveAudio" and "OfferToReceiveVideo" ("true").
    void createOfferWithDelegate(RTCSessionDescriptionDelegate* delegate, const RTCMediaConstraints& constraints);
    void createAnswerWithDelegate(RTCSessionDescriptionDelegate* delegate, const RTCMediaConstraints& constraints);
    void setLocalDescriptionWithDelegate(RTCSessionDescriptionDelegate* delegate, const RTCSessionDescription& sdp);
    void setRemoteDescriptionWithDelegate(RTCSessionDescriptionDelegate* delegate, const RTCSessionDescription& sdp);
    // False when the candidate is empty or the connection is closed.
    bool addICECandidate(const RTCICECandidate& candidate);
    void close();

    [[nodiscard]] RTCSignalingState signalingState() const;
    [[nodiscard]] RTCSessionDescription localDescription() const { return m_localDescription; }
    [[nodiscard]] RTCSessionDescription remoteDescription() const { return m_remoteDescription; }
    [[nodiscard]] RTCICEConnectionState iceConnectionState() const { return m_iceState; }
    [[nodiscard]] RTCICEGatheringState iceGatheringState() const { return m_gatheringState; }
    [[nodiscard]] int localCandidateCount() const { return m_localCandidates; }
    // What became of the descriptions and candidates asked for: a call that stalls shows where.
    struct Trace {
        int offersCreated = 0;
        int answersCreated = 0;
        int localSet = 0;
        int remoteSet = 0;
        int failed = 0;   // creates and sets webrtcbin refused
        int waiting = 0;  // creates and sets webrtcbin has not answered yet
        int late = 0;     // answers that came after their create or set was given up
        int remoteCandidates = 0;
    };
    [[nodiscard]] const Trace& trace() const { return m_trace; }
    // Where the media stands now, in one line: webrtcbin's connection state, the DTLS state of
    // each media line's transport, the RTP packets each stream sent, received and lost (and its
    // jitter buffer's counts), and the packets that reached each receive branch. webrtcbin is
    // asked for its statistics; at most timeoutMs is spent waiting for them.
    [[nodiscard]] QString mediaReport(int timeoutMs) const;
    [[nodiscard]] bool isClosed() const { return m_closed; }

    // The payload number of a codec ("OPUS", "VP8") in an SDP text's rtpmap lines, or -1.
    [[nodiscard]] static int payloadType(const QString& sdp, const QString& mediaKind, const QString& encoding);

    struct Bridge;

private:
    friend struct Bridge;
    struct SetCall;
    static void setDescription(GstElement* webrtc, const char* signal, SetCall* call);
    // A create or set handed to webrtcbin: its number, counted as waiting until webrtcbin
    // answers; one unanswered in replyTimeoutMs is reported to the delegate as failed, and
    // webrtcbin's answer, should it still come, is dropped.
    quint64 awaitReply(RTCSessionDescriptionDelegate* delegate, bool create, const char* what);
    bool takeReply(quint64 operation);
    void buildSendBranches(const QString& remoteOffer);
    GstElement* buildSendBranch(const QString& kind, int pt, int mline, quint32 ssrc);
    void addReceiveOnly(const QString& kind, int pt);
    void prepareRemoteStream(const QString& sdp);
    void applyStreams();
    void startPipeline();
    void linkRemotePad(GstPad* pad);
    void checkRelayGathering();

    // Main-thread halves of the GStreamer callbacks.
    void onIceCandidate(int mline, const QString& candidate);
    void onIceConnectionState(int state);
    void onGatheringState(int state);
    void onSignalingState(int state);
    void onRemoteMediaFlowing();

    RTCPeerConnectionDelegate* m_delegate = nullptr;
    Settings m_settings;
    std::shared_ptr<Bridge> m_bridge;
    GstElement* m_pipeline = nullptr;
    GstElement* m_webrtc = nullptr;
    QMap<QString, GstElement*> m_appsrcs;  // "audio" / "video" send branch heads
    bool m_branchesBuilt = false;
    bool m_playing = false;
    bool m_closed = false;
    bool m_remoteAnnounced = false;
    QList<std::shared_ptr<RTCMediaStream>> m_localStreams;
    QList<std::shared_ptr<RTCMediaStream>> m_remoteStreams;
    // Tracks the receive branches feed (guarded: the branches run on streaming threads).
    std::mutex m_remoteMutex;
    std::shared_ptr<RTCAudioTrack> m_remoteAudio;
    std::shared_ptr<RTCVideoTrack> m_remoteVideo;
    // RTP packets webrtcbin handed to the receive branches, counted on the streaming threads.
    std::shared_ptr<std::atomic<quint64>> m_audioIn = std::make_shared<std::atomic<quint64>>(0);
    std::shared_ptr<std::atomic<quint64>> m_videoIn = std::make_shared<std::atomic<quint64>>(0);
    std::atomic<int> m_receiveBranches{0};  // linked on the streaming threads
    std::shared_ptr<RTCAudioTrack> m_sendingAudio;
    std::shared_ptr<RTCVideoTrack> m_sendingVideo;
    RTCSessionDescription m_localDescription;
    RTCSessionDescription m_remoteDescription;
    RTCICEConnectionState m_iceState = RTCICEConnectionState::New;
    RTCICEGatheringState m_gatheringState = RTCICEGatheringState::New;
    RTCSignalingState m_signalingState = RTCSignalingState::Stable;
    int m_localCandidates = 0;
    Trace m_trace;
    QList<quint64> m_awaited;
    quint64 m_nextOperation = 0;
    bool m_failedReported = false;
    bool m_relayWatch = false;
};

#pragma once

#include "platform/webrtc/RTCPeerConnection.h"
#include "platform/webrtc/RTCTypes.h"

#include <QObject>

#include <memory>

class RTCAudioTrack;
class RTCMediaStream;
class RTCPeerConnectionDelegate;
class RTCVideoCapturer;
class RTCVideoSource;
class RTCVideoTrack;

// Makes streams, tracks, video sources and peer connections. The connections' settings come
// from tavrendo.conf: "webrtc/localAddresses" (comma-separated IP addresses libnice gathers on;
// empty: every interface), "webrtc/iceTransportPolicy" ("all" or "relay"), "webrtc/playback"
// (play received audio; off by default where there is no sound server),
// "webrtc/relayGatherTimeoutMs", "webrtc/replyTimeoutMs". Main thread.
class RTCPeerConnectionFactory final : public QObject {
    Q_OBJECT
public:
    RTCPeerConnectionFactory();

    // Initialises GStreamer (TLS for DTLS comes with it); false when WebRTC cannot work here.
    static bool initializeSSL();
    static void deinitializeSSL() {}

    [[nodiscard]] std::shared_ptr<RTCMediaStream> mediaStreamWithLabel(const QString& label) const;
    // A local audio track capturing the microphone (or the test tone); a track without
    // media when there is no microphone.
    [[nodiscard]] std::shared_ptr<RTCAudioTrack> audioTrackWithID(const QString& trackId) const;
    [[nodiscard]] std::shared_ptr<RTCVideoSource> videoSourceWithCapturer(const RTCVideoCapturer& capturer,
                                                                          const RTCMediaConstraints& constraints) const;
    [[nodiscard]] std::shared_ptr<RTCVideoTrack> videoTrackWithID(const QString& trackId,
                                                                  const std::shared_ptr<RTCVideoSource>& source) const;
    // Null when WebRTC cannot work here.
    [[nodiscard]] RTCPeerConnection* peerConnectionWithICEServers(const QList<RTCICEServer>& servers,
                                                                  const RTCMediaConstraints& constraints,
                                                                  RTCPeerConnectionDelegate* delegate) const;

    [[nodiscard]] static RTCPeerConnection::Settings settingsFromConfig();
};

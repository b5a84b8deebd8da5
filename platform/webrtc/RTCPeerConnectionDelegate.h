#pragma once

#include "platform/webrtc/RTCTypes.h"

#include <memory>

class RTCMediaStream;
class RTCPeerConnection;

// What a peer connection reports; every call arrives on the main thread.
class RTCPeerConnectionDelegate {
public:
    virtual ~RTCPeerConnectionDelegate() = default;
    virtual void signalingStateChanged(RTCPeerConnection& peerConnection, RTCSignalingState state) {}
    virtual void addedStream(RTCPeerConnection& peerConnection, const std::shared_ptr<RTCMediaStream>& stream) {}
    virtual void removedStream(RTCPeerConnection& peerConnection, const std::shared_ptr<RTCMediaStream>& stream) {}
    virtual void peerConnectionOnRenegotiationNeeded(RTCPeerConnection& peerConnection) {}
    virtual void iceConnectionChanged(RTCPeerConnection& peerConnection, RTCICEConnectionState state) {}
    virtual void iceGatheringChanged(RTCPeerConnection& peerConnection, RTCICEGatheringState state) {}
    virtual void gotICECandidate(RTCPeerConnection& peerConnection, const RTCICECandidate& candidate) {}
};

// What a peer connection reports about creating and setting session descriptions; main thread.
class RTCSessionDescriptionDelegate {
public:
    virtual ~RTCSessionDescriptionDelegate() = default;
    // error is empty on success; the description is null on failure.
    virtual void didCreateSessionDescription(RTCPeerConnection& peerConnection, const RTCSessionDescription& sdp,
                                             const QString& error) {}
    virtual void didSetSessionDescriptionWithError(RTCPeerConnection& peerConnection, const QString& error) {}
};

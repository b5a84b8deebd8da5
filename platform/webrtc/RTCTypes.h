#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The plain values of the peer-connection interface: ICE servers, constraints, session
// descriptions, candidates and the connection's states.

struct RTCICEServer {
    QString uri;       // "stun:host:port" or "turn:host:port"
    QString username;
    QString password;  // never logged
};

using RTCPair = QPair<QString, QString>;

struct RTCMediaConstraints {
    QList<RTCPair> mandatory;
    QList<RTCPair> optional;
    // The value of key among the mandatory then the optional pairs; empty when absent.
    [[nodiscard]] QString value(const QString& key) const
    {
        for (const auto& list : {mandatory, optional})
            for (const RTCPair& pair : list)
                if (pair.first == key)
                    return pair.second;
        return {};
    }
};

struct RTCSessionDescription {
    QString type;  // "offer" or "answer"
    QString sdp;
    [[nodiscard]] bool isNull() const { return sdp.isEmpty(); }
};

struct RTCICECandidate {
    QString sdpMid;
    int sdpMLineIndex = 0;
    QString sdp;  // "candidate:..." line
};

enum class RTCSignalingState { Stable, HaveLocalOffer, HaveLocalPrAnswer, HaveRemoteOffer, HaveRemotePrAnswer, Closed };
enum class RTCICEConnectionState { New, Checking, Connected, Completed, Failed, Disconnected, Closed };
enum class RTCICEGatheringState { New, Gathering, Complete };

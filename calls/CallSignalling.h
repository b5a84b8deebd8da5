#pragma once

#include "platform/webrtc/RTCTypes.h"

#include <QString>
#include <QVariantMap>

// The bodies of the call signalling messages a peer sends: 47 an offer (or an answer), 48 an
// answer, 49 a network candidate, each a JSON object in the message's content.
namespace CallSignalling {

// The content as a dictionary; empty for no text, bad JSON or anything but an object.
[[nodiscard]] QVariantMap body(const QString& json);

struct Signal {
    enum class Kind { None, Offer, Answer, Candidate };
    Kind kind = Kind::None;
    RTCSessionDescription description;  // Offer and Answer
    RTCICECandidate candidate;          // Candidate
};
// What a body of the message type asks for. 47: "sdp" with "type" ("answer" an answer, any
// other an offer of that type), nothing without "sdp"; 48: an answer when "type" is "answer",
// else nothing; any other type: a candidate of "sdpMid", "sdpMLineIndex" (held to the range of
// an int) and "candidate".
[[nodiscard]] Signal read(qint64 messageType, const QVariantMap& body);

}  // namespace CallSignalling

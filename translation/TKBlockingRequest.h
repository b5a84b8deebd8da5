#pragma once

#include <QByteArray>
#include <QNetworkRequest>

// The kit's blocking web request: runs on the calling (worker) thread with its own network
// manager and waits for the reply, within bounds: the whole exchange must end before an overall
// deadline and the body must stay within a size cap. A reply that breaks either is abandoned
// and reported as no answer (ok false, no body), as is a 60 s silence.
namespace TKBlockingRequest {

struct Reply {
    bool ok = false;      // an answer arrived without a transport error, in time and within the cap
    int statusCode = 0;
    QByteArray body;
};

struct Limits {
    int deadlineMs = 0;   // the whole exchange, from sending to the last byte
    qint64 maxBytes = 0;  // the reply body
};

// Largest reply body taken by default: a translation of the largest message a peer may send
// fits several times over.
constexpr qint64 kMaxReplyBytes = 512 * 1024;
// The setting "translationKit/requestDeadlineMs" (120 s when unset) and kMaxReplyBytes.
[[nodiscard]] Limits defaultLimits();

[[nodiscard]] Reply run(const QNetworkRequest& request, const QByteArray* postBody, const Limits& limits = defaultLimits());

}  // namespace TKBlockingRequest

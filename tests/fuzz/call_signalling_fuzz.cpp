// libFuzzer target: the bodies of the call signalling messages a peer sends (47 offer, 48
// answer, 49 network candidate; JSON) and the lines of the session description the connection
// reads before the WebRTC element does. The bytes are read as a body of each type and as SDP text.
#include "calls/CallSignalling.h"
#include "platform/webrtc/SdpText.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void sdp(const QString& text)
{
    const QList<SdpText::MediaLine> lines = SdpText::mediaLines(text);
    if (!text.contains(QLatin1String("m=")))
        check(lines.isEmpty());
    for (const char* kind : {"audio", "video"})
        for (const char* encoding : {"opus", "VP8"})
            check(SdpText::payloadType(text, QLatin1String(kind), QLatin1String(encoding)) >= -1);
    check(!SdpText::streamLabel(text).isEmpty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QString text = QString::fromUtf8(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QVariantMap body = CallSignalling::body(text);
    using Kind = CallSignalling::Signal::Kind;
    for (const qint64 type : {47, 48, 49}) {
        const CallSignalling::Signal signal = CallSignalling::read(type, body);
        switch (signal.kind) {
        case Kind::None:
            // Only an offer without a description or an answer of another kind is dropped.
            check(type != 49);
            break;
        case Kind::Offer:
            check(type == 47 && !signal.description.sdp.isEmpty() && signal.description.type != QLatin1String("answer"));
            sdp(signal.description.sdp);
            break;
        case Kind::Answer:
            check(type != 49 && signal.description.type == QLatin1String("answer"));
            check(type != 47 || !signal.description.sdp.isEmpty());
            sdp(signal.description.sdp);
            break;
        case Kind::Candidate:
            check(type == 49);
            break;
        }
    }
    // Not an object: nothing to negotiate, and a candidate of nothing.
    if (body.isEmpty()) {
        check(CallSignalling::read(47, body).kind == Kind::None && CallSignalling::read(48, body).kind == Kind::None);
        const RTCICECandidate candidate = CallSignalling::read(49, body).candidate;
        check(candidate.sdp.isEmpty() && candidate.sdpMid.isEmpty() && candidate.sdpMLineIndex == 0);
    }
    sdp(text);
    return 0;
}

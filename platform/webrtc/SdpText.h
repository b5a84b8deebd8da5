#pragma once

#include <QList>
#include <QString>

// Reading the lines of a session description (SDP text) the peer sent: what the connection
// needs before the WebRTC element parses it. Any text is taken; what is not there reads as
// nothing.
namespace SdpText {

// A media section ("m=" line) with its "a=mid:" and whether the peer sends it ("a=recvonly"
// or "a=inactive" say it does not).
struct MediaLine {
    QString kind;
    QString mid;
    bool sends = true;
};
// The media sections in m-line order.
[[nodiscard]] QList<MediaLine> mediaLines(const QString& sdp);

// The payload type of the first "a=rtpmap:" of encoding (case-insensitive) in the first
// section of mediaKind; -1 when there is none.
[[nodiscard]] int payloadType(const QString& sdp, const QString& mediaKind, const QString& encoding);

// The label of the peer's stream: the first "a=msid:" value, "ARDAMS" when there is none or it
// is "-".
[[nodiscard]] QString streamLabel(const QString& sdp);

}  // namespace SdpText

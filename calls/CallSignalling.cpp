/*
 * Turns the JSON content of a call message into a Signal: body parses the text into a map, and
 * read picks fields from it by message type. Callers test kind first, since it stays None when the
 * message asks for nothing.
 */
#include "calls/CallSignalling.h"

#include "platform/foundation/Values.h"

#include <algorithm>
#include <limits>

namespace CallSignalling {

QVariantMap body(const QString& json)
{
    return Values::mapFromJson(json.toUtf8());
}

Signal read(qint64 messageType, const QVariantMap& body)
{
    const auto text = [&body](const char* key) { return Values::string(body.value(QLatin1String(key))); };
    Signal result;
    if (messageType == 47) {
        const QString sdp = text("sdp");
        if (sdp.isEmpty())
            return result;
        result.description = {text("type"), sdp};
        // The type is kept as sent, so a 47 with "sdp" but no "type" is an Offer whose description
        // type is empty.
        result.kind = result.description.type == QLatin1String("answer") ? Signal::Kind::Answer : Signal::Kind::Offer;
    } else if (messageType == 48) {
        if (text("type") == QLatin1String("answer")) {
            result.description = {QStringLiteral("answer"), text("sdp")};
            result.kind = Signal::Kind::Answer;
        }
    } else {
        result.kind = Signal::Kind::Candidate;
        result.candidate.sdpMid = text("sdpMid");
        // Clamped as 64 bits before narrowing: 3000000000 becomes 2147483647 instead of wrapping
        // to a negative index.
        result.candidate.sdpMLineIndex = int(std::clamp<qint64>(Values::integer(body.value(QStringLiteral("sdpMLineIndex"))),
                                                                std::numeric_limits<int>::min(),
                                                                std::numeric_limits<int>::max()));
        result.candidate.sdp = text("candidate");
    }
    return result;
}

}  // namespace CallSignalling

#pragma once

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The checks an incoming "chat" event passes before it is acknowledged and routed: its first
// item is a dictionary whose "msgId" is a text or a number. Pure functions on outside input.
namespace ChatEventFilter {

// A msgId an acknowledgement can carry: a non-empty text or a number.
[[nodiscard]] bool isMessageId(const QVariant& value);

struct Accepted {
    QVariantMap message;  // the event's first item
    QVariant msgId;       // what the acknowledgement carries
};

// The message of a chat event's items, or nothing when the event is to be dropped; reason (when
// given) says why.
[[nodiscard]] std::optional<Accepted> accept(const QVariantList& items, const char** reason = nullptr);

// The "messageType" a routed message is dispatched by (0 when missing or not a number).
[[nodiscard]] qint64 messageType(const QVariantMap& message);

}  // namespace ChatEventFilter

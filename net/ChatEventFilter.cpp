/*
 * Decides whether an incoming chat event is usable, looking at its first item alone: accept()
 * takes that item as the message, insists on a usable msgId, and otherwise returns nothing
 * together with a reason.
 */
#include "net/ChatEventFilter.h"

#include "platform/foundation/Values.h"

namespace ChatEventFilter {

bool isMessageId(const QVariant& value)
{
    if (Values::isMissing(value) || Values::isMap(value) || Values::isList(value))
        return false;
    return !Values::string(value).isEmpty();
}

std::optional<Accepted> accept(const QVariantList& items, const char** reason)
{
    // The reasons are string literals, so *reason stays valid after the call; on success it is
    // left as the caller set it.
    const auto drop = [reason](const char* why) -> std::optional<Accepted> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (items.isEmpty())
        return drop("a chat event without items");
    const QVariant& first = items.first();
    if (!Values::isMap(first))
        return drop("a chat event whose first item is not a dictionary");
    Accepted accepted{first.toMap(), {}};
    accepted.msgId = accepted.message.value(QStringLiteral("msgId"));
    if (!isMessageId(accepted.msgId))
        return drop("a chat event without msgId");
    return accepted;
}

qint64 messageType(const QVariantMap& message)
{
    return Values::integer(message.value(QStringLiteral("messageType")));
}

}  // namespace ChatEventFilter

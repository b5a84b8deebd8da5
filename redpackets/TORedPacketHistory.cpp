/*
 * Copies a grab's fields out of a dictionary as text, all through one lambda that gives an empty
 * string for a missing value instead of converting it.
 */
#include "redpackets/TORedPacketHistory.h"

#include "platform/foundation/Values.h"

TORedPacketHistory::TORedPacketHistory(const QVariantMap& dic)
{
    const auto field = [&dic](const char* key) {
        const QVariant value = dic.value(QLatin1String(key));
        return Values::isMissing(value) ? QString() : Values::string(value);
    };
    amount = field("amount");
    createTime = field("createTime");
    name = field("name");
    headUrl = field("headUrl");
    userId = field("userId");
}

/*
 * Converts message times to the phone's clock and sorts message lists by the result. The offset
 * and the current user are read from outside once per call and handed to the conversion, so one
 * sort measures all its messages alike.
 */
#include "chatdisplay/ChatClock.h"

#include "app/StringExtension.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

#include <algorithm>

namespace ChatClock {

qint64 serverAhead()
{
    return UserDefaults::standard().integerForKey(QStringLiteral("syncTime"));
}

qint64 phoneTime(const TOMessageModel& message, const QString& me, qint64 serverAhead)
{
    const qint64 sent = Values::integerValue(message.sendTime);
    const QString from = message.fromId.trimmed();
    // The app's own lines carry no sender ("0"); they were stamped here.
    const bool stampedHere = from.isEmpty() || Values::integerValue(from) == 0 || from == me;
    // With the server 3000 ms ahead, another user's message sent at 10000 gives 7000, while an own
    // message of 10000 stays 10000.
    return stampedHere ? sent : sent - serverAhead;
}

qint64 phoneTime(const TOMessageModel& message)
{
    return phoneTime(message, StringExtension::acquireUserId(), serverAhead());
}

void sortNewestFirst(QList<std::shared_ptr<TOMessageModel>>& messages)
{
    const QString me = StringExtension::acquireUserId();
    const qint64 ahead = serverAhead();
    // No sorting happens in this case, so the caller must pass a list that is already newest
    // first.
    if (ahead == 0)
        return;  // one scale already: the store's order stands
    QList<std::pair<qint64, std::shared_ptr<TOMessageModel>>> keyed;
    keyed.reserve(messages.size());
    // Keys are worked out once here, not in each comparison. A null entry gets 0 and so sinks
    // behind messages with positive times.
    for (const auto& m : messages)
        keyed.append({m ? phoneTime(*m, me, ahead) : 0, m});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        messages[i] = keyed[i].second;
}

}  // namespace ChatClock

#pragma once

#include <QList>
#include <QString>

#include <memory>

class TOMessageModel;

// The one time scale on which the chat screens order messages and show their times: the phone's.
// Someone else's message carries the server's time, which "syncTime" (the server's clock minus
// the phone's, in ms, written by the server-time sync) brings onto the phone's, as the
// conversation list does; the user's own messages and the app's own lines (no sender) already are
// on it. Only ordering and showing use it: stored values and what peers receive stay as they are.
namespace ChatClock {

// The current "syncTime" (0 when it was never written).
[[nodiscard]] qint64 serverAhead();
// A message's "sendTime" on the phone's clock, for the signed-in user me.
[[nodiscard]] qint64 phoneTime(const TOMessageModel& message, const QString& me, qint64 serverAhead);
// The same with the current user and "syncTime".
[[nodiscard]] qint64 phoneTime(const TOMessageModel& message);
// Newest first on the phone's clock; messages of equal times keep their order.
void sortNewestFirst(QList<std::shared_ptr<TOMessageModel>>& messages);

}  // namespace ChatClock

#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Incoming call signalling (types 42 to 45) from the socket dispatch: keeps call records,
// answers "busy" to a live invitation while a call window is up for someone else, drops
// invitations that are too old, asks the caller about invitations that arrived late, rings for
// fresh or confirmed ones and hands answers to the call dispatcher. Main thread.
//
// Only what belongs to a call this side knows is recorded or answered: an invitation ("1")
// starts one; a withdrawal ("0") needs the peer's open invitation of the same kind (sent by the
// peer's clock at most two minutes before) or the call window up with the peer; the answers to
// a state query ("10", "11") need the query this side sent about such an invitation; a query
// ("12") must name an invitation; replies (43, 45) need the window up with the peer, an
// invitation this side sent the peer, or the peer to be that of the call window that closed
// last (its late answer). Anything else is dropped with a log line.
//
// An invitation's age is "receiveTime" (the server's stamp when it handed the message over)
// less "sendTime"; a missing or unreadable time counts as too old.
class BRNetCellMessageManager final {
public:
    BRNetCellMessageManager() = delete;

    static constexpr qint64 kFreshMs = 3000;
    static constexpr qint64 kMaxAgeMs = 45000;

    static void receiveNetCallMessage(const QVariantMap& message);
    // A call window with the peer closed: the peer's late answers are still taken.
    static void callWindowClosed(const QString& peer);
    static void startVoiceCallWithFromId(const QString& fromId);
    static void startVideoCallWithFromId(const QString& fromId);
    // Stores a call record from a friend who is not blacklisted; anything else is dropped.
    static void saveNewMessage(const QVariantMap& message);
    // The age in milliseconds; none when either time is missing or unreadable.
    [[nodiscard]] static std::optional<qint64> ageOf(const QVariantMap& message);
};

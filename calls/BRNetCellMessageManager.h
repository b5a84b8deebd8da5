#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Incoming call signalling (types 42 to 45) from the socket dispatch: keeps call records,
// answers "busy" while a call window is up for someone else, drops invitations that are too
// old, asks the caller about invitations that arrived late, rings for fresh or confirmed
// ones and hands answers to the call dispatcher. Main thread.
//
// An invitation's age is "receiveTime" (the server's stamp when it handed the message over)
// less "sendTime"; a missing or unreadable time counts as too old.
class BRNetCellMessageManager final {
public:
    BRNetCellMessageManager() = delete;

    static constexpr qint64 kFreshMs = 3000;
    static constexpr qint64 kMaxAgeMs = 45000;

    static void receiveNetCallMessage(const QVariantMap& message);
    static void startVoiceCallWithFromId(const QString& fromId);
    static void startVideoCallWithFromId(const QString& fromId);
    // Stores a call record from a friend who is not blacklisted; anything else is dropped.
    static void saveNewMessage(const QVariantMap& message);
    // The age in milliseconds; none when either time is missing or unreadable.
    [[nodiscard]] static std::optional<qint64> ageOf(const QVariantMap& message);
};

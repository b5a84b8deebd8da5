#pragma once

#include <QVariantMap>

// The message engine's receive side: what the socket dispatch hands over. Incoming chat
// messages are filtered, stored and announced; voice downloads, translation, the alert
// sound and the rest of the engine come with the message engine itself.
class TOChatMessageManager final {
public:
    TOChatMessageManager() = delete;

    // A chat message or a notice stored with one (types 8 and 9 among them).
    static void receiveNewMessageWith(const QVariantMap& message);
    // Stores a one-to-one message from a friend who is not blacklisted, or a group message
    // of a stored group, and posts "NOTIFICATION_ACQUIRE_MESSAGE"; drops anything else.
    static void saveNewMessage(const QVariantMap& message);
    // A read receipt (type 33): marks the message named by the content as read ("2") and
    // posts "MessageRead".
    static void receiveReadMeaaageWith(const QVariantMap& message);
    // A recall (type 32): posts "MessageReCall".
    static void receiveReCallMeaaageWith(const QVariantMap& message);
    // A friend request or group notice (types 11 and 13): records the request.
    static void receiveAddFriendApplyWith(const QVariantMap& message);
};

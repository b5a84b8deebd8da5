#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// The client of the operator's friend, user and group endpoints. Every operation posts
// through the HTTP layer and calls completed exactly once, on the main queue, with the
// result code (1 accepted, the server's code otherwise, -1 no reply) and the payload.
class TOContactsManager final {
public:
    using Completed = std::function<void(int result, const QVariant& data)>;

    // "/chat/getUserById": data is the user dictionary.
    static void queryUserWithdestId(const QString& destId, Completed completed);
    // "/chat/getGroupById": data is the group dictionary.
    static void queryGroupWithGroupId(const QString& groupId, Completed completed);
    // "/chat/getGroupMember": data is the "info" list of member dictionaries.
    static void queryGroupMemberWithGroupId(const QString& groupId, Completed completed);
};

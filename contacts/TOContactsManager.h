#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// The client of the operator's friend, user and group endpoints. Every operation adds the
// signed-in user's id as "userId", posts through the HTTP layer and calls completed exactly
// once, on the main queue, with the result code (1 accepted, the server's code otherwise,
// 0 for a reply without a numeric code, -1 no usable reply) and the payload (the reply's
// "data" unless said otherwise). It keeps no state and writes nothing locally. Operations
// may be started from any thread.
class TOContactsManager final {
public:
    using Completed = std::function<void(int result, const QVariant& data)>;

    static TOContactsManager& sharedInstance();

    // "/chat/createGroup": "ids" (comma-joined member ids) only when given; no payload on a refusal.
    static void creatGroupWithName(const QString& name, const QString& member, Completed completed);
    // "/chat/addGroupMember": no payload on a refusal.
    static void addGroupMemberWithinviteIds(const QString& inviteIds, const QString& groupId, Completed completed);
    // "/chat/requestFriend": destType "1" a friend request (1 sent, 2 friends at once), "2" join a group.
    static void requestFriendWithdestId(const QString& destId, const QString& destType, Completed completed);
    // "/chat/acceptRequest": "userId" is always the signed-in user, never the argument;
    // friendGroupId and groupId travel only when given (an empty text is given).
    static void acceptFriendWithdestId(const QString& destId, const QString& destType, const QString& userId,
                                       const QString& friendGroupId, const QString& groupId, Completed completed);
    // "/chat/delFriend".
    static void delFriendWithdestId(const QString& destId, Completed completed);
    // "/chat/queryUser": data "info" lists the matching users.
    static void queryUserWithMobile(const QString& mobile, Completed completed);
    // "/chat/getUserById": data is the user dictionary; "userId" "88888888" while nobody is signed in.
    // A reply whose user is not destId (its "id") is dropped with a log line: (-1, none).
    static void queryUserWithdestId(const QString& destId, Completed completed);
    // "/chat/getGroupById": data is the group dictionary. A reply whose group is not groupId
    // (its "id") is dropped with a log line: (-1, none).
    static void queryGroupWithGroupId(const QString& groupId, Completed completed);
    // "/chat/queryGroup": data "info" lists the matching groups.
    static void queryGroupWithGroupName(const QString& groupName, Completed completed);
    // "/chat/quitGroup": a transport failure gives {"error": description}.
    static void quitGroupWithGroupId(const QString& groupId, Completed completed);
    // "/chat/getGroupMember": data is the "info" list of member dictionaries.
    static void queryGroupMemberWithGroupId(const QString& groupId, Completed completed);
    // "/chat/queryUser" with a name and no number: a friend category.
    static void createFriendGroupWithName(const QString& name, Completed completed);
    // "/chat/setBlock".
    static void addBlockListWithBlockId(const QString& blockId, Completed completed);
    // "/chat/removeBlack".
    static void removeBlockListWithDestId(const QString& destId, Completed completed);
    // "/chat/updateRemark".
    static void updateRemarkWithDestId(const QString& destId, const QString& remark, Completed completed);
    // "/chat/updateGroup": renames the group for everybody; failure as quitGroup.
    static void updateGroupRemarkWithGroupId(const QString& groupId, const QString& markName, Completed completed);
    // "/chat/updateGroupMemberMark": the signed-in user's nickname in the group; failure as quitGroup.
    static void updateGroupMemberRemarkWithGroupId(const QString& groupId, const QString& markName,
                                                   Completed completed);

private:
    TOContactsManager() = default;
};

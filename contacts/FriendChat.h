#pragma once

#include <QString>

#include <memory>

class TOMessageListModel;
class TOSingleChatViewController;

// The one-to-one chat with a friend, as the person pages and the money screens open it.
namespace FriendChat {

// The stored conversation with the user id ("100000" and the id), or a new one of that id named
// name with the avatar headUrl when none is stored.
[[nodiscard]] std::shared_ptr<TOMessageListModel> session(const QString& id, const QString& name,
                                                          const QString& headUrl);

// A chat screen with the user id over its conversation (session()), titled name with the avatar
// headUrl; its bottom bar is hidden while it is pushed.
[[nodiscard]] TOSingleChatViewController* screen(const QString& id, const QString& name, const QString& headUrl);

}  // namespace FriendChat

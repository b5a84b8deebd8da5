#pragma once

#include <memory>

class TOGroupChatViewController;
class TOGroupModel;

// Opening a group's chat from a group screen: the stored conversation "200000" + group id is
// continued, or a new one (fromType "2") is made and not stored.
namespace GroupChatOpening {

// A chat screen for group, ready to push; null for a null group.
[[nodiscard]] TOGroupChatViewController* chatForGroup(const std::shared_ptr<TOGroupModel>& group);

}  // namespace GroupChatOpening

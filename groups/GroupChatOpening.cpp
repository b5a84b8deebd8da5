#include "groups/GroupChatOpening.h"

#include "chat/TOGroupChatViewController.h"
#include "groups/TOGroupModel.h"
#include "messaging/TOMessageListModel.h"
#include "storage/TOSQDBMessageDataModel.h"

namespace GroupChatOpening {

TOGroupChatViewController* chatForGroup(const std::shared_ptr<TOGroupModel>& group)
{
    if (!group)
        return nullptr;
    const QString sessionId = QStringLiteral("200000") + group->groupId;
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(sessionId);
    std::shared_ptr<TOMessageListModel> session = rows.isEmpty() ? nullptr : rows.first();
    if (!session) {
        session = std::make_shared<TOMessageListModel>();
        session->name = group->name;
        session->destId = group->groupId;
        session->headImg = group->headUrl;
        session->fromType = QStringLiteral("2");
        session->sessionId = sessionId;
    }
    auto* chat = new TOGroupChatViewController;
    chat->setFromType(2);
    chat->setDestId(group->groupId.toLongLong());
    chat->setGroupName(group->name);
    chat->setGroupModel(group);
    chat->setPreSession(session);
    return chat;
}

}  // namespace GroupChatOpening

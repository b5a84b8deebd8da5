/*
 * Gives a friend's chat screen the conversation it shows: screen() asks session(), which looks in
 * the message store and otherwise builds a record in memory.
 */
#include "contacts/FriendChat.h"

#include "chat/TOSingleChatViewController.h"
#include "messaging/TOMessageListModel.h"
#include "platform/foundation/Values.h"
#include "storage/TOSQDBMessageDataModel.h"

namespace FriendChat {

std::shared_ptr<TOMessageListModel> session(const QString& id, const QString& name, const QString& headUrl)
{
    // For the id "42" this is "10000042".
    const QString sessionId = QStringLiteral("100000") + id;
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(sessionId);
    // A null first entry counts as not found.
    if (!rows.isEmpty() && rows.first())
        return rows.first();
    // The new record is only returned, not stored here.
    auto fresh = std::make_shared<TOMessageListModel>();
    fresh->name = name;
    fresh->destId = id;
    fresh->headImg = headUrl;
    fresh->fromType = QStringLiteral("1");
    fresh->sessionId = sessionId;
    return fresh;
}

TOSingleChatViewController* screen(const QString& id, const QString& name, const QString& headUrl)
{
    auto* chat = new TOSingleChatViewController;
    // Matches the "1" that session() puts into a new record.
    chat->setFromType(1);
    chat->setDestId(Values::integerValue(id));
    chat->setPreSession(session(id, name, headUrl));
    chat->setName(name);
    chat->setHeadImage(headUrl);
    chat->setHidesBottomBarWhenPushed(true);
    return chat;
}

}  // namespace FriendChat

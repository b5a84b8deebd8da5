/*
 * Carries a picture or sticker from a chat bubble into another conversation. The content is first
 * read from the bubble, then checked, then turned into the form the engine takes, and last sent
 * and shown in the opened chat. Pictures travel as images, stickers as an encoded string built
 * from their catalogue entry. The check has to come before the encoding, which does not repeat it.
 */
#include "chatdisplay/ForwardSending.h"

#include "chat/TOChatScreen.h"
#include "chatdisplay/TOMessageContentButton.h"
#include "messaging/BRChatEmojiMessageModel.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Values.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QPointer>

namespace ForwardSending {

Shown shownContent(const TOMessageContentButton* contentButton, const TOMessageModel& message)
{
    Shown shown;
    if (!contentButton)
        return shown;
    const qint64 type = Values::integerValue(message.messageType);
    if (type == 3 && contentButton->photoImageView) {
        // The bubble draws the picture at its own size; the picture goes on whole. The placeholder
        // shown until it has arrived stays, for the confirmation to refuse.
        const QImage image = contentButton->photoImageView->image();
        // The images are compared by content, so the placeholder is recognised even when the
        // bubble holds its own copy of it.
        const bool placeholder = image.isNull() || image == Images::named(QStringLiteral("my_placeholder_image"));
        shown.image = placeholder ? image : contentButton->photoImageView->originalImage();
    } else if (type == 34 && contentButton->EnjoImageView) {
        shown.image = contentButton->EnjoImageView->image();
        shown.sticker = contentButton->emoji;
    }
    return shown;
}

std::shared_ptr<TOMessageListModel> sessionRow(const QString& fromType, const QString& destId, const QString& name,
                                               const QString& headUrl)
{
    // Type "2" and id "77" give "20000077", the same key the group picker builds when it sends.
    const QString sessionId = fromType + QStringLiteral("00000") + destId;
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(sessionId);
    // A stored row is returned as it is; the name and picture address passed in count only for a
    // new row.
    if (!rows.isEmpty() && rows.first())
        return rows.first();
    auto row = std::make_shared<TOMessageListModel>();
    row->name = name;
    row->destId = destId;
    row->headImg = headUrl;
    row->fromType = fromType;
    row->sessionId = sessionId;
    return row;
}

bool canForward(qint64 messageType, const QImage& image, const StickerCenter::Sticker& sticker)
{
    // The bubble shows the placeholder until the picture has arrived: that is not the picture.
    if (messageType == 3)
        return !image.isNull() && image != Images::named(QStringLiteral("my_placeholder_image"));
    // A sticker is judged by its code alone, since the code and name are what gets sent; a missing
    // image does not stop it.
    if (messageType == 34)
        return !sticker.code.isEmpty();
    return false;
}

QVariant contentFor(qint64 messageType, const QImage& image, const StickerCenter::Sticker& sticker)
{
    if (messageType == 34) {
        BRChatEmojiMessageModel::Sticker encoded;
        encoded.code = sticker.code;
        encoded.kind = 4;
        encoded.name = sticker.name;
        return BRChatEmojiMessageModel::stringEmoji(encoded);
    }
    // Everything but 34 ends here, so other types must have been turned away by canForward()
    // first.
    return QVariant::fromValue(image);
}

std::shared_ptr<TOMessageModel> send(TOChatMessageManager& engine, TOChatScreen* chat, const QString& conversationId,
                                     const QVariant& content, qint64 messageType, const QString& groupId)
{
    const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(conversationId);
    // The first stored message serves as the previous one, both for the engine and for the time
    // gap below. It is null for a conversation with no messages yet.
    const std::shared_ptr<TOMessageModel> previous = stored.isEmpty() ? nullptr : stored.first();
    // The engine takes the sender name from the message it is given as the previous one; in
    // a group that is the user's own name there, never the previous sender's.
    std::shared_ptr<TOMessageModel> namedPrevious = previous;
    if (!groupId.isEmpty()) {
        // The name is set on a copy, because previous is shared and must keep its real sender. An
        // empty message stands in when there is no previous one, so the name reaches the engine in
        // a new group too.
        namedPrevious = std::make_shared<TOMessageModel>(previous ? *previous : TOMessageModel());
        namedPrevious->fromName = TOChatMessageManager::ownNameInGroup(groupId);
    }
    // The callback can outlive the chat screen, so it holds a pointer that turns null when the
    // screen is destroyed.
    QPointer<TOChatScreen> screen(chat);
    auto message = engine.creatMessageMdodelWithmessageType(messageType, content, namedPrevious,
                                                            [screen](const std::shared_ptr<TOMessageModel>& sent) {
        if (screen && sent)
            screen->showForwardedMessage(sent);
    });
    if (!message)
        return nullptr;
    const qint64 before = previous ? Values::integerValue(previous->sendTime) : 0;
    // The time line is hidden when the new message follows within 30000 ms: a gap of 30000 hides
    // it, 30001 shows it. Without a previous message it is shown.
    message->hideTime = previous && Values::integerValue(message->sendTime) - before < 30001;
    if (screen)
        screen->showForwardedMessage(message);
    return message;
}

}  // namespace ForwardSending

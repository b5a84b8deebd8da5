#pragma once

#include "platform/sdk/StickerCenter.h"

#include <QImage>
#include <QString>
#include <QVariant>

#include <memory>

class TOChatMessageManager;
class TOChatScreen;
class TOMessageContentButton;
class TOMessageListModel;
class TOMessageModel;

// The steps the friend and the group picker share when they forward a picture or sticker.
namespace ForwardSending {

// What a bubble shows of a picture (type 3) or sticker (type 34): the picture (the
// placeholder while it loads), or the sticker's image with its catalogue entry. Nothing for
// any other kind.
struct Shown {
    QImage image;
    StickerCenter::Sticker sticker;
};
[[nodiscard]] Shown shownContent(const TOMessageContentButton* contentButton, const TOMessageModel& message);

// The stored conversation row, or a new unsaved one named as given.
[[nodiscard]] std::shared_ptr<TOMessageListModel> sessionRow(const QString& fromType, const QString& destId,
                                                            const QString& name, const QString& headUrl);

// Whether a forward of messageType has something real to send: a picture that is not the
// placeholder, a sticker with its code.
[[nodiscard]] bool canForward(qint64 messageType, const QImage& image, const StickerCenter::Sticker& sticker);

// The content to send for a forward of messageType: the encoded sticker for 34, the
// picture for 3.
[[nodiscard]] QVariant contentFor(qint64 messageType, const QImage& image, const StickerCenter::Sticker& sticker);

// Builds, stores and sends the forward through engine (of the chosen conversation), shows
// it in chat, and puts the record of this msgId in place when the send ends. For a group
// the sender name is the user's own name in that group.
std::shared_ptr<TOMessageModel> send(TOChatMessageManager& engine, TOChatScreen* chat, const QString& conversationId,
                                     const QVariant& content, qint64 messageType, const QString& groupId = {});

}  // namespace ForwardSending

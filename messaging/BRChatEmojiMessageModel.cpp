/*
 * Builds the sticker text in two layers: the code list is turned into JSON first and then stored
 * as a string inside the outer JSON object, so a reader has to parse msgCodes a second time.
 */
#include "messaging/BRChatEmojiMessageModel.h"

#include "messaging/TOChatMessageManager.h"
#include "platform/foundation/Values.h"

QVariantList BRChatEmojiMessageModel::Sticker::extensionData() const
{
    // The explicit QVariant keeps the pair as one element of the outer list: code "a1" with kind 2
    // gives [["a1", "2"]].
    return {QVariant(QVariantList{code, QString::number(kind)})};
}

BRChatEmojiMessageModel::BRChatEmojiMessageModel(quint64 type, const QString& content, const QVariantMap& extraInfo)
    : messageType(type), messageContent(content), messageExtraInfo(extraInfo)
{
}

BRChatEmojiMessageModel BRChatEmojiMessageModel::initWithMessageType(quint64 type, const QString& content,
                                                                     const QVariantMap& extraInfo)
{
    return BRChatEmojiMessageModel(type, content, extraInfo);
}

QString BRChatEmojiMessageModel::stringEmoji(const Sticker& sticker)
{
    const QString codes = arrayToJSONString(sticker.extensionData());
    // The later removal of spaces reaches the label too: the name "good day" ends up as
    // "[goodday]".
    const QString label = QStringLiteral("[") + sticker.name + QStringLiteral("]");
    return convertToJsonData({{QStringLiteral("msgType"), QStringLiteral("facetype")},
                              {QStringLiteral("msgCodes"), codes},
                              {QStringLiteral("msgString"), label}});
}

QString BRChatEmojiMessageModel::arrayToJSONString(const QVariantList& array)
{
    return QString::fromUtf8(Values::toJson(array, true));
}

QString BRChatEmojiMessageModel::convertToJsonData(const QVariantMap& dictionary)
{
    return TOChatMessageManager::convertToJsonData(dictionary);
}

#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The content of a sticker message (type 34): a compact JSON text that names the sticker by
// its code. Only the class operations are used.
class BRChatEmojiMessageModel final {
public:
    // What a sticker source gives for one sticker.
    struct Sticker {
        QString code;
        int kind = 0;
        QString name;
        // The sticker's extension data: one pair [code, kind as decimal text].
        [[nodiscard]] QVariantList extensionData() const;
    };

    BRChatEmojiMessageModel() = default;
    BRChatEmojiMessageModel(quint64 messageType, const QString& messageContent, const QVariantMap& messageExtraInfo);
    [[nodiscard]] static BRChatEmojiMessageModel initWithMessageType(quint64 messageType, const QString& messageContent,
                                                                     const QVariantMap& messageExtraInfo);

    // {"msgType": "facetype", "msgCodes": JSON text of the code list, "msgString": "[name]"},
    // with every space and line break removed.
    [[nodiscard]] static QString stringEmoji(const Sticker& sticker);
    // The list's JSON text in the indented form, unchanged.
    [[nodiscard]] static QString arrayToJSONString(const QVariantList& array);
    // The dictionary's indented JSON text with every " " and "\n" removed.
    [[nodiscard]] static QString convertToJsonData(const QVariantMap& dictionary);

    quint64 messageType = 0;
    QString messageContent;
    QVariantMap messageExtraInfo;
};

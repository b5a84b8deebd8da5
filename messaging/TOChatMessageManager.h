#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class QUrl;
class TOMessageModel;

// The message engine. An instance belongs to one open conversation: it builds messages from
// what the user typed, picked or recorded, uploads images and voice, sends with an
// acknowledgement, stores, and resends. The class operations are the receive side: what the
// socket dispatch hands over is completed, filtered, stored and announced.
class TOChatMessageManager final {
public:
    using UpdateSendStatus = std::function<void(const std::shared_ptr<TOMessageModel>& message)>;

    TOChatMessageManager() = default;
    TOChatMessageManager(const QString& conversationKey, const QString& fromType);
    [[nodiscard]] static std::shared_ptr<TOChatMessageManager> initWithConversationKey(const QString& conversationKey,
                                                                                     const QString& fromType);

    // A new message of the conversation, returned before any upload or send has ended.
    // content: text, a QImage for images, the recording's file path for voice. A picture or voice
    // is stored, unsent, before its upload starts (a picture is kept in Documents/ChatPicture,
    // named by the message's id, until the server has it; a voice has its recording): when the app
    // is closed during the upload, the message is found failed at the next start and a resend
    // uploads the kept file.
    std::shared_ptr<TOMessageModel> creatMessageMdodelWithmessageType(qint64 messageType, const QVariant& content,
                                                                      const std::shared_ptr<TOMessageModel>& previousMessage,
                                                                      UpdateSendStatus updateSendStatus);
    // Emits and stores a complete model; the block runs when the acknowledgement or its
    // time-out arrives.
    void sendMessageWithMessage(const std::shared_ptr<TOMessageModel>& message, UpdateSendStatus sendStatus);
    void reSendMessage(const std::shared_ptr<TOMessageModel>& message, UpdateSendStatus sendStatus);

    // Call signalling (types 42 to 45, 47 to 49) to one peer: builds, emits and returns the
    // message. An invitation ("1" of 42 or 44) is first recorded in the peer's "br_" table;
    // invitations, cancellations, busy answers, acceptances and refusals are stored as call
    // records, everything else is only emitted. sent, when given, hears whether the server
    // acknowledged the message (1) or not (0).
    std::shared_ptr<TOMessageModel> creatMessageMdodelWithmessageTypeContentUserid(qint64 messageType, const QString& content,
                                                                                   const QString& userid,
                                                                                   std::function<void(int)> sent = {});
    // The state query ("12") about an earlier invitation: emitted with "requestId" = msgId
    // and a fresh "msgId" of its own; nothing is stored.
    std::shared_ptr<TOMessageModel> creatMessageMdodelWithmessageTypeContentUseridMsgId(qint64 messageType,
                                                                                        const QString& content,
                                                                                        const QString& userid,
                                                                                        const QString& msgId);
    // The emitting steps of the two operations above.
    void sendVideoRequstMessageWithMessage(const std::shared_ptr<TOMessageModel>& message, std::function<void(int)> sent = {});
    void addVideoRequstMessageWithMessage(const std::shared_ptr<TOMessageModel>& message);
    // JSON text with every space and line break removed.
    [[nodiscard]] static QString convertToJsonData(const QVariant& value);
    // Read receipts naming msgIds, in that order: for each the chat event that
    // creatMessageMdodelWithmessageType sends for type 33 with readReceiptContent, built without
    // a model that anyone keeps.
    void sendReadReceipts(const QStringList& msgIds);
    // A receipt's content: [{"id":msgId}] as convertToJsonData writes it.
    [[nodiscard]] static QString readReceiptContent(const QString& msgId);
    // The remote address in an upload reply: the first element of its list (or of its "data").
    [[nodiscard]] static QString uploadedAddress(const QVariant& data);
    // The file of the picture kept for a picture message whose upload has not ended (see
    // above); an empty text when there is none.
    [[nodiscard]] static QString keptPictureFile(const QString& msgId);
    // Documents/Audio (created when missing), no separator at its end.
    [[nodiscard]] static QString getCacheDirectory();
    [[nodiscard]] static QString generateGUID();
    // The user's own name in a group, as the group sends carry it: his group nickname from
    // "groupsInfo", else his account name.
    [[nodiscard]] static QString ownNameInGroup(const QString& groupId);

    [[nodiscard]] qint64 seconds() const { return m_seconds; }
    void setSeconds(qint64 seconds) { m_seconds = seconds; }
    [[nodiscard]] QString conversationKey() const { return m_conversationKey; }
    void setConversationKey(const QString& key) { m_conversationKey = key; }
    [[nodiscard]] QString fromType() const { return m_fromType; }
    void setFromType(const QString& fromType) { m_fromType = fromType; }

    // A chat message or a notice stored with one (types 8 and 9 among them).
    static void receiveNewMessageWith(const QVariantMap& message);
    // Stores a one-to-one message from a friend who is not blacklisted, or a group message
    // of a stored group, and posts "NOTIFICATION_ACQUIRE_MESSAGE"; drops anything else.
    static void saveNewMessage(const QVariantMap& message);
    // Whether id is written as the server writes user and group ids: decimal digits without a
    // leading zero, at most kMaxUserIdLength of them.
    [[nodiscard]] static bool isUserIdText(const QString& id);
    // The sender of a one-to-one message (fromType "1"; not a group notice) when he is someone else
    // than the user and his id is a user id (isUserIdText); an empty text for any other message.
    [[nodiscard]] static QString personalSenderOf(const QVariantMap& message);
    // Whether the contacts store holds him, as a friend or blacklisted: a message of his can be
    // decided now. Anyone else may be a friend whose notice has not been handled yet.
    [[nodiscard]] static bool isKnownSender(const QString& uid);
    // The group whose store decides a message (a group message, a member joined or left, a refunded
    // group red packet) when its id is a group id (isUserIdText); an empty text for any other message.
    [[nodiscard]] static QString groupOf(const QVariantMap& message);
    // Whether the groups store holds the group: a message of it can be decided now. Any other
    // group may be one the user was added to whose notice has not been handled yet.
    [[nodiscard]] static bool isKnownGroup(const QString& groupId);
    // A read receipt (type 33): marks the message named by the content as read ("2") when
    // the receipt comes from that message's peer, and posts "MessageRead".
    static void receiveReadMeaaageWith(const QVariantMap& message);
    // Whether the receipt may mark msgId read: it names one of the user's own messages of
    // the one-to-one conversation with the receipt's sender.
    [[nodiscard]] static bool isOwnMessageReadBy(const QString& msgId, const QVariantMap& receipt);
    // A recall (type 32): posts "MessageReCall".
    static void receiveReCallMeaaageWith(const QVariantMap& message);
    // The id of the message a recall (type 32) may take back: the content's "id" (else
    // "msgid") names a stored message of the recall's conversation sent by the recall's
    // sender. A recall already applied (stored itself, in that conversation, from that
    // sender) still gives the id, so several screens may ask in turn. Anything else gives
    // an empty text: nothing is deleted then. Main queue.
    [[nodiscard]] static QString recalledMessageIdWith(const QVariantMap& recall);
    // The store steps of a recall (type 32) received: deletes the message recalledMessageIdWith
    // gives, if any, then stores the recall as a message of its own (the notice line of its
    // conversation), also when it deleted nothing; not when its msgId is held by another stored
    // message. Each screen that observes "MessageReCall" runs it; the second run changes nothing.
    // Main queue.
    static void applyRecall(const QVariantMap& recall);
    // Whether this recall (type 32) is stored already, by its msgId, from its sender in its
    // conversation: it was taken before. Main queue.
    [[nodiscard]] static bool isRecallStored(const QVariantMap& recall);
    // A friend request or group notice (types 11 and 13): notice row and recorded request, once
    // a msgId (a notice delivered again changes nothing).
    static void receiveAddFriendApplyWith(const QVariantMap& message);

    // While one lives (the socket manager keeps one around each slice of incoming events),
    // the receive side remembers what it read of friends, groups and each conversation's newest
    // message instead of reading it for every message; whatever writes to those files meanwhile
    // makes it read them again. Main thread; may nest.
    class IncomingSlice final {
    public:
        IncomingSlice();
        ~IncomingSlice();
        IncomingSlice(const IncomingSlice&) = delete;
        IncomingSlice& operator=(const IncomingSlice&) = delete;
    };

    // The new-message alert sounds for a message more than 5000 ms newer than its conversation's
    // newest, and then not again until this much time has passed on the UI clock: a burst
    // delivered at once (a backlog after a reconnect) gives one alert.
    static constexpr qint64 kAlertQuietMs = 5000;

    // How many received messages could not be stored (SQLite refused the row) since start: a
    // message whose handling raised it must not be acknowledged.
    [[nodiscard]] static quint64 storeFailures();

    // Longest user id taken as one (a user id is a decimal number).
    static constexpr qsizetype kMaxUserIdLength = 20;
    // Largest received voice file accepted.
    static constexpr qint64 kMaxVoiceBytes = 10 * 1024 * 1024;
    // Fetches a voice file that a person asked for off the main thread (the shared download
    // queue): at most kMaxVoiceBytes, never more in memory, given up after 60 s without data;
    // done runs on the main thread with the bytes, or with none when the fetch failed or the file
    // is larger.
    static void fetchVoiceFile(const QUrl& url, std::function<void(const QByteArray& bytes)> done);
    // Where a received voice file is saved: the cache directory, a GUID and ".wav" or ".amr".
    [[nodiscard]] static QString voicePathForUrl(const QString& url);
    // Saves downloaded voice bytes for a received voice message and stores and announces it.
    // When there are no bytes or the write failed the message is kept all the same, without a
    // local file (its content still names the remote address); returns whether the message was
    // kept with its file. Main thread.
    static bool finishVoiceDownload(QVariantMap message, const QString& url, const QByteArray& bytes);
    // Whether a received message with this id is already stored (a second delivery).
    [[nodiscard]] static bool isDelivered(const QVariantMap& message);

    // A received voice message (with a web address) and a text to translate are stored, with
    // their announcement, only when the download or the translation has ended, and never when the
    // account signed out meanwhile. How many messages left their storing to such work since start:
    // the socket layer keeps a message whose handling raised it in the inbox (or, when it cannot,
    // holds its acknowledgement) and hands its block to acknowledgeWhenStored with the new count;
    // the block runs once the work has ended: with true when the message is stored (or dropped
    // for good), false when the store refused it or the account changed. Main thread.
    [[nodiscard]] static quint64 deferredAcknowledgements();
    // settled may be empty: the number is forgotten then.
    static void acknowledgeWhenStored(quint64 number, std::function<void(bool stored)> settled);

private:
    // The filter and store steps of saveNewMessage: true when the message was stored now,
    // with alert telling whether it should sound.
    static bool storeNewMessage(const QVariantMap& message, bool& alert);
    // The filter alone: from a friend who is not blacklisted, or of a stored group.
    [[nodiscard]] static bool isKept(const QVariantMap& message);
    // A new number for a message whose acknowledgement waits, and the end of that wait.
    static quint64 deferAcknowledgement();
    static void settleAcknowledgement(quint64 number, bool stored);
    // The announcing steps: "NOTIFICATION_ACQUIRE_MESSAGE" and the alert sound.
    static void announce(const QVariantMap& message, bool alert);
    // Whether an alert may sound now (none sounded within kAlertQuietMs); notes it when so.
    [[nodiscard]] static bool alertIsDue();

    // The fields every new message of the engine starts with (a new msgId, now as sendTime).
    void fillNewMessage(TOMessageModel& message, qint64 messageType, const QString& content, const QString& userId,
                        const QString& languageType) const;
    std::shared_ptr<TOMessageModel> callMessage(qint64 messageType, const QString& content, const QString& userid);
    void emitCallMessage(const std::shared_ptr<TOMessageModel>& message, const QString& msgId, std::function<void(int)> sent = {});
    void uploadImage(const std::shared_ptr<TOMessageModel>& message, UpdateSendStatus block);
    void uploadVoice(const std::shared_ptr<TOMessageModel>& message, const QString& extension, UpdateSendStatus block);
    void sendAndEnd(const std::shared_ptr<TOMessageModel>& message, UpdateSendStatus block);

    qint64 m_seconds = 0;
    QString m_conversationKey;
    QString m_fromType;
};

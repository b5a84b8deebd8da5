#include "messaging/TOChatMessageManager.h"

#include "app/StringExtension.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TONewFriendListModel.h"
#include "groups/TOGroupModel.h"
#include "media/TOVideoNSURLCache.h"
#include "messaging/BRChatStatusModel.h"
#include "messaging/MessageContent.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageModel.h"
#include "net/TOAccountModel.h"
#include "net/TOBusinessManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RateLimitedLog.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/media/SystemSound.h"
#include "platform/net/ReplyReadBuffer.h"
#include "storage/BRDBManager.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "storage/TOSQDBStorageDataModel.h"
#include "storage/ZZFileManager.h"
#include "translation/TKLanguageModel.h"
#include "translation/TKTranslator.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <optional>

namespace {

QString text(const QVariantMap& message, const QString& key)
{
    return Values::describe(message.value(key));
}

QString jsonText(const QVariantMap& map)
{
    return QString::fromUtf8(Values::toJson(map, true));
}

bool isImage(const QVariant& content)
{
    return content.typeId() == QMetaType::QImage;
}

// Work in flight belongs to the account that started it: once another account (or none) is
// signed in, what it finishes is dropped rather than written into that account's store.
bool stillSignedIn(const QString& owner)
{
    if (owner == StringExtension::acquireUserId())
        return true;
    RateLimitedLog::info(QStringLiteral("messages"), QStringLiteral("work of an account no longer signed in dropped"));
    return false;
}

// Ends a send: the model is stored again, then the caller learns the outcome.
void endSend(const std::shared_ptr<TOMessageModel>& message, const TOChatMessageManager::UpdateSendStatus& block)
{
    if (!stillSignedIn(message->fromId))
        return;
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(*message);
    if (block)
        block(message);
}

void uploadFailed(const std::shared_ptr<TOMessageModel>& message, const TOChatMessageManager::UpdateSendStatus& block)
{
    if (!stillSignedIn(message->fromId))
        return;
    message->isHide = true;
    message->sendStatus = 0;
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(*message);
    if (block)
        block(message);
}

// Where the picture of a message being sent is kept until the server has it, by the message's
// id and the picture's kind; an empty text for an id that cannot name a file.
QString keptPicturePath(const QString& msgId, bool alpha)
{
    if (!StoreSupport::isSafeFileComponent(msgId) || msgId.size() > 64)
        return {};
    const QString folder = ZZFileManager::creatDocumentFile(QStringLiteral("ChatPicture"));
    if (folder.isEmpty())
        return {};
    // JPEG has no transparency: a picture with it is kept as PNG.
    return folder + QLatin1Char('/') + msgId + (alpha ? QStringLiteral(".png") : QStringLiteral(".jpg"));
}

// Keeps the picture of a message being sent, where a resend finds it when the app was closed
// before its upload ended.
void keepPicture(const TOMessageModel& message)
{
    const bool alpha = message.image.hasAlphaChannel();
    const QString path = keptPicturePath(message.msgId, alpha);
    if (!path.isEmpty() && !message.image.isNull() && !message.image.save(path, alpha ? "PNG" : "JPEG", alpha ? -1 : 90))
        QFile::remove(path);
}

// The kept picture of a message, whole; a null picture when there is none.
QImage keptPicture(const QString& msgId)
{
    const QString path = TOChatMessageManager::keptPictureFile(msgId);
    return path.isEmpty() ? QImage() : QImage(path);
}

void forgetKeptPicture(const QString& msgId)
{
    for (const bool alpha : {false, true}) {
        const QString path = keptPicturePath(msgId, alpha);
        if (!path.isEmpty())
            QFile::remove(path);
    }
}

// The address an upload for message answered with: empty when the account that sent it is
// signed out, or when the upload failed (the message is marked failed then).
QString uploadedFor(const std::shared_ptr<TOMessageModel>& message, const TOChatMessageManager::UpdateSendStatus& block,
                    int result, const QVariant& data)
{
    if (!stillSignedIn(message->fromId))
        return {};
    const QString address = TOChatMessageManager::uploadedAddress(data);
    if (result != 1 || address.isEmpty()) {
        uploadFailed(message, block);
        return {};
    }
    return address;
}

QString groupSenderName(const QString& groupId)
{
    QString name = TOAccountModel::myself().name;
    const QVariantList groups = UserDefaults::standard().objectForKey(QStringLiteral("groupsInfo")).toList();
    for (const QVariant& entry : groups) {
        const QVariantMap group = entry.toMap();
        if (Values::describe(group.value(QStringLiteral("id"))) == groupId)
            name = Values::string(group.value(QStringLiteral("markName")));
    }
    if (name.isEmpty())
        name = Values::string(UserDefaults::standard().objectForKey(QStringLiteral("userInfo")).toMap().value(QStringLiteral("name")));
    return name;
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// Fetches a voice file on the calling (worker) thread, at most kMaxVoiceBytes: given up after
// silenceMs without data, or deadlineMs in all (none when 0).
QByteArray fetchVoice(const QUrl& url, int silenceMs = 5000, int deadlineMs = 6000)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(silenceMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    // Read as it comes: a file over the bound is never held whole.
    const auto body = readCappedReplyBody(reply, TOChatMessageManager::kMaxVoiceBytes);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (deadlineMs > 0)
        QTimer::singleShot(deadlineMs, &loop, [&] { reply->abort(); });
    if (!reply->isFinished())
        loop.exec();
    body->take(reply, TOChatMessageManager::kMaxVoiceBytes);
    const bool ok = reply->error() == QNetworkReply::NoError && !body->tooLarge;
    delete reply;
    return ok ? body->bytes : QByteArray();
}

void cacheVideo(const QString& content)
{
    const QString address = MessageContent::video(content).address;
    if (!address.isEmpty())
        TOVideoNSURLCache::sharedInstance().download(address, 0);
}

bool isOn(const QString& flag)
{
    const QString f = flag.trimmed().toLower();
    return f == QLatin1String("yes") || f == QLatin1String("true") || Values::integerValue(f) != 0;
}


// What the receive side read during an incoming slice. Each part is valid while the file it
// was read from has not been written through this thread's connection since.
struct IncomingPeer {
    bool stored = false;
    bool hasModel = false;
    qint64 isBlack = 0;
    qint64 receiveTip = 0;
    QString createrId;
};

struct IncomingMemo {
    int depth = 0;
    QString contactsPath;
    quint64 contactsWrites = 0;
    QHash<QString, IncomingPeer> contacts;
    QString groupsPath;
    quint64 groupsWrites = 0;
    QHash<QString, IncomingPeer> groups;
    QString messagesPath;
    quint64 messagesWrites = 0;
    QHash<QString, QString> newest;  // conversation -> greatest stored "sendTime" text
    QHash<QString, std::shared_ptr<TOMessageListModel>> sessionRows;  // conversation -> its stored row
    // The language table's answers: app language -> its code; "language_type" -> its code, a
    // null text when the table has no such language.
    QHash<QString, QString> ownLanguages;
    QHash<QString, QString> sourceLanguages;
    quint64 failures = 0;            // messages that could not be stored, ever

    void clear()
    {
        contacts.clear();
        groups.clear();
        newest.clear();
        sessionRows.clear();
        ownLanguages.clear();
        sourceLanguages.clear();
        contactsPath.clear();
        groupsPath.clear();
        messagesPath.clear();
    }
};

IncomingMemo& incomingMemo()
{
    static IncomingMemo memo;
    return memo;
}

// Empties a part of the memo when its file changed (or is another file) since it was filled.
template <typename Part>
void revalidate(QString& path, quint64& writes, Part& part, const SQLiteStore& store)
{
    const quint64 now = store.writeCount();
    if (path != store.databasePath() || writes != now) {
        part.clear();
        path = store.databasePath();
        writes = now;
    }
}

// The memo's value for key, read (and kept) when the part has none since the store's last write.
template <typename Value, typename Store, typename Read>
Value memoised(QString& path, quint64& writes, QHash<QString, Value>& part, Store& store, const QString& key,
               Read read)
{
    revalidate(path, writes, part, store);
    const auto it = part.constFind(key);
    if (it != part.constEnd())
        return it.value();
    const Value value = read();
    writes = store.writeCount();
    part.insert(key, value);
    return value;
}

IncomingPeer readContact(const QString& id)
{
    IncomingPeer peer;
    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(id);
    if (!rows.isEmpty() && rows.first()) {
        peer.stored = true;
        peer.isBlack = Values::integerValue(rows.first()->isBlack);
        peer.receiveTip = Values::integerValue(rows.first()->receiveTip);
    }
    return peer;
}

IncomingPeer readGroup(const QString& id)
{
    IncomingPeer peer;
    const auto groups = TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(id);
    if (!groups.isEmpty()) {
        peer.stored = true;
        if (groups.first()) {
            peer.hasModel = true;
            peer.receiveTip = Values::integerValue(groups.first()->receiveTip);
            peer.createrId = groups.first()->createrId;
        } else {
            peer.receiveTip = -1;
        }
    }
    return peer;
}

// A friend's row as the receive side needs it: read once a slice.
IncomingPeer incomingContact(const QString& id)
{
    IncomingMemo& memo = incomingMemo();
    if (memo.depth == 0)
        return readContact(id);
    return memoised(memo.contactsPath, memo.contactsWrites, memo.contacts,
                    TOSQDBContactsDataModel::sharedInstance(), id, [&] { return readContact(id); });
}

IncomingPeer incomingGroup(const QString& id)
{
    IncomingMemo& memo = incomingMemo();
    if (memo.depth == 0)
        return readGroup(id);
    return memoised(memo.groupsPath, memo.groupsWrites, memo.groups, TOSQDBGroupDataModel::sharedInstance(), id,
                    [&] { return readGroup(id); });
}

// A language code looked up once a slice (kept only while a slice is open).
template <typename Lookup>
QString incomingLanguageCode(QHash<QString, QString>& cache, const QString& key, Lookup lookup)
{
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    const QString code = lookup();
    if (incomingMemo().depth > 0)
        cache.insert(key, code);
    return code;
}

// The code of the app's language.
QString incomingOwnLanguage(const QString& appLanguage)
{
    return incomingLanguageCode(incomingMemo().ownLanguages, appLanguage,
                                [&] { return TKLanguageModel::queryLanguagesWithAppleCode(appLanguage).language_code; });
}

// The code of a message's "language_type", a null text when the table lacks it.
QString incomingSourceLanguage(const QString& languageType)
{
    return incomingLanguageCode(incomingMemo().sourceLanguages, languageType, [&] {
        const TKLanguageModel record = TKLanguageModel::queryLanguagesWithLanguageType(languageType);
        return record.isEmpty() ? QString() : (record.language_code.isNull() ? QStringLiteral("") : record.language_code);
    });
}

// Empties what the memo holds of the message file when it changed since.
void revalidateMessages(const TOSQDBMessageDataModel& store)
{
    IncomingMemo& memo = incomingMemo();
    if (memo.messagesPath != store.databasePath() || memo.messagesWrites != store.writeCount()) {
        memo.newest.clear();
        memo.sessionRows.clear();
        memo.messagesPath = store.databasePath();
        memo.messagesWrites = store.writeCount();
    }
}

// The conversation's newest stored "sendTime" as text (a null text when it has none).
QString incomingNewestSendTime(TOSQDBMessageDataModel& store, const QString& sessionId)
{
    IncomingMemo& memo = incomingMemo();
    if (memo.depth == 0)
        return store.newestSendTimeTextWithSessionId(sessionId);
    revalidateMessages(store);
    return memoised(memo.messagesPath, memo.messagesWrites, memo.newest, store, sessionId,
                    [&] { return store.newestSendTimeTextWithSessionId(sessionId); });
}

// After this thread stored one message (its row and its conversation's count) and nothing else:
// the conversation's newest time is known without reading it again (text order, as the store sorts).
void incomingStored(TOSQDBMessageDataModel& store, const QString& sessionId, const QString& before,
                    quint64 writesBefore, const QVariant& sendTime, const std::shared_ptr<TOMessageListModel>& row)
{
    IncomingMemo& memo = incomingMemo();
    if (memo.depth == 0 || memo.messagesPath != store.databasePath())
        return;
    const quint64 now = store.writeCount();
    if (writesBefore != memo.messagesWrites) {
        memo.newest.clear();
        memo.sessionRows.clear();
        memo.messagesWrites = now;
        return;
    }
    if (row)
        memo.sessionRows.insert(sessionId, row);
    else
        memo.sessionRows.remove(sessionId);
    QString newest = before;
    if (!Values::isMissing(sendTime)) {
        const QString added = Values::string(sendTime);
        if (newest.isNull() || added.toUtf8() > newest.toUtf8())
            newest = added;
    }
    memo.newest.insert(sessionId, newest);
    memo.messagesWrites = now;
}

// A fetched voice written to a new file of the cache: its path, or a null text when there were
// no bytes or the file could not be written whole (nothing is left behind then).
QString writeVoiceFile(const QString& url, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const QString path = TOChatMessageManager::voicePathForUrl(url);
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    file.close();
    if (written)
        return path;
    file.remove();
    return {};
}

// The fields of every chat event this device sends: sender, receiver, kinds, time, body, id and
// the user's avatar.
QVariantMap outgoingFields(const TOMessageModel& message, const QString& msgId, const QVariantMap& userInfo,
                           const QString& userId)
{
    return {
        {QStringLiteral("fromId"), userId},
        {QStringLiteral("destId"), message.destId},
        {QStringLiteral("devType"), QStringLiteral("2")},
        {QStringLiteral("fromType"), message.fromType},
        {QStringLiteral("sendTime"), message.sendTime},
        {QStringLiteral("messageType"), message.messageType},
        {QStringLiteral("content"), message.content},
        {QStringLiteral("msgId"), msgId},
        {QStringLiteral("imageIconUrl"), Values::string(userInfo.value(QStringLiteral("headUrl")))},
    };
}

// The chat event of a message of the engine (a group message's sender name is the caller's),
// userId the signed-in user's id.
QVariantMap chatEvent(const TOMessageModel& message, const QVariantMap& userInfo, const QString& userId)
{
    QVariantMap dic = outgoingFields(message, message.msgId, userInfo, userId);
    dic.insert(QStringLiteral("language_type"), message.language_type);
    dic.insert(QStringLiteral("sendStatus"), message.sendStatus == 1 ? 1 : 0);
    dic.insert(QStringLiteral("fromName"), message.fromName.isNull() ? QString(QLatin1String("")) : message.fromName);
    if (!message.requestId.isEmpty())
        dic.insert(QStringLiteral("requestId"), message.requestId);
    if (message.fromType == QLatin1String("1"))
        dic.insert(QStringLiteral("fromName"), Values::string(userInfo.value(QStringLiteral("name"))));
    return dic;
}

// The language id of the app's language setting.
QString appLanguageType()
{
    return TKLanguageModel::queryLanguagesWithAppleCode(UserDefaults::standard().stringForKey(QStringLiteral("appLanguage")))
        .language_id;
}

}  // namespace

TOChatMessageManager::TOChatMessageManager(const QString& conversationKey, const QString& fromType)
    : m_conversationKey(conversationKey), m_fromType(fromType)
{
}

void TOChatMessageManager::fillNewMessage(TOMessageModel& message, qint64 messageType, const QString& content,
                                          const QString& userId, const QString& languageType) const
{
    message.fromId = userId;
    message.messageType = QString::number(messageType);
    message.isHide = false;
    message.content = content;
    message.fromType = m_fromType;
    message.destId = m_conversationKey;
    message.sendTime = QString::number(QDateTime::currentMSecsSinceEpoch());
    message.msgId = StringExtension::createUUID();
    message.language_type = languageType;
    message.version = QStringLiteral("-1");
    message.status = QStringLiteral("0");
    message.sessionId = message.fromType + QStringLiteral("00000") + message.destId;
    message.sendStatus = 0;
}

void TOChatMessageManager::sendReadReceipts(const QStringList& msgIds)
{
    if (m_fromType != QLatin1String("1")) {
        for (const QString& msgId : msgIds)
            (void)creatMessageMdodelWithmessageType(33, readReceiptContent(msgId), nullptr, {});
        return;
    }
    // What every receipt of the run shares is read once: nothing else runs meanwhile.
    const QVariantMap userInfo = UserDefaults::standard().objectForKey(QStringLiteral("userInfo")).toMap();
    const QString userId = StringExtension::acquireUserId();
    const QString languageType = appLanguageType();
    TOSocketManager& socket = TOSocketManager::sharedInstance();
    for (const QString& msgId : msgIds) {
        TOMessageModel message;
        fillNewMessage(message, 33, readReceiptContent(msgId), userId, languageType);
        // A receipt is never stored and nobody keeps its model: its acknowledgement changes nothing.
        socket.sendChatMessageWithMessage(chatEvent(message, userInfo, userId), {});
    }
}

QString TOChatMessageManager::readReceiptContent(const QString& msgId)
{
    // An id of printable ASCII without quote, backslash or space is written as it is.
    const bool plain = std::all_of(msgId.cbegin(), msgId.cend(), [](QChar c) {
        return c.unicode() > 0x20 && c.unicode() < 0x7f && c != QLatin1Char('"') && c != QLatin1Char('\\');
    });
    if (!plain)
        return convertToJsonData(QVariantList{QVariantMap{{QStringLiteral("id"), msgId}}});
    QString content;
    content.reserve(msgId.size() + 12);
    content.append(QLatin1String("[{\"id\":\"")).append(msgId).append(QLatin1String("\"}]"));
    return content;
}

std::shared_ptr<TOChatMessageManager> TOChatMessageManager::initWithConversationKey(const QString& conversationKey,
                                                                                   const QString& fromType)
{
    return std::make_shared<TOChatMessageManager>(conversationKey, fromType);
}

QString TOChatMessageManager::ownNameInGroup(const QString& groupId)
{
    return groupSenderName(groupId);
}

std::shared_ptr<TOMessageModel> TOChatMessageManager::creatMessageMdodelWithmessageType(
    qint64 messageType, const QVariant& content, const std::shared_ptr<TOMessageModel>& previousMessage,
    UpdateSendStatus updateSendStatus)
{
    auto message = std::make_shared<TOMessageModel>();
    fillNewMessage(*message, messageType, isImage(content) ? QString() : Values::string(content),
                   StringExtension::acquireUserId(), appLanguageType());
    const qint64 previousTime = previousMessage ? Values::integerValue(previousMessage->sendTime) : 0;
    message->hideTime = Values::integerValue(message->sendTime) - previousTime < 30001;
    if (previousMessage)
        message->fromName = previousMessage->fromName;

    if (isImage(content)) {
        message->image = content.value<QImage>();
        // Kept on disk and stored before the upload: when the app is closed meanwhile, the
        // message is found failed and a resend uploads the kept picture.
        keepPicture(*message);
        TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(*message);
        uploadImage(message, updateSendStatus);
    } else if (messageType == 30) {
        // The chat screens upload and send short videos themselves.
        cacheVideo(message->content);
    } else if (messageType == 16) {
        const QString path = Values::string(content);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            message->voiceData = file.readAll();
        message->seconds = int(m_seconds);
        message->durantion = QString::number(m_seconds);
        message->audioLocationPath = path;
        message->content = jsonText({{QStringLiteral("url"), path}, {QStringLiteral("time"), message->durantion}});
        bool wav = false;
        if (m_fromType == QLatin1String("1")) {
            const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(m_conversationKey);
            wav = !rows.isEmpty() && rows.first() && Values::integerValue(rows.first()->hifiVoice) == 1;
        } else {
            wav = TOSQDBGroupDataModel::sharedInstance().queryGrouphifiVoiceWithGroupId(m_conversationKey);
        }
        // Stored with its recording before the upload, as a picture is.
        TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(*message);
        uploadVoice(message, wav ? QStringLiteral("wav") : QStringLiteral("amr"), updateSendStatus);
    } else if (messageType == 32 || messageType == 33) {
        message->version = QStringLiteral("-1");
        sendMessageWithMessage(message, {});
    } else if (messageType >= 17 && messageType <= 20) {
        TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(*message);
        sendAndEnd(message, updateSendStatus);
    } else {
        sendAndEnd(message, updateSendStatus);
    }
    return message;
}

void TOChatMessageManager::sendAndEnd(const std::shared_ptr<TOMessageModel>& message, UpdateSendStatus block)
{
    sendMessageWithMessage(message, [block](const std::shared_ptr<TOMessageModel>& sent) { endSend(sent, block); });
}

void TOChatMessageManager::uploadImage(const std::shared_ptr<TOMessageModel>& message, UpdateSendStatus block)
{
    const QString key = m_conversationKey;
    const QString kind = m_fromType;
    TOBusinessManager::upLoadImageWithImage(message->image, [message, block, key, kind](int result, const QVariant& data) {
        // Never sent in the name of an account signed in since.
        const QString address = uploadedFor(message, block, result, data);
        if (address.isEmpty())
            return;
        message->content = address;
        TOSQDBStorageDataModel::sharedInstance().updataContentToDataBase(message->destId, message->content, message->msgId);
        TOChatMessageManager(key, kind).sendAndEnd(message, block);
        // The server keeps the picture now, and the stored row its address.
        forgetKeptPicture(message->msgId);
    });
}

void TOChatMessageManager::uploadVoice(const std::shared_ptr<TOMessageModel>& message, const QString& extension,
                                       UpdateSendStatus block)
{
    const QString key = m_conversationKey;
    const QString kind = m_fromType;
    TOBusinessManager::upLoadProfile(QUrl::fromLocalFile(message->audioLocationPath), extension,
                                     [message, block, key, kind](int result, const QVariant& data) {
        const QString address = uploadedFor(message, block, result, data);
        if (address.isEmpty())
            return;
        message->content = jsonText({{QStringLiteral("url"), address}, {QStringLiteral("time"), message->durantion}});
        TOSQDBStorageDataModel::sharedInstance().updataContentToDataBase(message->destId, message->content, message->msgId);
        TOChatMessageManager(key, kind).sendAndEnd(message, block);
    });
}

void TOChatMessageManager::sendMessageWithMessage(const std::shared_ptr<TOMessageModel>& message, UpdateSendStatus sendStatus)
{
    Q_ASSERT(message);
    const QVariantMap userInfo = UserDefaults::standard().objectForKey(QStringLiteral("userInfo")).toMap();
    QVariantMap dic = chatEvent(*message, userInfo, StringExtension::acquireUserId());
    if (message->fromType == QLatin1String("2")) {
        dic.insert(QStringLiteral("fromName"), groupSenderName(message->destId));
        NotificationCenter::defaultCenter().post(QStringLiteral("SETCHATTOTOP"), message->destId);
    }
    TOSocketManager::sharedInstance().sendChatMessageWithMessage(dic, [message, sendStatus](int status) {
        message->sendStatus = status == 1 ? 1 : 0;
        message->isHide = true;
        if (sendStatus)
            sendStatus(message);
    });
    const qint64 type = Values::integerValue(message->messageType);
    if (type != 32 && type != 33)
        TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(*message);
}

void TOChatMessageManager::reSendMessage(const std::shared_ptr<TOMessageModel>& message, UpdateSendStatus sendStatus)
{
    Q_ASSERT(message);
    const qint64 type = Values::integerValue(message->messageType);
    if (type == 30) {
        cacheVideo(message->content);
        return;
    }
    if (type == 16) {
        const QVariant parsed = Values::fromJson(message->content.toUtf8());
        const QString path = Values::isMap(parsed) ? Values::string(parsed.toMap().value(QStringLiteral("url"))) : QString();
        // Only a local recording can be uploaded again.
        const QString local = QUrl(path).isLocalFile() ? QUrl(path).toLocalFile() : path;
        if (local.isEmpty() || !QFileInfo(local).isFile()) {
            uploadFailed(message, sendStatus);
            return;
        }
        QFile file(local);
        if (file.open(QIODevice::ReadOnly))
            message->voiceData = file.readAll();
        // The stored length is the recording's own; the engine's may belong to another one.
        const QString stored = Values::isMap(parsed) ? Values::describe(parsed.toMap().value(QStringLiteral("time"))) : QString();
        if (!stored.isEmpty() && stored != QLatin1String("(null)")) {
            message->durantion = stored;
            message->seconds = int(Values::integerValue(stored));
        } else {
            message->seconds = int(m_seconds);
            message->durantion = QString::number(m_seconds);
        }
        message->audioLocationPath = local;
        message->content = jsonText({{QStringLiteral("url"), local}, {QStringLiteral("time"), message->durantion}});
        uploadVoice(message, QStringLiteral("amr"), sendStatus);
        return;
    }
    // A picture, burning or not, whose upload never ended: uploaded again (an image object is
    // no content for the wire).
    const bool picture = type == 3 || type == 46;
    if (picture && message->image.isNull() && message->content.isEmpty()) {
        // Not uploaded before the app was closed: the kept picture goes up; without it there
        // is nothing to send.
        message->image = keptPicture(message->msgId);
        if (message->image.isNull()) {
            uploadFailed(message, sendStatus);
            return;
        }
    }
    if (picture && !message->image.isNull() && message->content.isEmpty()) {
        uploadImage(message, sendStatus);
        return;
    }
    sendAndEnd(message, sendStatus);
}

std::shared_ptr<TOMessageModel> TOChatMessageManager::callMessage(qint64 messageType, const QString& content,
                                                                 const QString& userid)
{
    auto message = std::make_shared<TOMessageModel>();
    message->fromId = StringExtension::acquireUserId();
    message->messageType = QString::number(messageType);
    message->isHide = true;
    message->content = content;
    message->fromType = QStringLiteral("1");
    message->destId = userid;
    message->sendTime = QString::number(QDateTime::currentMSecsSinceEpoch());
    message->msgId = StringExtension::createUUID();
    message->version = QStringLiteral("-1");
    message->status = QStringLiteral("0");
    message->sessionId = QStringLiteral("1") + QStringLiteral("00000") + userid;
    message->hideTime = true;
    const QVariantMap userInfo = UserDefaults::standard().objectForKey(QStringLiteral("userInfo")).toMap();
    message->imageIconUrl = Values::string(userInfo.value(QStringLiteral("headUrl")));
    message->fromName = Values::string(userInfo.value(QStringLiteral("name")));
    return message;
}

std::shared_ptr<TOMessageModel> TOChatMessageManager::creatMessageMdodelWithmessageTypeContentUserid(qint64 messageType,
                                                                                                    const QString& content,
                                                                                                    const QString& userid,
                                                                                                    std::function<void(int)> sent)
{
    auto message = callMessage(messageType, content, userid);
    if ((messageType == 42 || messageType == 44) && content == QLatin1String("1")) {
        BRChatStatusModel invitation;
        invitation.msgId = message->msgId;
        // The store refuses a table name that is not "br_" and letters, digits or underscores.
        BRDBManager::shareIntance().insertDBWithModelTablename(invitation, QStringLiteral("br_") + userid);
    }
    sendVideoRequstMessageWithMessage(message, std::move(sent));
    return message;
}

std::shared_ptr<TOMessageModel> TOChatMessageManager::creatMessageMdodelWithmessageTypeContentUseridMsgId(
    qint64 messageType, const QString& content, const QString& userid, const QString& msgId)
{
    auto message = callMessage(messageType, content, userid);
    message->requestId = msgId;
    addVideoRequstMessageWithMessage(message);
    return message;
}

void TOChatMessageManager::emitCallMessage(const std::shared_ptr<TOMessageModel>& message, const QString& msgId,
                                           std::function<void(int)> sent)
{
    const QVariantMap userInfo = UserDefaults::standard().objectForKey(QStringLiteral("userInfo")).toMap();
    QVariantMap dic = outgoingFields(*message, msgId, userInfo, StringExtension::acquireUserId());
    dic.insert(QStringLiteral("fromName"), Values::string(userInfo.value(QStringLiteral("name"))));
    if (!message->requestId.isNull())
        dic.insert(QStringLiteral("requestId"), message->requestId);
    // The call logic runs its own time-outs: the acknowledgement is only reported.
    TOSocketManager::sharedInstance().sendChatMessageWithMessage(dic, [sent = std::move(sent)](int status) {
        if (sent)
            sent(status);
    });
}

void TOChatMessageManager::sendVideoRequstMessageWithMessage(const std::shared_ptr<TOMessageModel>& message,
                                                             std::function<void(int)> sent)
{
    if (!message)
        return;
    emitCallMessage(message, message->msgId, std::move(sent));
    const qint64 type = Values::integerValue(message->messageType);
    const QString& content = message->content;
    const bool record = content == QLatin1String("1") || content == QLatin1String("0") || content == QLatin1String("3");
    if (type != 47 && type != 48 && type != 49 && record)
        TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(*message);
}

void TOChatMessageManager::addVideoRequstMessageWithMessage(const std::shared_ptr<TOMessageModel>& message)
{
    if (!message)
        return;
    emitCallMessage(message, StringExtension::createUUID());
}

QString TOChatMessageManager::uploadedAddress(const QVariant& data)
{
    QVariant list = data;
    if (Values::isMap(list))
        list = list.toMap().value(QStringLiteral("data"));
    if (Values::isList(list) && !list.toList().isEmpty())
        return Values::describe(list.toList().first());
    if (list.typeId() == QMetaType::QString)
        return list.toString();
    return {};
}

QString TOChatMessageManager::convertToJsonData(const QVariant& value)
{
    QString json = QString::fromUtf8(Values::toJson(value, true));
    json.remove(QLatin1Char(' '));
    json.remove(QLatin1Char('\n'));
    return json;
}

QString TOChatMessageManager::keptPictureFile(const QString& msgId)
{
    for (const bool alpha : {false, true}) {
        const QString path = keptPicturePath(msgId, alpha);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString TOChatMessageManager::getCacheDirectory()
{
    const QString path = QDir(Sandbox::documentsPath()).filePath(QStringLiteral("Audio"));
    QDir().mkpath(path);
    return path;
}

QString TOChatMessageManager::generateGUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void TOChatMessageManager::fetchVoiceFile(const QUrl& url, std::function<void(const QByteArray& bytes)> done)
{
    if (!isWebAddress(url)) {
        Dispatch::asyncMain([done] {
            if (done)
                done({});
        });
        return;
    }
    TOMessageModel::downloadQueue().addOperation([url, done] {
        // Asked for by a tap: the time a plain request has, within the same size bound.
        const QByteArray bytes = fetchVoice(url, 60000, 0);
        Dispatch::asyncMain([done, bytes] {
            if (done)
                done(bytes);
        });
    });
}

QString TOChatMessageManager::voicePathForUrl(const QString& url)
{
    // The name is ours: the peer's address only chooses the extension. The folder's path runs
    // straight into the name, so the file lies in Documents as "Audio<GUID>".
    const QString extension = url.contains(QLatin1String(".wav")) ? QStringLiteral(".wav") : QStringLiteral(".amr");
    return getCacheDirectory() + generateGUID() + extension;
}

bool TOChatMessageManager::finishVoiceDownload(QVariantMap message, const QString& url, const QByteArray& bytes)
{
    const QString path = writeVoiceFile(url, bytes);
    if (!path.isNull())
        message.insert(QStringLiteral("audioLocationPath"), path);
    // A message whose file could not be fetched is still the peer's message: it is kept
    // without a local file rather than lost. A file of a message not stored goes again.
    bool alert = false;
    if (!storeNewMessage(message, alert)) {
        if (!path.isNull())
            QFile::remove(path);
        return false;
    }
    announce(message, alert);
    return !path.isNull();
}

bool TOChatMessageManager::isDelivered(const QVariantMap& message)
{
    const QString msgId = Values::string(message.value(QStringLiteral("msgId")));
    return !msgId.isEmpty() && TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(msgId);
}

void TOChatMessageManager::receiveNewMessageWith(const QVariantMap& received)
{
    QVariantMap message = received;
    // A local path is only ever one this app made; whatever the sender put there goes.
    message.remove(QStringLiteral("audioLocationPath"));
    const qint64 type = Values::integer(message.value(QStringLiteral("messageType")));
    if (type == 16) {
        // A second delivery is not fetched again (saving checks every kind once more).
        if (isDelivered(message))
            return;
        const QVariant content = Values::fromJson(Values::string(message.value(QStringLiteral("content"))).toUtf8());
        const QVariantMap voice = content.toMap();
        if (voice.contains(QStringLiteral("time")))
            message.insert(QStringLiteral("durantion"), Values::describe(voice.value(QStringLiteral("time"))));
        // A local path is only ever one this app made; the peer's is not kept.
        message.remove(QStringLiteral("audioLocationPath"));
        const QString url = Values::string(voice.value(QStringLiteral("url")));
        const QUrl address(url);
        // A voice without a readable web address has nothing to download: it is dropped (and
        // acknowledged). Only a fetch that failed keeps the message, without its file.
        if (!isWebAddress(address))
            return;
        // Nothing of a message the store would not keep is fetched.
        if (!isKept(message))
            return;
        // Stored and announced (the conversation list writes its row then) when the download,
        // off the main thread, has ended; acknowledged only then. An account signed out
        // meanwhile gets neither: the server delivers the message again.
        const QString owner = StringExtension::acquireUserId();
        const quint64 acknowledgement = deferAcknowledgement();
        TOMessageModel::downloadQueue().addOperation([message, url, address, owner, acknowledgement] {
            const QByteArray bytes = fetchVoice(address);
            Dispatch::asyncMain([message, url, bytes, owner, acknowledgement] {
                if (!stillSignedIn(owner))
                    return settleAcknowledgement(acknowledgement, false);
                const quint64 failures = storeFailures();
                if (!isDelivered(message))
                    (void)finishVoiceDownload(message, url, bytes);
                settleAcknowledgement(acknowledgement, storeFailures() == failures);
            });
        });
        return;
    }
    if (type == 2) {
        const QString own = incomingOwnLanguage(UserDefaults::standard().stringForKey(QStringLiteral("appLanguage")));
        const QString known = incomingSourceLanguage(Values::describe(message.value(QStringLiteral("language_type"))));
        const QString source = known.isNull() ? own : known;
        const QString skip = UserDefaults::standard().stringForKey(QStringLiteral("langCodeString"));
        // An empty code is part of no text.
        if (source == own || (!source.isEmpty() && skip.contains(source))) {
            saveNewMessage(message);
            return;
        }
        // A second delivery is not translated again; a message the store would not keep never
        // goes to the service.
        if (isDelivered(message) || !isKept(message))
            return;
        // Stored with its translation and announced when the service has answered; acknowledged
        // only then. An account signed out meanwhile gets neither: the server delivers it again.
        const QString textToTranslate = text(message, QStringLiteral("content"));
        const QString owner = StringExtension::acquireUserId();
        const quint64 acknowledgement = deferAcknowledgement();
        Dispatch::asyncGlobal([message, textToTranslate, source, own, owner, acknowledgement]() mutable {
            // What the translator returns is stored: a translation, or its not-supported notice; a
            // failure returns no text and leaves the message without one.
            const QString translated = TKTranslator::sharedTranslator().translationWithText(
                textToTranslate, source, own, [](const TKTranslationModel&) {});
            Dispatch::asyncMain([message, translated, owner, acknowledgement]() mutable {
                if (!stillSignedIn(owner))
                    return settleAcknowledgement(acknowledgement, false);
                if (!translated.isEmpty())
                    message.insert(QStringLiteral("translateContent"), translated);
                const quint64 failures = storeFailures();
                saveNewMessage(message);
                settleAcknowledgement(acknowledgement, storeFailures() == failures);
            });
        });
        return;
    }
    // A refunded group red packet names the group in "fromId".
    if (type == 22 && Values::integer(Values::describe(message.value(QStringLiteral("fromType")))) == 2) {
        const QString fromId = text(message, QStringLiteral("fromId"));
        message.insert(QStringLiteral("fromId"), text(message, QStringLiteral("destId")));
        message.insert(QStringLiteral("destId"), fromId);
    }
    if (type == 30) {
        // Fetched only for a message that is kept: a stranger's video is never downloaded.
        const bool known = isDelivered(message);
        saveNewMessage(message);
        if (!known && isDelivered(message))
            cacheVideo(text(message, QStringLiteral("content")));
        return;
    }
    if (type == 8 || type == 9) {
        message.insert(QStringLiteral("fromType"), QStringLiteral("2"));
        if (type == 9) {
            // Only the group's creator sees that a member left.
            const IncomingPeer group = incomingGroup(text(message, QStringLiteral("destId")));
            if (!group.hasModel || group.createrId != StringExtension::acquireUserId())
                return;
        }
    }
    saveNewMessage(message);
}

void TOChatMessageManager::saveNewMessage(const QVariantMap& message)
{
    bool alert = false;
    if (storeNewMessage(message, alert))
        announce(message, alert);
}

bool TOChatMessageManager::isKept(const QVariantMap& message)
{
    const QString kind = text(message, QStringLiteral("fromType"));
    if (kind == QLatin1String("1")) {
        const IncomingPeer contact = incomingContact(text(message, QStringLiteral("fromId")));
        return contact.stored && contact.isBlack == 0;
    }
    return kind == QLatin1String("2") && incomingGroup(text(message, QStringLiteral("destId"))).stored;
}

bool TOChatMessageManager::isUserIdText(const QString& id)
{
    // "010002" names no one the stores could ever hold: they key by the server's own text.
    return StoreSupport::isDigits(id) && id.size() <= kMaxUserIdLength && (id.size() == 1 || id.front() != QLatin1Char('0'));
}

QString TOChatMessageManager::personalSenderOf(const QVariantMap& message)
{
    const qint64 type = Values::integer(message.value(QStringLiteral("messageType")));
    if (type == 8 || type == 9 || text(message, QStringLiteral("fromType")) != QLatin1String("1"))
        return {};
    const QString sender = text(message, QStringLiteral("fromId"));
    if (!isUserIdText(sender) || sender == StringExtension::acquireUserId())
        return {};
    return sender;
}

bool TOChatMessageManager::isKnownSender(const QString& uid)
{
    return incomingContact(uid).stored;
}

QString TOChatMessageManager::groupOf(const QVariantMap& message)
{
    const qint64 type = Values::integer(message.value(QStringLiteral("messageType")));
    if (type != 8 && type != 9 && text(message, QStringLiteral("fromType")) != QLatin1String("2"))
        return {};
    // A refunded group red packet names the group in "fromId".
    const QString group = text(message, type == 22 ? QStringLiteral("fromId") : QStringLiteral("destId"));
    if (!isUserIdText(group))
        return {};
    return group;
}

bool TOChatMessageManager::isKnownGroup(const QString& groupId)
{
    return incomingGroup(groupId).stored;
}

namespace {

// Acknowledgements of received messages whose storing waits for later work, by their number:
// the socket layer's block, once handed over, and the outcome, once the work has ended.
struct WaitingAcknowledgement {
    std::function<void(bool stored)> settled;
    bool handedOver = false;
    std::optional<bool> outcome;
};

quint64 g_deferredAcknowledgements = 0;

QHash<quint64, WaitingAcknowledgement>& waitingAcknowledgements()
{
    static QHash<quint64, WaitingAcknowledgement> waiting;
    return waiting;
}

}  // namespace

quint64 TOChatMessageManager::deferAcknowledgement()
{
    return ++g_deferredAcknowledgements;
}

quint64 TOChatMessageManager::deferredAcknowledgements()
{
    return g_deferredAcknowledgements;
}

void TOChatMessageManager::acknowledgeWhenStored(quint64 number, std::function<void(bool stored)> settled)
{
    auto& waiting = waitingAcknowledgements();
    WaitingAcknowledgement& entry = waiting[number];
    if (entry.outcome) {
        const bool stored = *entry.outcome;
        waiting.remove(number);
        if (settled)
            settled(stored);
        return;
    }
    entry.settled = std::move(settled);
    entry.handedOver = true;
}

void TOChatMessageManager::settleAcknowledgement(quint64 number, bool stored)
{
    auto& waiting = waitingAcknowledgements();
    const auto it = waiting.find(number);
    if (it == waiting.end() || !it->handedOver) {
        // The socket layer hands its block over later in the same turn: the outcome waits for it.
        waiting[number].outcome = stored;
        return;
    }
    const std::function<void(bool)> settled = std::move(it->settled);
    waiting.erase(it);
    if (settled)
        settled(stored);
}

bool TOChatMessageManager::storeNewMessage(const QVariantMap& message, bool& alert)
{
    alert = false;
    const QString kind = text(message, QStringLiteral("fromType"));
    const QString peer = text(message, kind == QLatin1String("1") ? QStringLiteral("fromId") : QStringLiteral("destId"));
    if (kind != QLatin1String("1") && kind != QLatin1String("2"))
        return false;
    // The newest stored message of the conversation, before this one is stored.
    auto store = TOSQDBMessageDataModel::sharedInstance();
    const QString sessionId = kind + QStringLiteral("00000") + peer;
    const QString newestText = incomingNewestSendTime(*store, sessionId);
    const qint64 gap = Values::integerValue(text(message, QStringLiteral("sendTime"))) - Values::integerValue(newestText);
    if (kind == QLatin1String("1")) {
        const IncomingPeer contact = incomingContact(peer);
        if (!contact.stored || contact.isBlack != 0)
            return false;
        alert = gap > 5000 && contact.receiveTip == 1;
    } else {
        const IncomingPeer group = incomingGroup(peer);
        if (!group.stored)
            return false;
        alert = group.receiveTip == 1 && gap > 5000;
    }
    // One row and one announcement a message, however often it is delivered. The store keeps no
    // message without an id: nothing to announce either.
    const QString msgId = Values::string(message.value(QStringLiteral("msgId")));
    if (msgId.isEmpty() || store->isExistWithMsgId(msgId))
        return false;
    const quint64 writesBefore = store->writeCount();
    // The message and its conversation row's count, both or neither: a count written apart
    // could be lost for good, or counted twice. The row as this slice last wrote it is not read again.
    IncomingMemo& memo = incomingMemo();
    std::shared_ptr<TOMessageListModel> row = memo.depth > 0 && writesBefore == memo.messagesWrites
        ? memo.sessionRows.value(sessionId) : nullptr;
    const bool stored = store->writeTogether(
        [&] { return store->insertNewMessageWithDic(message) && TOMessageListModel::countReceivedMessage(message, &row); });
    if (!stored) {
        // Not stored: neither announced nor acknowledged; it is handled again.
        ++memo.failures;
        memo.newest.clear();
        memo.sessionRows.clear();
        return false;
    }
    incomingStored(*store, sessionId, newestText, writesBefore, message.value(QStringLiteral("sendTime")), row);
    return true;
}

quint64 TOChatMessageManager::storeFailures()
{
    return incomingMemo().failures;
}

TOChatMessageManager::IncomingSlice::IncomingSlice()
{
    if (incomingMemo().depth++ == 0)
        incomingMemo().clear();
}

TOChatMessageManager::IncomingSlice::~IncomingSlice()
{
    if (--incomingMemo().depth == 0)
        incomingMemo().clear();
}

void TOChatMessageManager::announce(const QVariantMap& message, bool alert)
{
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"), message);
    if (alert && isOn(TOAccountModel::myself().notificationNew) && alertIsDue()) {
        SystemSound::AudioServicesPlaySystemSound(SystemSound::kNewMessage);
        SystemSound::AudioServicesPlaySystemSound(SystemSound::kVibrate);
    }
}

bool TOChatMessageManager::alertIsDue()
{
    // A backlog delivered at once holds messages days apart: each would pass the gap of its own
    // conversation. Messages that arrive within kAlertQuietMs of the last alert stay silent.
    static int home = -1;
    static qint64 lastAlertMs = 0;
    const qint64 now = ClockTimer::nowMs();
    if (home == Sandbox::generation() && now - lastAlertMs < kAlertQuietMs)
        return false;
    home = Sandbox::generation();
    lastAlertMs = now;
    return true;
}

void TOChatMessageManager::receiveReadMeaaageWith(const QVariantMap& message)
{
    if (Values::integer(message.value(QStringLiteral("messageType"))) != 33)
        return;
    const QString id = MessageContent::receiptMessageId(Values::string(message.value(QStringLiteral("content"))));
    // Only a receipt from the peer of the named message may mark it: one of our own
    // messages of the one-to-one conversation with the receipt's sender.
    if (isOwnMessageReadBy(id, message))
        TOSQDBMessageDataModel::sharedInstance()->updataStatusToChatDataBaseUserStatus(id, QStringLiteral("2"));
    NotificationCenter::defaultCenter().post(QStringLiteral("MessageRead"), message);
}

bool TOChatMessageManager::isOwnMessageReadBy(const QString& msgId, const QVariantMap& receipt)
{
    const QString reader = Values::string(receipt.value(QStringLiteral("fromId"))).trimmed();
    if (msgId.isEmpty() || reader.isEmpty() || Values::integer(receipt.value(QStringLiteral("fromType"))) == 2)
        return false;
    const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(msgId);
    if (stored.isEmpty() || !stored.first())
        return false;
    const TOMessageModel& m = *stored.first();
    return m.fromId.trimmed() == StringExtension::acquireUserId() && m.destId.trimmed() == reader
           && m.sessionId == QStringLiteral("100000") + reader;
}

void TOChatMessageManager::receiveReCallMeaaageWith(const QVariantMap& message)
{
    if (Values::integer(message.value(QStringLiteral("messageType"))) != 32)
        return;
    // A recall delivered again (its acknowledgement lost) is stored already: its observers took
    // it once, and a second look would take one more off its conversation's unread count.
    if (isRecallStored(message))
        return;
    NotificationCenter::defaultCenter().post(QStringLiteral("MessageReCall"), message);
}

namespace {

// Whether a stored message was sent by the recall's sender in the recall's conversation.
bool fromSenderOf(const TOMessageModel& stored, const QVariantMap& recall)
{
    const QString sender = Values::describe(recall.value(QStringLiteral("fromId")));
    return !sender.isEmpty() && stored.sessionId == TOSQDBMessageDataModel::sessionIdForMessage(recall)
           && !stored.fromId.isEmpty() && Values::integerValue(stored.fromId) == Values::integerValue(sender)
           && stored.fromId.trimmed() == sender.trimmed();
}

// Whether a stored message is this recall, stored by an earlier look at it.
bool isStoredRecall(const TOMessageModel& stored, const QVariantMap& recall)
{
    return Values::integerValue(stored.messageType) == 32 && fromSenderOf(stored, recall);
}

}  // namespace

bool TOChatMessageManager::isRecallStored(const QVariantMap& recall)
{
    const QString recallId = Values::string(recall.value(QStringLiteral("msgId")));
    if (recallId.isEmpty())
        return false;
    const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(recallId);
    return !stored.isEmpty() && stored.first() && isStoredRecall(*stored.first(), recall);
}

QString TOChatMessageManager::recalledMessageIdWith(const QVariantMap& recall)
{
    if (Values::integer(recall.value(QStringLiteral("messageType"))) != 32)
        return {};
    const QString id = MessageContent::recalledMessageId(Values::string(recall.value(QStringLiteral("content"))));
    if (id.isEmpty() || Values::describe(recall.value(QStringLiteral("fromId"))).isEmpty())
        return {};
    auto store = TOSQDBMessageDataModel::sharedInstance();
    const auto recalled = store->queryDataFromDataBaseWithmsgId(id);
    if (!recalled.isEmpty())
        return recalled.first() && fromSenderOf(*recalled.first(), recall) ? id : QString();
    const QString recallId = Values::string(recall.value(QStringLiteral("msgId")));
    if (recallId.isEmpty())
        return {};
    const auto applied = store->queryDataFromDataBaseWithmsgId(recallId);
    if (!applied.isEmpty() && applied.first() && isStoredRecall(*applied.first(), recall))
        return id;
    return {};
}

void TOChatMessageManager::applyRecall(const QVariantMap& recall)
{
    if (Values::integer(recall.value(QStringLiteral("messageType"))) != 32)
        return;
    auto store = TOSQDBMessageDataModel::sharedInstance();
    const QString recalled = recalledMessageIdWith(recall);
    if (!recalled.isEmpty())
        store->deleteDataFromDataBaseWithmsgId(recalled);
    // The notice takes its place in the history, also when it named nothing of its sender's. Its
    // own id held by another stored message is not overwritten.
    const QString recallId = Values::string(recall.value(QStringLiteral("msgId")));
    const auto held = recallId.isEmpty() ? QList<std::shared_ptr<TOMessageModel>>()
                                         : store->queryDataFromDataBaseWithmsgId(recallId);
    if (!held.isEmpty() && !(held.first() && isStoredRecall(*held.first(), recall)))
        return;
    store->upDataToDataBaseWithDic(recall);
}

void TOChatMessageManager::receiveAddFriendApplyWith(const QVariantMap& message)
{
    // A notice comes again when its acknowledgement was lost (the app closed before it went, a
    // server that delivers again after a reconnect): it is counted and recorded once a msgId.
    const QString msgId = Values::string(message.value(QStringLiteral("msgId")));
    if (!msgId.isEmpty()) {
        auto store = TOSQDBMessageDataModel::sharedInstance();
        if (store->isNoticeReceivedWithMsgId(msgId))
            return;
        if (!store->markNoticeReceivedWithMsgId(msgId)) {
            // Not stored: not acknowledged either; it is handled again once the store takes it.
            ++incomingMemo().failures;
            return;
        }
    }
    (void)TOMessageListModel::initWithNewMessage(message);
    TONewFriendListModel::saveNewAddFriendMessage(message);
}

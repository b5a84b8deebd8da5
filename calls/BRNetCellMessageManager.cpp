#include "calls/BRNetCellMessageManager.h"

#include "calls/BRMediaNotification.h"
#include "contacts/TOContactsModel.h"
#include "messaging/BRChatStatusModel.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageListModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "storage/BRDBManager.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <optional>

namespace {

bool readTime(const QVariant& value, qint64* time)
{
    if (!value.isValid() || value.isNull())
        return false;
    bool ok = false;
    *time = Values::string(value).trimmed().toLongLong(&ok);
    return ok && *time > 0;
}

void sendCall(qint64 type, const QString& content, const QString& peer)
{
    TOChatMessageManager manager;
    (void)manager.creatMessageMdodelWithmessageTypeContentUserid(type, content, peer);
}

bool isBlacklisted(const QString& peer)
{
    auto& contacts = TOSQDBContactsDataModel::sharedInstance();
    if (!contacts.isFriendWithContactId(peer))
        return false;
    const auto rows = contacts.queryDataFromDataBaseWithContactId(peer);
    return !rows.isEmpty() && Values::integer(rows.first()->isBlack) != 0;
}

}  // namespace

std::optional<qint64> BRNetCellMessageManager::ageOf(const QVariantMap& message)
{
    qint64 sent = 0;
    qint64 received = 0;
    if (!readTime(message.value(QStringLiteral("sendTime")), &sent) || !readTime(message.value(QStringLiteral("receiveTime")), &received))
        return std::nullopt;
    return received - sent;
}

void BRNetCellMessageManager::receiveNetCallMessage(const QVariantMap& message)
{
    const QString content = Values::string(message.value(QStringLiteral("content")));
    if (content == QLatin1String("0") || content == QLatin1String("1") || content == QLatin1String("3")) {
        (void)TOMessageListModel::initWithNewMessage(message);
        saveNewMessage(message);
    }
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));

    const qint64 type = Values::integer(message.value(QStringLiteral("messageType")));
    const QString peer = Values::string(message.value(QStringLiteral("fromId")));
    if (peer.isEmpty())
        return;
    // Someone the user blacklisted neither rings nor gets an answer, busy or otherwise.
    if ((type == 42 || type == 44) && isBlacklisted(peer))
        return;
    const QString busy = Values::string(UserDefaults::standard().objectForKey(QStringLiteral("NSUSERDEFILE_ISBUSY")));
    if (!busy.isEmpty() && busy != peer) {
        if (type == 42)
            sendCall(43, QStringLiteral("3"), peer);
        else if (type == 44)
            sendCall(45, QStringLiteral("3"), peer);
        return;
    }
    if (type == 43 || type == 45) {
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_VIDEO_MESSAGE"), message);
        return;
    }
    if (type != 42 && type != 44)
        return;

    // An unknown age counts as too old; a negative one (the sender's clock is ahead) as fresh.
    const std::optional<qint64> known = ageOf(message);
    if (!known || *known > kMaxAgeMs)
        return;
    const qint64 age = *known;
    const bool voice = type == 42;
    if (content == QLatin1String("1")) {
        if (age <= kFreshMs) {
            voice ? startVoiceCallWithFromId(peer) : startVideoCallWithFromId(peer);
        } else {
            TOChatMessageManager manager;
            (void)manager.creatMessageMdodelWithmessageTypeContentUseridMsgId(
                type, QStringLiteral("12"), peer, Values::string(message.value(QStringLiteral("msgId"))));
        }
    } else if (content == QLatin1String("0") || content == QLatin1String("10")) {
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_VIDEO_MESSAGE"), message);
    } else if (content == QLatin1String("11")) {
        voice ? startVoiceCallWithFromId(peer) : startVideoCallWithFromId(peer);
    } else if (content == QLatin1String("12")) {
        const QString requestId = Values::string(message.value(QStringLiteral("requestId")));
        const auto rows = BRDBManager::shareIntance().selectFromDBModelClassName(QStringLiteral("br_") + peer,
                                                                                 QStringLiteral("BRChatStatusModel"));
        if (rows.isEmpty()) {
            sendCall(type, QStringLiteral("10"), peer);
            return;
        }
        for (const auto& row : rows) {
            const auto* status = dynamic_cast<const BRChatStatusModel*>(row.get());
            const bool ringing = status && !requestId.isEmpty() && status->msgId == requestId;
            sendCall(type, ringing ? QStringLiteral("11") : QStringLiteral("10"), peer);
        }
    }
}

void BRNetCellMessageManager::startVoiceCallWithFromId(const QString& fromId)
{
    BRMediaNotification::sharedInstance().startChatType(1, 1, fromId);
}

void BRNetCellMessageManager::startVideoCallWithFromId(const QString& fromId)
{
    BRMediaNotification::sharedInstance().startChatType(0, 1, fromId);
}

void BRNetCellMessageManager::saveNewMessage(const QVariantMap& message)
{
    if (Values::string(message.value(QStringLiteral("fromType"))) != QLatin1String("1"))
        return;
    const QString peer = Values::string(message.value(QStringLiteral("fromId")));
    auto& contacts = TOSQDBContactsDataModel::sharedInstance();
    if (peer.isEmpty() || !contacts.isFriendWithContactId(peer))
        return;
    const auto rows = contacts.queryDataFromDataBaseWithContactId(peer);
    if (rows.isEmpty() || Values::integer(rows.first()->isBlack) != 0)
        return;
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithDic(message);
}

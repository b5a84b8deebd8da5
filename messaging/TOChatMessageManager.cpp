#include "messaging/TOChatMessageManager.h"

#include "app/StringExtension.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TONewFriendListModel.h"
#include "groups/TOGroupModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

namespace {

QString text(const QVariantMap& message, const QString& key)
{
    return Values::describe(message.value(key));
}

}  // namespace

void TOChatMessageManager::receiveNewMessageWith(const QVariantMap& received)
{
    QVariantMap message = received;
    const qint64 type = Values::integer(message.value(QStringLiteral("messageType")));
    // A refunded group red packet names the group in "fromId".
    if (type == 22 && Values::integer(Values::describe(message.value(QStringLiteral("fromType")))) == 2) {
        const QString fromId = text(message, QStringLiteral("fromId"));
        message.insert(QStringLiteral("fromId"), text(message, QStringLiteral("destId")));
        message.insert(QStringLiteral("destId"), fromId);
    }
    if (type == 8 || type == 9) {
        message.insert(QStringLiteral("fromType"), QStringLiteral("2"));
        if (type == 9) {
            // Only the group's creator sees that a member left.
            const auto groups = TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(
                text(message, QStringLiteral("destId")));
            if (groups.isEmpty() || !groups.first() || groups.first()->createrId != StringExtension::acquireUserId())
                return;
        }
    }
    saveNewMessage(message);
}

void TOChatMessageManager::saveNewMessage(const QVariantMap& message)
{
    const QString kind = text(message, QStringLiteral("fromType"));
    if (kind == QLatin1String("1")) {
        const QString peer = text(message, QStringLiteral("fromId"));
        auto& contacts = TOSQDBContactsDataModel::sharedInstance();
        if (!contacts.isFriendWithContactId(peer))
            return;
        const auto rows = contacts.queryDataFromDataBaseWithContactId(peer);
        if (rows.isEmpty() || !rows.first() || Values::integerValue(rows.first()->isBlack) != 0)
            return;
    } else if (kind == QLatin1String("2")) {
        if (TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(text(message, QStringLiteral("destId"))).isEmpty())
            return;
    } else {
        return;
    }
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithDic(message);
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"), message);
}

void TOChatMessageManager::receiveReadMeaaageWith(const QVariantMap& message)
{
    if (Values::integer(message.value(QStringLiteral("messageType"))) != 33)
        return;
    QString id;
    const QVariant content = Values::fromJson(Values::string(message.value(QStringLiteral("content"))).toUtf8());
    if (Values::isList(content) && !content.toList().isEmpty()) {
        const QVariant first = content.toList().first();
        if (Values::isMap(first))
            id = Values::string(first.toMap().value(QStringLiteral("id")));
    }
    TOSQDBMessageDataModel::sharedInstance()->updataStatusToChatDataBaseUserStatus(id, QStringLiteral("2"));
    NotificationCenter::defaultCenter().post(QStringLiteral("MessageRead"), message);
}

void TOChatMessageManager::receiveReCallMeaaageWith(const QVariantMap& message)
{
    if (Values::integer(message.value(QStringLiteral("messageType"))) != 32)
        return;
    NotificationCenter::defaultCenter().post(QStringLiteral("MessageReCall"), message);
}

void TOChatMessageManager::receiveAddFriendApplyWith(const QVariantMap& message)
{
    TONewFriendListModel::saveNewAddFriendMessage(message);
}

/*
 * Builds the rows of the conversation list, keeps them current as messages arrive, and puts them
 * in display order. A received message goes to countReceivedMessage, which derives the row id with
 * listKeyForMessage, looks the stored row up, and either writes a changed copy back or has
 * initWithNewMessage make the first row. Both derive the id as kind, "00000", peer, and must keep
 * doing so alike, or a message would miss its own row. The ordering functions work on rows in
 * memory and read the "syncTime" setting and the signed-in user id on each call.
 */
#include "messaging/TOMessageListModel.h"

#include "app/StringExtension.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "storage/KeyedFields.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "storage/TOSQDBTopListDataModel.h"
#include "contacts/TOContactsModel.h"
#include "groups/TOGroupModel.h"

#include <algorithm>

std::shared_ptr<TOMessageListModel> TOMessageListModel::initWithSQResultSet(const QVariantMap& row)
{
    auto model = std::make_shared<TOMessageListModel>();
    model->fromType = KeyedFields::text(row, "fromType");
    model->destId = KeyedFields::text(row, "destId");
    model->topFlag = KeyedFields::text(row, "topFlag");
    model->disturbFlag = Values::describe(row.value(QStringLiteral("disturbFlag")));
    model->headImg = KeyedFields::text(row, "headImg");
    model->lastMsg = KeyedFields::text(row, "lastMsg");
    model->lastTime = KeyedFields::text(row, "lastTime");
    model->name = KeyedFields::text(row, "name");
    model->unReadMessageNum = KeyedFields::text(row, "unReadMessageNum");
    model->messageType = QVariant::fromValue<qint64>(Values::integerValue(KeyedFields::text(row, "messageType")));
    model->status = KeyedFields::text(row, "status");
    model->version = QVariant::fromValue<qint64>(Values::integerValue(KeyedFields::text(row, "version")));
    model->sessionId = KeyedFields::text(row, "sessionId");
    model->hidden = KeyedFields::text(row, "hidden");
    model->fromId = KeyedFields::text(row, "fromId");
    return model;
}

// The row is returned in each case, but the early returns for an unknown peer come before
// unReadMessageNum is set and before the store is written. An empty unReadMessageNum is therefore
// how countReceivedMessage learns that nothing was stored.
std::shared_ptr<TOMessageListModel> TOMessageListModel::initWithNewMessage(const QVariantMap& message)
{
    auto row = std::make_shared<TOMessageListModel>();
    row->fromType = Values::describe(message.value(QStringLiteral("fromType")));
    const qint64 kind = Values::integerValue(row->fromType);
    // In a one-to-one message the peer is the sender, in other kinds the destination. With
    // fromType "1" and fromId 42, destId is "42" and sessionId "10000042".
    row->destId = Values::describe(message.value(kind == 1 ? QStringLiteral("fromId") : QStringLiteral("destId")));
    row->sessionId = row->fromType + QStringLiteral("00000") + row->destId;
    const qint64 type = Values::integer(message.value(QStringLiteral("messageType")));
    row->messageType = QVariant::fromValue<qint64>(type);
    row->lastMsg = Values::string(message.value(QStringLiteral("content")));
    row->lastTime = Values::string(message.value(QStringLiteral("sendTime")));
    row->topFlag = QStringLiteral("0");
    row->topFlag = TOSQDBTopListDataModel::sharedInstance().queryTopFlagWithDestId(row->destId, row->fromType);

    auto store = TOSQDBMessageDataModel::sharedInstance();
    if (kind == 1) {
        auto& contacts = TOSQDBContactsDataModel::sharedInstance();
        if (!contacts.isFriendWithContactId(row->destId))
            return row;
        const auto friends = contacts.queryDataFromDataBaseWithContactId(row->destId);
        if (friends.isEmpty() || !friends.first())
            return row;
        const auto& contact = *friends.first();
        // The name the user gave the contact wins over the contact's own nickname.
        row->name = contact.markName.isEmpty() ? contact.nickName : contact.markName;
        row->headImg = contact.headUrl;
        row->unReadMessageNum = QStringLiteral("1");
        // "1" means the conversation may alert and "0" that it is muted, which is how
        // countReceivedMessage reads the flag.
        row->disturbFlag = contacts.queryContactReceiveTipWithUid(row->destId) ? QStringLiteral("1") : QStringLiteral("0");
        store->upDataToSessionListWithSessionModel(*row);
    } else if (kind == 2) {
        auto& groups = TOSQDBGroupDataModel::sharedInstance();
        const auto found = groups.queryDataFromDataBaseWithGroupId(row->destId);
        if (found.isEmpty() || !found.first())
            return row;
        row->name = found.first()->name;
        row->headImg = found.first()->headUrl;
        row->unReadMessageNum = QStringLiteral("1");
        row->disturbFlag = groups.queryGroupReceiveTipWithGroupId(row->destId) ? QStringLiteral("1") : QStringLiteral("0");
        store->upDataToSessionListWithSessionModel(*row);
    } else {
        // Notices are grouped by message type instead of by peer, so this replaces the id set
        // above: fromType "3" with type 10 gives "30000010", and each further notice of that type
        // lands in the same row.
        row->sessionId = row->fromType + QStringLiteral("00000") + QString::number(type);
        const auto existing = store->querySessionListWithmsgId(row->sessionId);
        // Unlike the friend and group branches, which start at "1", this one continues the stored
        // count: "4" becomes "5".
        if (!existing.isEmpty() && existing.first())
            row->unReadMessageNum = QString::number(Values::integerValue(existing.first()->unReadMessageNum) + 1);
        else
            row->unReadMessageNum = QStringLiteral("1");
        // The content has to be parsed here, before lastMsg is overwritten with the display text
        // below. Content that is not a JSON object leaves name empty.
        const QVariant content = Values::fromJson(row->lastMsg.toUtf8());
        const QString name = Values::isMap(content) ? Values::string(content.toMap().value(QStringLiteral("name"))) : QString();
        bool store_it = true;
        if (type == 10) {
            row->lastMsg = QStringLiteral("%1邀请你加入%2群").arg(name, name);
            row->name = QStringLiteral("群通知");
        } else if (type == 11) {
            row->lastMsg = QStringLiteral("请求加为好友");
            row->name = QStringLiteral("好友通知");
        } else if (type == 13) {
            row->lastMsg = QStringLiteral("请求加群");
            row->name = QStringLiteral("群通知");
        } else {
            store_it = false;
        }
        if (store_it)
            store->upDataToSessionListWithSessionModel(*row);
        // Posted for other notice types too, although they wrote no row.
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"), QVariant());
    }
    return row;
}

// Notice kinds get no key because their row id depends on the message type, not on a peer.
QString TOMessageListModel::listKeyForMessage(const QVariantMap& m)
{
    const QString fromType = Values::describe(m.value(QStringLiteral("fromType")));
    const qint64 kind = Values::integerValue(fromType);
    if (kind != 1 && kind != 2)
        return {};
    const QString peer = Values::describe(m.value(kind == 1 ? QStringLiteral("fromId") : QStringLiteral("destId")));
    return fromType + QStringLiteral("00000") + peer;
}

// True covers both a written count and a message that needs none; false means the row could not be
// written or was not found after being made.
bool TOMessageListModel::countReceivedMessage(const QVariantMap& m, std::shared_ptr<TOMessageListModel>* known)
{
    std::shared_ptr<TOMessageListModel> ignored;
    // current is an alias of the caller's pointer, or of a throwaway one, so each assignment to it
    // below is seen by the caller at once.
    std::shared_ptr<TOMessageListModel>& current = known ? *known : ignored;
    const QString me = StringExtension::acquireUserId();
    // The user's own one-to-one message would otherwise be keyed under the user's own id, since
    // the sender is taken as the peer. With nobody signed in the comparison is skipped.
    if (!me.isEmpty() && Values::integer(m.value(QStringLiteral("fromId"))) == Values::integerValue(me))
        return true;
    const QString key = listKeyForMessage(m);
    if (key.isEmpty())
        return true;
    auto store = TOSQDBMessageDataModel::sharedInstance();
    // A row passed in is not read again, and the new count builds on it, so it has to match what
    // is stored.
    if (!current) {
        const auto rows = store->querySessionListWithmsgId(key);
        current = rows.isEmpty() ? nullptr : rows.first();
    }
    if (!current) {
        // Stored (and counted 1) only when the peer is known, as the list does it.
        const auto made = initWithNewMessage(m);
        if (!made || made->unReadMessageNum != QLatin1String("1"))
            return true;
        // Read back so that the caller holds the row as stored; finding none means the write did
        // not take.
        const auto stored = store->querySessionListWithmsgId(made->sessionId);
        current = stored.isEmpty() ? nullptr : stored.first();
        return current != nullptr;
    }
    // Work on a copy: others may share the current object, and it must not show a count that was
    // never written.
    auto row = std::make_shared<TOMessageListModel>(*current);
    // A message that comes late (a voice message after its download) and is older than the row's
    // newest keeps the row's preview and time; it still counts as unread.
    bool timeOk = false;
    bool rowTimeOk = false;
    const qint64 sent = Values::describe(m.value(QStringLiteral("sendTime"))).toLongLong(&timeOk);
    const qint64 newest = row->lastTime.toLongLong(&rowTimeOk);
    // Only a message known to be older is held back. Against a row time of 2000, one sent at 1500
    // keeps the preview, while one sent at 2000, or with an unreadable time, replaces it.
    if (!(timeOk && rowTimeOk && sent < newest)) {
        row->lastMsg = Values::describe(m.value(QStringLiteral("content")));
        row->lastTime = Values::describe(m.value(QStringLiteral("sendTime")));
        row->messageType = m.value(QStringLiteral("messageType"));
    }
    // A stored "4" becomes "5"; a muted row gets the fixed number whatever it held before.
    const qint64 n = Values::integerValue(row->disturbFlag) == 0 ? 10086 : Values::integerValue(row->unReadMessageNum) + 1;
    row->unReadMessageNum = QString::number(n);
    row->version = m.value(QStringLiteral("version"));
    // Cleared before the write, so that after a refusal the caller holds no row and the next call
    // reads it from the store again.
    current = nullptr;
    if (!store->updateSessionRowWithSessionId(key, row->unReadMessageNum, row->lastMsg, row->lastTime, row->messageType,
                                              row->version, row->fromId))
        return false;
    current = row;
    return true;
}

void TOMessageListModel::upDataSessionListWithMessage(const TOMessageModel& message)
{
    TOSQDBMessageDataModel::sharedInstance()->queryNumberFromeDataBaseWithdestId(
        message.sessionId, QStringLiteral("0"), message.content, message.sendTime,
        QVariant::fromValue<qint64>(Values::integerValue(message.messageType)), message.version, message.fromId);
}

bool TOMessageListModel::lastTimeIsPhoneTime(const QString& me) const
{
    // With nobody signed in each row counts as phone time, so the ordering functions shift none.
    return me.isEmpty() || me == fromId;
}

// Finds the place by binary search, so rows must already be in the list order; in an unordered
// list the position would be arbitrary. An entry already present for the same conversation is not
// removed.
void TOMessageListModel::insertInListOrder(QList<std::shared_ptr<TOMessageListModel>>& rows,
                                           const std::shared_ptr<TOMessageListModel>& row)
{
    const qint64 serverAhead = UserDefaults::standard().integerForKey(QStringLiteral("syncTime"));
    const QString me = StringExtension::acquireUserId();
    auto pinned = [](const std::shared_ptr<TOMessageListModel>& r) { return r && Values::integerValue(r->topFlag) == 1; };
    auto time = [&](const std::shared_ptr<TOMessageListModel>& r) {
        if (!r)
            return qint64(0);
        const qint64 t = Values::integerValue(r->lastTime);
        // With an offset of 3000, another person's message at 10000 counts as 7000 and sorts below
        // the user's own at 8000.
        return r->lastTimeIsPhoneTime(me) ? t : t - serverAhead;
    };
    const bool rowPinned = pinned(row);
    const qint64 rowTime = time(row);
    const auto at = std::partition_point(rows.begin(), rows.end(), [&](const std::shared_ptr<TOMessageListModel>& r) {
        const bool p = pinned(r);
        // True for rows that stay ahead of the new one. If the pinned states differ, the pinned
        // row goes first whatever the times; otherwise the strict comparison stops at equal times,
        // so 7000 put into 9000, 7000, 5000 lands at index 1.
        return p != rowPinned ? p : time(r) > rowTime;
    });
    rows.insert(at, row);
}

// Looks at times only, not at topFlag, so pinned and other rows have to be sorted as separate
// lists to stay apart.
void TOMessageListModel::sortNewestFirst(QList<std::shared_ptr<TOMessageListModel>>& rows)
{
    const qint64 serverAhead = UserDefaults::standard().integerForKey(QStringLiteral("syncTime"));
    // Without an offset the adjusted times equal the stored ones, so the order the rows came in is
    // kept as it is.
    if (serverAhead == 0)
        return;
    const QString me = StringExtension::acquireUserId();
    QList<std::pair<qint64, std::shared_ptr<TOMessageListModel>>> keyed;
    keyed.reserve(rows.size());
    for (const auto& row : rows) {
        const qint64 time = row ? Values::integerValue(row->lastTime) : 0;
        // The key is worked out once per row rather than in every comparison. A null row gets 0
        // and no offset.
        keyed.append({row && !row->lastTimeIsPhoneTime(me) ? time - serverAhead : time, row});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // keyed holds its own shared pointers, so overwriting rows in place loses no row.
    for (qsizetype i = 0; i < keyed.size(); ++i)
        rows[i] = keyed[i].second;
}

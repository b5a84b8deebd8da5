#include "storage/TOSQDBGroupDataModel.h"

#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "groups/TOGroupModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RateLimitedLog.h"
#include "platform/foundation/Values.h"
#include "storage/HanziInitialLetter.h"
#include "storage/KeyedFields.h"
#include "storage/SQLiteConnection.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <algorithm>

using namespace StoreSupport;

namespace {

const QStringList kGroupColumns = {QStringLiteral("createTime"), QStringLiteral("createrId"),
                                   QStringLiteral("descriptions"), QStringLiteral("detail"),
                                   QStringLiteral("headUrl"), QStringLiteral("id"), QStringLiteral("name"),
                                   QStringLiteral("status"), QStringLiteral("type"), QStringLiteral("receiveTip"),
                                   QStringLiteral("hifiVoice")};

const QStringList kMemberColumns = {QStringLiteral("city"), QStringLiteral("headUrl"), QStringLiteral("id"),
                                    QStringLiteral("name"), QStringLiteral("province"), QStringLiteral("sign"),
                                    QStringLiteral("sex"), QStringLiteral("district"), QStringLiteral("groupId"),
                                    QStringLiteral("markName")};

const QString kInsertGroup = QStringLiteral(
    "INSERT INTO GroupData (createTime,createrId,descriptions,detail,headUrl,id,name,status,type,receiveTip,"
    "hifiVoice) VALUES(?,?,?,?,?,?,?,?,?,?,?)");

const QString kInsertMember = QStringLiteral(
    "INSERT INTO '%1' (id,city,headUrl,name,province,sign,sex,district,groupId,markName) "
    "VALUES(?,?,?,?,?,?,?,?,?,?)");

const QString kUpdateMember = QStringLiteral(
    "update '%1' set city = ?,headUrl = ?,name = ?,province = ?,sign = ?,sex = ?,district = ?,markName = ? "
    "where  id = ?");

// Columns dictionary updates may write; their keys are the column names.
const QList<KeyedFields::ColumnKey> kGroupUpdate = KeyedFields::sameNames(kGroupColumns, {QStringLiteral("id")});
const QList<KeyedFields::ColumnKey> kMemberUpdate = KeyedFields::sameNames(
    {QStringLiteral("city"), QStringLiteral("headUrl"), QStringLiteral("name"), QStringLiteral("province"),
     QStringLiteral("sign"), QStringLiteral("sex"), QStringLiteral("district"), QStringLiteral("markName")});

// Member tables keep a missing value as the text "(null)", which their reader turns back.
QString nullText(const QString& value)
{
    return value.isNull() ? QStringLiteral("(null)") : value;
}

QVariantList memberInsertValues(const TOContactsModel& m, const QString& groupId)
{
    return {nullText(m.contactId), nullText(m.city), nullText(m.headUrl), nullText(m.nickName),
            nullText(m.province), nullText(m.sign), nullText(m.sex), nullText(m.district), nullText(groupId),
            nullText(m.markName)};
}

QVariantList memberUpdateValues(const TOContactsModel& m)
{
    return {nullText(m.city), nullText(m.headUrl), nullText(m.nickName), nullText(m.province), nullText(m.sign),
            nullText(m.sex), nullText(m.district), nullText(m.markName), nullText(m.contactId)};
}

QString createMemberTable(const QString& table)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS '%1' (id TEXT PRIMARY KEY,city TEXT, headUrl TEXT, name TEXT, "
                          "province TEXT, sign TEXT, sex TEXT, district TEXT,groupId TEXT,markName TEXT)")
        .arg(table);
}

QList<SQLiteStore::Column> memberMigration(const QString& table)
{
    return SQLiteStore::textColumns(QLatin1Char('\'') + table + QLatin1Char('\''), kMemberColumns,
                                    {QStringLiteral("id")});
}

QVariantList groupValues(const TOGroupModel& g)
{
    return {g.createTime, g.createrId, g.descriptions, g.detail, g.headUrl, g.name, g.status, g.type,
            g.receiveTip, g.hifiVoice};
}

TOSQDBGroupDataModel::Groups groups(const QList<QVariantMap>& rows)
{
    TOSQDBGroupDataModel::Groups list;
    for (const QVariantMap& row : rows)
        list.append(TOGroupModel::initWithSQResultSet(row));
    return list;
}

TOSQDBGroupDataModel::Members members(const QList<QVariantMap>& rows)
{
    TOSQDBGroupDataModel::Members list;
    for (const QVariantMap& row : rows)
        list.append(TOContactsModel::initWithSQResultSetGroupMember(row));
    return list;
}

void post(const char* name)
{
    NotificationCenter::defaultCenter().post(QLatin1String(name));
}

}  // namespace

TOSQDBGroupDataModel::TOSQDBGroupDataModel()
    : SQLiteStore(documentsPath() + QStringLiteral("/GroupData.db"))
    , m_groupDatadbPath(databasePath())
{
}

TOSQDBGroupDataModel& TOSQDBGroupDataModel::sharedInstance()
{
    return sharedStore<TOSQDBGroupDataModel>();
}

QString TOSQDBGroupDataModel::memberTableName(const QString& groupId)
{
    if (!isDigits(groupId)) {
        qWarning().noquote() << "storage: refusing group id" << groupId << "as part of a table name";
        return {};
    }
    return QStringLiteral("GroupMemberData_") + groupId;
}

void TOSQDBGroupDataModel::initDataBase()
{
    newConnection();
    SQLiteConnection& db = connection();
    if (!db.open())
        return;
    db.setShouldCacheStatements(true);
    const QList<Column> columns = textColumns(QStringLiteral("GroupData"), kGroupColumns, {QStringLiteral("id")});
    setUpTable(QStringLiteral("GroupData"),
               QStringLiteral("CREATE TABLE IF NOT EXISTS GroupData (id TEXT PRIMARY KEY,createTime TEXT, createrId "
                              "TEXT, descriptions TEXT, detail TEXT, headUrl TEXT, name TEXT, status TEXT, type "
                              "TEXT,receiveTip TEXT,hifiVoice TEXT)"),
               columns);
    db.close();
}

// ---- Group rows ----

void TOSQDBGroupDataModel::upDataToDataBaseWithGroupModel(TOGroupModel& group)
{
    if (group.groupId.isEmpty()) {
        qWarning() << "storage: group without id not stored";
        return;
    }
    if (!queryDataFromDataBaseWithGroupId(group.groupId).isEmpty()) {
        updateDataWithGroupModel(group);
        return;
    }
    group.receiveTip = QStringLiteral("1");
    if (update(kInsertGroup, {group.createTime, group.createrId, group.descriptions, group.detail, group.headUrl,
                              group.groupId, group.name, group.status, group.type, group.receiveTip,
                              group.hifiVoice}))
        noteStored(group.groupId);
}

void TOSQDBGroupDataModel::updateDataWithGroupModel(const TOGroupModel& group)
{
    QVariantList values = groupValues(group);
    values.append(group.groupId);
    update(QStringLiteral("update GroupData set createTime = ?,createrId = ?,descriptions = ?,detail = ?,"
                          "headUrl = ?,name = ?,status = ?,type = ?,receiveTip = ?, hifiVoice = ? where  id = ?"),
           values);
}

void TOSQDBGroupDataModel::upDataToDataBaseWithDic(const QVariantMap& dic)
{
    const QString id = describe(dic.value(QStringLiteral("id")));
    if (Values::isMissing(dic.value(QStringLiteral("id"))) || id.isEmpty()) {
        qWarning() << "storage: group without id not stored";
        return;
    }
    if (!queryDataFromDataBaseWithGroupId(id).isEmpty()) {
        updateDataWithDic(dic);
        return;
    }
    auto v = [&dic](const char* key) { return text(dic.value(QLatin1String(key))); };
    if (update(kInsertGroup, {v("createTime"), v("createrId"), v("descriptions"), v("detail"), v("headUrl"),
                              v("id"), v("name"), v("status"), v("type"), QStringLiteral("1"), v("hifiVoice")}))
        noteStored(id);
}

void TOSQDBGroupDataModel::updateDataWithDic(const QVariantMap& dic)
{
    KeyedFields::Assignments set = KeyedFields::assignments(dic, kGroupUpdate, text);
    if (set.isEmpty())
        return;
    set.values.append(text(dic.value(QStringLiteral("id"))));
    update(QStringLiteral("update GroupData set %1 where  id = ?").arg(set.sql), set.values);
}

void TOSQDBGroupDataModel::updateGroupNameWithGroupId(const QString& groupId, const QString& name)
{
    update(QStringLiteral("update GroupData set name = ? where  id = ?"), {name, groupId});
}

void TOSQDBGroupDataModel::updateIgonreWithGroupId(const QString& groupId, const QString& receiveTip)
{
    if (!update(QStringLiteral("update GroupData set receiveTip = ? where  id = ?"), {receiveTip, groupId}))
        return;
    TOSQDBMessageDataModel::sharedInstance()->updateSessionDisturbFlagWithSessionId(QStringLiteral("200000") + groupId,
                                                                                    receiveTip);
}

void TOSQDBGroupDataModel::updateHHifiWithGroupId(const QString& groupId, const QString& hifiVoice)
{
    update(QStringLiteral("update GroupData set hifiVoice = ? where  id = ?"), {hifiVoice, groupId});
}

bool TOSQDBGroupDataModel::deleteDataFromDataBaseWithGroupId(const QString& groupId)
{
    if (!update(QStringLiteral("delete from GroupData where id = ?"), {groupId}))
        return false;
    {
        const QMutexLocker locker(&m_removalsLock);
        ++m_removals[groupId];
        m_removed.insert(groupId);
    }
    deleteGroupMemberDataBaseWithGroupId(groupId);
    return true;
}

TOSQDBGroupDataModel::RemovalMark TOSQDBGroupDataModel::removalMark(const QString& groupId) const
{
    const QMutexLocker locker(&m_removalsLock);
    return {groupId, m_removals.value(groupId)};
}

bool TOSQDBGroupDataModel::removedSince(const RemovalMark& mark) const
{
    const QMutexLocker locker(&m_removalsLock);
    return m_removals.value(mark.groupId) != mark.removals;
}

bool TOSQDBGroupDataModel::isRemoved(const QString& groupId) const
{
    const QMutexLocker locker(&m_removalsLock);
    return m_removed.contains(groupId);
}

void TOSQDBGroupDataModel::noteStored(const QString& groupId)
{
    const QMutexLocker locker(&m_removalsLock);
    m_removed.remove(groupId);
}

void TOSQDBGroupDataModel::deleteDataBase()
{
    update(QStringLiteral("DELETE FROM GroupData"));
}

bool TOSQDBGroupDataModel::updateSQL(const QString& sql, const QVariantList& values)
{
    return update(sql, values);
}

void TOSQDBGroupDataModel::insertDataWithStrArray(const QList<TOSQLStatement>& statements)
{
    withConnection([&](SQLiteConnection& db) {
        const bool inTransaction = db.beginTransaction();
        for (const TOSQLStatement& statement : statements)
            db.executeUpdate(statement.sql, statement.values);
        if (inTransaction && !db.commit())
            db.rollback();
    });
}

// ---- Group lookups ----

TOSQDBGroupDataModel::Groups TOSQDBGroupDataModel::queryDataFromDataBaseWithGroupId(const QString& groupId)
{
    if (groupId.isNull())
        return {};
    return groups(query(QStringLiteral("select * from GroupData where id = ?"), {groupId}));
}

TOSQDBGroupDataModel::Groups TOSQDBGroupDataModel::queryDataFromDataBase()
{
    return groups(query(QStringLiteral("select * from GroupData")));
}

bool TOSQDBGroupDataModel::queryGroupReceiveTipWithGroupId(const QString& groupId)
{
    const auto rows = query(QStringLiteral("select * from GroupData where id = ?"), {groupId});
    return rows.isEmpty() || integer(rows.last(), QStringLiteral("receiveTip")) == 1;
}

bool TOSQDBGroupDataModel::queryGrouphifiVoiceWithGroupId(const QString& groupId)
{
    const auto rows = query(QStringLiteral("select * from GroupData where id = ?"), {groupId});
    return rows.isEmpty() || integer(rows.last(), QStringLiteral("hifiVoice")) == 1;
}

TOSQDBGroupDataModel::GroupSectionDictionary TOSQDBGroupDataModel::sortingWithArray(const Groups& list)
{
    GroupSectionDictionary sections;
    for (const auto& group : list) {
        if (group)
            sections[indexKeyForName(group->name)].append(group);
    }
    return sections;
}

// ---- Member tables ----

void TOSQDBGroupDataModel::initGroupMemberTabel(const QString& groupId)
{
    const QString table = memberTableName(groupId);
    if (table.isEmpty())
        return;
    newConnection();
    SQLiteConnection& db = connection();
    if (!db.open())
        return;
    db.setShouldCacheStatements(true);
    setUpTable(table, createMemberTable(table), memberMigration(table));
}

bool TOSQDBGroupDataModel::isExistWithTableName(const QString& tableName)
{
    bool exists = false;
    withConnection([&](SQLiteConnection& db) { exists = db.tableExists(tableName); });
    return exists;
}

void TOSQDBGroupDataModel::upDataToGroupMemberDataBaseWithContactModel(const TOContactsModel& member,
                                                                       const QString& groupId)
{
    const QString table = memberTableName(groupId);
    if (table.isEmpty())
        return;
    if (!queryDataFromGroupMemberDataBaseWithGroupIdUid(groupId, member.contactId).isEmpty()) {
        updateGroupMemberDataWithContactModel(member, groupId);
        return;
    }
    update(kInsertMember.arg(table), memberInsertValues(member, groupId));
}

void TOSQDBGroupDataModel::updateGroupMemberDataWithContactModel(const TOContactsModel& member,
                                                                 const QString& groupId)
{
    const QString table = memberTableName(groupId);
    if (table.isEmpty())
        return;
    update(kUpdateMember.arg(table), memberUpdateValues(member));
}

void TOSQDBGroupDataModel::upDataToGroupMemberDataBaseWithDic(const QVariantMap& dic, const QString& groupId)
{
    const QString table = memberTableName(groupId);
    if (table.isEmpty())
        return;
    const QString id = describe(dic.value(QStringLiteral("id")));
    if (!queryDataFromGroupMemberDataBaseWithGroupIdUid(groupId, id).isEmpty()) {
        updateGroupMemberDataWithDic(dic, groupId);
        return;
    }
    auto v = [&dic](const char* key) { return describe(dic.value(QLatin1String(key))); };
    update(kInsertMember.arg(table), {v("id"), v("city"), v("headUrl"), v("name"), v("province"), v("sign"),
                                      v("sex"), v("district"), nullText(groupId), v("markName")});
}

void TOSQDBGroupDataModel::updateGroupMemberDataWithDic(const QVariantMap& dic, const QString& groupId)
{
    const QString table = memberTableName(groupId);
    if (table.isEmpty())
        return;
    KeyedFields::Assignments set = KeyedFields::assignments(dic, kMemberUpdate, describe);
    if (set.isEmpty())
        return;
    set.values.append(describe(dic.value(QStringLiteral("id"))));
    update(QStringLiteral("update '%1' set %2 where  id = ?").arg(table, set.sql), set.values);
}

void TOSQDBGroupDataModel::updateGroupMemberMarkNameDataWithName(const QString& name, const QString& groupId,
                                                                 const QString& contactId)
{
    const QString table = memberTableName(groupId);
    if (table.isEmpty())
        return;
    update(QStringLiteral("update '%1' set markName = ? where  id = ?").arg(table),
           {nullText(name), nullText(contactId)});
}

TOSQDBGroupDataModel::Members TOSQDBGroupDataModel::queryDataFromGroupMemberDataBaseWithGroupId(const QString& groupId)
{
    const QString table = memberTableName(groupId);
    if (table.isEmpty())
        return {};
    QList<QVariantMap> rows;
    withConnection([&](SQLiteConnection& db) {
        if (db.tableExists(table))
            rows = db.executeQuery(QStringLiteral("select * from '%1'").arg(table));
    });
    return members(rows);
}

TOSQDBGroupDataModel::MemberSummary TOSQDBGroupDataModel::queryGroupMemberSummaryWithGroupId(const QString& groupId,
                                                                                             int first)
{
    MemberSummary summary;
    const QString table = memberTableName(groupId);
    if (table.isEmpty())
        return summary;
    QList<QVariantMap> rows;
    withConnection([&](SQLiteConnection& db) {
        if (!db.tableExists(table))
            return;
        const auto counted = db.executeQuery(QStringLiteral("select count(*) as n from '%1'").arg(table));
        summary.count = counted.isEmpty() ? 0 : counted.first().value(QStringLiteral("n")).toLongLong();
        rows = db.executeQuery(QStringLiteral("select * from '%1' limit ?").arg(table), {std::max(0, first)});
    });
    summary.first = members(rows);
    return summary;
}

bool TOSQDBGroupDataModel::hasGroupMembersWithGroupId(const QString& groupId)
{
    const QString table = memberTableName(groupId);
    if (table.isEmpty())
        return false;
    bool found = false;
    withConnection([&](SQLiteConnection& db) {
        if (db.tableExists(table))
            found = !db.executeQuery(QStringLiteral("select 1 from '%1' limit 1").arg(table)).isEmpty();
    });
    return found;
}

TOSQDBGroupDataModel::Members TOSQDBGroupDataModel::queryDataFromGroupMemberDataBaseWithGroupIdUid(
    const QString& groupId, const QString& uid)
{
    const QString table = memberTableName(groupId);
    if (table.isEmpty() || uid.isNull())
        return {};
    QList<QVariantMap> rows;
    withConnection([&](SQLiteConnection& db) {
        if (db.tableExists(table))
            rows = db.executeQuery(QStringLiteral("select * from '%1' where id = ?").arg(table), {uid});
    });
    return members(rows);
}

void TOSQDBGroupDataModel::deleteMemberDataFromGroupMemberDataBaseWithGroupId(const QString& groupId,
                                                                              const QString& memberId)
{
    const QString table = memberTableName(groupId);
    if (table.isEmpty())
        return;
    update(QStringLiteral("DELETE FROM '%1' where id = ?").arg(table), {nullText(memberId)});
}

void TOSQDBGroupDataModel::deleteGroupMemberDataBaseWithGroupId(const QString& groupId)
{
    const QString table = memberTableName(groupId);
    if (table.isEmpty())
        return;
    update(QStringLiteral("DELETE FROM '%1'").arg(table));
}

std::optional<TOSQLStatement> TOSQDBGroupDataModel::memberInsertStatement(const TOContactsModel& member,
                                                                           const QString& groupId)
{
    const QString table = memberTableName(groupId);
    if (table.isEmpty())
        return std::nullopt;
    return TOSQLStatement{kInsertMember.arg(table), memberInsertValues(member, groupId)};
}

// ---- Notices and fetches ----

void TOSQDBGroupDataModel::uploadGroupDataWithDic(const QVariantMap& dic)
{
    fetchGroup(describe(dic.value(QStringLiteral("destId"))), MemberList::Replace);
}

void TOSQDBGroupDataModel::uploadGroupDataWithDicCompleted(const QVariantMap& dic, const std::function<void()>&)
{
    fetchGroup(describe(dic.value(QStringLiteral("destId"))), MemberList::Merge);
}

void TOSQDBGroupDataModel::fetchGroup(const QString& groupId, MemberList members)
{
    // Answers that come after the group was removed must not bring it back.
    const RemovalMark mark = removalMark(groupId);
    Dispatch::asyncGlobal([groupId, members, mark] {
        TOContactsManager::queryGroupWithGroupId(groupId, [members, mark](int result, const QVariant& data) {
            if (result != 1 || !Values::isMap(data) || sharedInstance().removedSince(mark))
                return;
            const QString id = sharedInstance().storeFetchedGroup(data.toMap());
            // A replaced member list goes only once the new one has arrived, so a failed
            // fetch leaves the members that were stored.
            TOContactsManager::queryGroupMemberWithGroupId(id, [id, members, mark](int memberResult,
                                                                                  const QVariant& list) {
                if (memberResult != 1 || !Values::isList(list) || sharedInstance().removedSince(mark))
                    return;
                sharedInstance().storeFetchedMembers(id, list.toList(), members);
                post("NOTIFICATION_REFRESH_FRIENDS");
                post("NOTIFICATION_REFRESH_GROUPS");
            });
        });
    });
}

QString TOSQDBGroupDataModel::storeFetchedGroup(const QVariantMap& record)
{
    auto group = TOGroupModel::initWithDic(record);
    // A local mute survives the refresh.
    if (!queryGroupReceiveTipWithGroupId(group->groupId))
        group->receiveTip = QStringLiteral("0");
    upDataToDataBaseWithGroupModel(*group);
    return group->groupId;
}

void TOSQDBGroupDataModel::learnGroupWithGroupId(const QString& groupId, std::function<void(LookupAnswer)> done)
{
    const QString owner = currentUserId();
    const RemovalMark mark = removalMark(groupId);
    auto signedIn = [owner] { return !owner.isEmpty() && owner == currentUserId(); };
    // A request that failed is no answer; a reply without the record or list asked for is a refusal.
    auto unusable = [signedIn](int result, bool readable) {
        if (!signedIn() || result == -1)
            return std::optional<LookupAnswer>(LookupAnswer::NoAnswer);
        if (result != 1 || !readable)
            return std::optional<LookupAnswer>(LookupAnswer::Refused);
        return std::optional<LookupAnswer>();
    };
    TOContactsManager::queryGroupWithGroupId(groupId, [groupId, mark, unusable, done](int result, const QVariant& data) {
        if (const auto answer = unusable(result, Values::isMap(data)))
            return done(*answer);
        const QVariantMap record = data.toMap();
        TOContactsManager::queryGroupMemberWithGroupId(groupId, [groupId, mark, unusable, record, done](int listed,
                                                                                                        const QVariant& list) {
            if (const auto answer = unusable(listed, Values::isList(list)))
                return done(*answer);
            const QString me = currentUserId();
            const QVariantList entries = list.toList();
            const bool member = std::any_of(entries.begin(), entries.end(), [&me](const QVariant& entry) {
                return Values::isMap(entry) && describe(entry.toMap().value(QStringLiteral("id"))).trimmed() == me;
            });
            // Not a member (any more), or left meanwhile: the group stays unknown.
            if (!member || sharedInstance().removedSince(mark))
                return done(LookupAnswer::Answered);
            TOSQDBGroupDataModel& store = sharedInstance();
            (void)store.storeFetchedGroup(record);
            if (store.queryDataFromDataBaseWithGroupId(groupId).isEmpty())
                return done(LookupAnswer::NoAnswer);
            store.storeFetchedMembers(groupId, entries, MemberList::Replace);
            post("NOTIFICATION_REFRESH_FRIENDS");
            post("NOTIFICATION_REFRESH_GROUPS");
            done(LookupAnswer::Answered);
        });
    });
}

void TOSQDBGroupDataModel::storeFetchedMembers(const QString& groupId, const QVariantList& list, MemberList members)
{
    const QString table = memberTableName(groupId);
    if (table.isEmpty())
        return;
    initGroupMemberTabel(groupId);
    withConnection([&](SQLiteConnection& db) {
        const bool inTransaction = db.beginTransaction();
        bool ok = members == MemberList::Merge || db.executeUpdate(QStringLiteral("DELETE FROM '%1'").arg(table));
        for (const QVariant& entry : list) {
            if (!Values::isMap(entry))
                continue;
            const auto member = TOContactsModel::initWithGroupMemberDic(entry.toMap());
            // A member listed twice is updated, as the insert-or-update would.
            if (!db.executeUpdate(kInsertMember.arg(table), memberInsertValues(*member, groupId)))
                db.executeUpdate(kUpdateMember.arg(table), memberUpdateValues(*member));
        }
        if (inTransaction) {
            if (!ok || !db.commit())
                db.rollback();
        }
    });
}

void TOSQDBGroupDataModel::uploadGroupMemberDataWithDic(const QVariantMap& dic)
{
    const QString groupId = describe(dic.value(QStringLiteral("destId")));
    const QString memberId = describe(dic.value(QStringLiteral("fromId")));
    const RemovalMark mark = removalMark(groupId);
    Dispatch::asyncGlobal([groupId, memberId, mark] {
        TOContactsManager::queryUserWithdestId(memberId, [groupId, mark](int result, const QVariant& data) {
            if (result != 1 || !Values::isMap(data) || sharedInstance().removedSince(mark))
                return;
            const auto member = TOContactsModel::initWithGroupMemberDic(data.toMap());
            sharedInstance().upDataToGroupMemberDataBaseWithContactModel(*member, groupId);
            post("NOTIFICATION_REFRESH_GROUPS");
        });
    });
}

void TOSQDBGroupDataModel::delGroupMemberDataWithDic(const QVariantMap& dic)
{
    const QString groupId = describe(dic.value(QStringLiteral("destId")));
    const QString memberId = describe(dic.value(QStringLiteral("fromId")));
    Dispatch::asyncMain([groupId, memberId] {
        // The current user removed from a group leaves it as quitting does; its messages stay.
        if (!memberId.isEmpty() && memberId == StoreSupport::currentUserId()) {
            sharedInstance().deleteDataFromDataBaseWithGroupId(groupId);
            post("NOTIFICATION_REFRESH_QUITGROUPS");
            post("NOTIFICATION_REFRESH_GROUPS");
            return;
        }
        sharedInstance().deleteMemberDataFromGroupMemberDataBaseWithGroupId(groupId, memberId);
        post("NOTIFICATION_REFRESH_GROUPS");
    });
}

void TOSQDBGroupDataModel::uploadGroupMemberDataWithUserFriendDic(const QVariantMap& dic)
{
    const QString groupId = describe(dic.value(QStringLiteral("destId")));
    const QStringList ids = describe(dic.value(QStringLiteral("userId"))).split(QLatin1Char(','));
    Dispatch::asyncMain([groupId, ids] {
        for (const QString& id : ids) {
            const auto friends = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(id);
            if (friends.isEmpty())
                continue;
            // The remark is the user's own name for the friend, not the member's nickname in the group.
            TOContactsModel member = *friends.first();
            member.markName.clear();
            sharedInstance().upDataToGroupMemberDataBaseWithContactModel(member, groupId);
        }
    });
}

void TOSQDBGroupDataModel::uploadGroupDataWithGroupNameChangeDic(const QVariantMap& dic)
{
    const QString groupId = describe(dic.value(QStringLiteral("destId")));
    const RemovalMark mark = removalMark(groupId);
    Dispatch::asyncGlobal([groupId, mark] {
        TOContactsManager::queryGroupWithGroupId(groupId, [groupId, mark](int result, const QVariant& data) {
            if (result != 1 || !Values::isMap(data))
                return;
            // A new name brings back no group the user left (before the notice or since): only
            // joining or being added does.
            if (sharedInstance().removedSince(mark) || sharedInstance().queryDataFromDataBaseWithGroupId(groupId).isEmpty()) {
                RateLimitedLog::info(QStringLiteral("groups"), QStringLiteral("the new name of a group not stored is not kept"));
                return;
            }
            auto group = TOGroupModel::initWithDic(data.toMap());
            // A rename does not unmute a group the user muted.
            if (!sharedInstance().queryGroupReceiveTipWithGroupId(group->groupId))
                group->receiveTip = QStringLiteral("0");
            sharedInstance().upDataToDataBaseWithGroupModel(*group);
            TOSQDBMessageDataModel::sharedInstance()->updateSessionUserMarkNameWithSessionId(
                QStringLiteral("200000") + group->groupId, group->name);
            // Open screens follow the new name.
            post("NOTIFICATION_REFRESH_GROUPS");
            NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_GROUPS_NAME"), {},
                                                     {{QStringLiteral("name"), group->name},
                                                      {QStringLiteral("groupId"), group->groupId}});
        });
    });
}

void TOSQDBGroupDataModel::upDateGroupMemberDataWithGroupNameChangeDic(const QVariantMap& dic)
{
    updateGroupMemberMarkNameDataWithName(describe(dic.value(QStringLiteral("content"))),
                                          describe(dic.value(QStringLiteral("destId"))),
                                          describe(dic.value(QStringLiteral("fromId"))));
    Dispatch::onMain([] { post("NOTIFICATION_REFRESH_GROUPS"); });
}

#include "storage/TOSQDBContactsDataModel.h"

#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "storage/HanziInitialLetter.h"
#include "storage/KeyedFields.h"
#include "storage/SQLiteConnection.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QSqlQuery>

#include <array>

using namespace StoreSupport;

namespace {

const QStringList kColumns = {
    QStringLiteral("id"),       QStringLiteral("headUrl"),    QStringLiteral("markName"), QStringLiteral("mobile"),
    QStringLiteral("sex"),      QStringLiteral("sign"),       QStringLiteral("name"),     QStringLiteral("status"),
    QStringLiteral("birthday"), QStringLiteral("city"),       QStringLiteral("province"), QStringLiteral("district"),
    QStringLiteral("detail"),   QStringLiteral("mail"),       QStringLiteral("receiveTip"),
    QStringLiteral("isOnline"), QStringLiteral("isBlack"),    QStringLiteral("hifiVoice")};

// The dictionary key each column is written from.
QString keyForColumn(const QString& column)
{
    return column == QLatin1String("markName") ? QStringLiteral("remark") : column;
}

// Columns a dictionary update may write, with their keys.
const QList<KeyedFields::ColumnKey>& dictionaryUpdate()
{
    static const QList<KeyedFields::ColumnKey> list = [] {
        QList<KeyedFields::ColumnKey> l;
        for (const QString& column : kColumns) {
            if (column != QLatin1String("id"))
                l.append({column, keyForColumn(column)});
        }
        return l;
    }();
    return list;
}

QVariantList modelValues(const TOContactsModel& c)
{
    return {c.headUrl, c.markName, c.mobile, c.sex, c.sign, c.nickName, c.status, c.birthday, c.city,
            c.province, c.district, c.detail, c.mail, c.receiveTip, c.isOnline, c.isBlack, c.hifiVoice};
}

// The model field each column of kColumns is read into, in that order.
using ContactField = QString TOContactsModel::*;
const std::array<ContactField, 18> kColumnFields{
    &TOContactsModel::contactId, &TOContactsModel::headUrl,  &TOContactsModel::markName,
    &TOContactsModel::mobile,    &TOContactsModel::sex,      &TOContactsModel::sign,
    &TOContactsModel::nickName,  &TOContactsModel::status,   &TOContactsModel::birthday,
    &TOContactsModel::city,      &TOContactsModel::province, &TOContactsModel::district,
    &TOContactsModel::detail,    &TOContactsModel::mail,     &TOContactsModel::receiveTip,
    &TOContactsModel::isOnline,  &TOContactsModel::isBlack,  &TOContactsModel::hifiVoice};

// One friend row, its columns selected in kColumns order, read the way
// TOContactsModel::initWithSQResultSet reads the row's map (a NULL column is a null text).
std::shared_ptr<TOContactsModel> friendFromRow(const QSqlQuery& row)
{
    auto m = std::make_shared<TOContactsModel>();
    for (int i = 0; i < int(kColumnFields.size()); ++i) {
        if (!row.isNull(i))
            (*m).*kColumnFields[size_t(i)] = Values::string(row.value(i));
    }
    if (m->district == QLatin1String("(null)"))
        m->district = QStringLiteral("");
    return m;
}

// Whether text holds key the way SQLite's instr() finds it in the stored UTF-8: a field
// without value holds nothing, the empty key is in every other, and a match never cuts a
// character written as a surrogate pair.
bool holdsLiteral(const QString& text, const QString& key)
{
    if (text.isNull())
        return false;
    if (key.isEmpty())
        return true;
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + 1)) {
        const qsizetype end = at + key.size();
        const bool cutsStart = at > 0 && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate();
        const bool cutsEnd = end < text.size() && text.at(end).isLowSurrogate() && text.at(end - 1).isHighSurrogate();
        if (!cutsStart && !cutsEnd)
            return true;
    }
    return false;
}

const QString& selectFriends()
{
    static const QString sql = QStringLiteral("select %1 from ContactData where ").arg(kColumns.join(QLatin1Char(',')));
    return sql;
}

void post(const char* name, const QVariant& object = {})
{
    NotificationCenter::defaultCenter().post(QLatin1String(name), object);
}

}  // namespace

TOSQDBContactsDataModel::TOSQDBContactsDataModel()
    : SQLiteStore(documentsPath() + QStringLiteral("/ContactData.db"))
    , m_contactDatadbPath(databasePath())
{
}

TOSQDBContactsDataModel& TOSQDBContactsDataModel::sharedInstance()
{
    return sharedStore<TOSQDBContactsDataModel>();
}

void TOSQDBContactsDataModel::initDataBase()
{
    newConnection();
    SQLiteConnection& db = connection();
    if (!db.open())
        return;
    db.setShouldCacheStatements(true);
    const QList<Column> columns = textColumns(QStringLiteral("ContactData"), kColumns, {QStringLiteral("id")});
    setUpTable(QStringLiteral("ContactData"),
               QStringLiteral("CREATE TABLE IF NOT EXISTS ContactData (id TEXT PRIMARY KEY,headUrl TEXT, markName "
                              "TEXT, mobile TEXT, sex TEXT, sign TEXT, name TEXT, status TEXT, birthday TEXT, city "
                              "TEXT, province TEXT, district TEXT,detail TEXT, mail TEXT,receiveTip TEXT,isOnline "
                              "TEXT,isBlack TEXT,hifiVoice TEXT)"),
               columns);
    db.close();
}

// ---- Writes ----

void TOSQDBContactsDataModel::upDataToDataBaseWithContactsModel(const TOContactsModel& contact)
{
    if (contact.contactId.isEmpty()) {
        // A row without id could not be found again and would be added anew at each write.
        qWarning() << "storage: friend without id not stored";
        return;
    }
    if (!queryDataFromDataBaseWithContactId(contact.contactId).isEmpty()) {
        updateDataWithContactModel(contact);
        return;
    }
    QVariantList values{contact.contactId};
    values += modelValues(contact);
    update(QStringLiteral("INSERT INTO ContactData (id,headUrl,markName,mobile,sex,sign,name,status,birthday,city, "
                          "province,district,detail,mail,receiveTip,isOnline,isBlack,hifiVoice) "
                          "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
           values);
}

void TOSQDBContactsDataModel::updateDataWithContactModel(const TOContactsModel& contact)
{
    QVariantList values = modelValues(contact);
    values.append(contact.contactId);
    update(QStringLiteral("update ContactData set headUrl = ?,markName = ?,mobile = ?,sex = ?,sign = ?,name = ?,"
                          "status = ?,birthday = ?,city = ?,province = ?, district = ?, detail = ?, mail = ?,"
                          "receiveTip = ?,isOnline = ?,isBlack = ?, hifiVoice = ?  where  id = ?"),
           values);
}

void TOSQDBContactsDataModel::upDataToDataBaseWithDic(const QVariantMap& dic)
{
    const QString id = describe(dic.value(QStringLiteral("id")));
    if (!queryDataFromDataBaseWithContactId(id).isEmpty()) {
        updateDataWithDic(dic);
        return;
    }
    QVariantList values;
    for (const QString& column : kColumns)
        values.append(text(dic.value(keyForColumn(column))));
    update(QStringLiteral("INSERT INTO ContactData (id,headUrl,markName,mobile,sex,sign,name,status,birthday,city, "
                          "province,district,detail,mail,receiveTip,isOnline,isBlack,hifiVoice) "
                          "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
           values);
}

void TOSQDBContactsDataModel::updateDataWithDic(const QVariantMap& dic)
{
    // Only the columns the dictionary names: a partial dictionary must not wipe the rest.
    KeyedFields::Assignments set = KeyedFields::assignments(dic, dictionaryUpdate(), text);
    if (set.isEmpty())
        return;
    set.values.append(text(dic.value(QStringLiteral("id"))));
    update(QStringLiteral("update ContactData set %1  where  id = ?").arg(set.sql), set.values);
}

void TOSQDBContactsDataModel::AddBlockListWithUid(const QString& uid)
{
    update(QStringLiteral("update ContactData set isBlack = 1 where  id = ?"), {uid});
}

void TOSQDBContactsDataModel::RemoveBlockListWithUid(const QString& uid)
{
    update(QStringLiteral("update ContactData set isBlack = 0 where  id = ?"), {uid});
}

void TOSQDBContactsDataModel::updateRemarkWithUid(const QString& uid, const QString& remark)
{
    update(QStringLiteral("update ContactData set markName = ? where  id = ?"), {remark, uid});
}

void TOSQDBContactsDataModel::updateIgonreWithUid(const QString& uid, const QString& receiveTip)
{
    if (!update(QStringLiteral("update ContactData set receiveTip = ? where  id = ?"), {receiveTip, uid}))
        return;
    TOSQDBMessageDataModel::sharedInstance()->updateSessionDisturbFlagWithSessionId(QStringLiteral("100000") + uid,
                                                                                    receiveTip);
}

void TOSQDBContactsDataModel::updateHifiWithUid(const QString& uid, const QString& hifiVoice)
{
    update(QStringLiteral("update ContactData set hifiVoice = ? where  id = ?"), {hifiVoice, uid});
}

bool TOSQDBContactsDataModel::deleteDataFromDataBaseWithContactId(const QString& uid)
{
    return update(QStringLiteral("delete from ContactData where id = ?"), {uid});
}

void TOSQDBContactsDataModel::deleteDataBase()
{
    update(QStringLiteral("DELETE FROM ContactData"));
}

void TOSQDBContactsDataModel::deleteFriendWithUid(const QString& uid)
{
    sharedInstance().deleteDataFromDataBaseWithContactId(uid);
    post("NOTIFICATION_REFRESH_FRIENDS");
    const QString sessionId = QStringLiteral("100000") + uid;
    TOSQDBMessageDataModel::sharedInstance()->deleteDataFromDataBaseWithUid(sessionId);
    if (TOSQDBMessageDataModel::sharedInstance()->deleteSessionWithSessionId(sessionId))
        post("NOTIFICATION_REFRESH_SESSIONLIST");
    post("NOTIFICATION_DELETEFRIEND_MESSAGE", QVariantMap{{QStringLiteral("uid"), uid}});
}

// ---- Reads ----

TOSQDBContactsDataModel::Contacts TOSQDBContactsDataModel::friendsWhere(const QString& condition,
                                                                     const QVariantList& values)
{
    Contacts list;
    withConnection([&](SQLiteConnection& db) {
        db.executeQueryRows(selectFriends() + condition, values, [&list](const QSqlQuery& row) {
            list.append(friendFromRow(row));
            return true;
        });
    });
    return list;
}

TOSQDBContactsDataModel::Contacts TOSQDBContactsDataModel::queryDataFromDataBaseWithContactId(const QString& uid)
{
    if (uid.isNull())
        return {};
    return friendsWhere(QStringLiteral("id = ?"), {uid});
}

TOSQDBContactsDataModel::Contacts TOSQDBContactsDataModel::queryDataFromDataBaseWithFriendContactId(const QString& uid)
{
    if (uid.isNull())
        return {};
    return friendsWhere(QStringLiteral("isBlack = 0 and id = ?"), {uid});
}

bool TOSQDBContactsDataModel::isFriendWithContactId(const QString& uid)
{
    if (uid.isNull())
        return false;
    return !query(QStringLiteral("select id from ContactData where id = ? limit 1"), {uid}).isEmpty();
}

TOSQDBContactsDataModel::Contacts TOSQDBContactsDataModel::queryAllDataFromDataBase()
{
    return friendsWhere(QStringLiteral("isBlack = 0"));
}

TOSQDBContactsDataModel::SectionDictionary TOSQDBContactsDataModel::queryDataFromDataBase()
{
    return sortingWithArray(queryAllDataFromDataBase());
}

TOSQDBContactsDataModel::SectionDictionary TOSQDBContactsDataModel::queryDataFromDataBaseDelGroupMember(
    const Contacts& members)
{
    QSet<QString> memberIds;
    for (const auto& member : members) {
        if (member && !member->contactId.isNull())
            memberIds.insert(member->contactId);
    }
    Contacts friends = friendsWhere(QStringLiteral("isBlack = 0"));
    friends.removeIf([&memberIds](const std::shared_ptr<TOContactsModel>& c) {
        return !c->contactId.isNull() && memberIds.contains(c->contactId);
    });
    return sortingWithArray(friends);
}

TOSQDBContactsDataModel::Contacts TOSQDBContactsDataModel::queryDataFromDataBaseWithKey(const QString& key)
{
    // instr() takes the search text as a literal: no pattern characters, case-sensitive.
    return friendsWhere(QStringLiteral("isBlack = 0 and (instr(id, ?) > 0 or instr(name, ?) > 0 or "
                                       "instr(markName, ?) > 0)"),
                        {key, key, key});
}

TOSQDBContactsDataModel::Contacts TOSQDBContactsDataModel::contactsWithKey(const Contacts& friends, const QString& key)
{
    Contacts found;
    for (const auto& person : friends) {
        if (person && person->isBlack == QLatin1String("0") &&
            (holdsLiteral(person->contactId, key) || holdsLiteral(person->nickName, key) ||
             holdsLiteral(person->markName, key)))
            found.append(person);
    }
    return found;
}

TOSQDBContactsDataModel::Contacts TOSQDBContactsDataModel::queryBlockListDataFromDataBase()
{
    return friendsWhere(QStringLiteral("isBlack = 1"));
}

bool TOSQDBContactsDataModel::queryContactReceiveTipWithUid(const QString& uid)
{
    const auto rows = query(QStringLiteral("select * from ContactData where id = ?"), {uid});
    if (rows.isEmpty())
        return true;
    return integer(rows.last(), QStringLiteral("receiveTip")) == 1;
}

TOSQDBContactsDataModel::SectionDictionary TOSQDBContactsDataModel::sortingWithArray(const Contacts& list)
{
    SectionDictionary sections;
    for (const auto& person : list) {
        if (!person)
            continue;
        const QString& name = !person->markName.isEmpty() ? person->markName : person->nickName;
        const QString key = indexKeyForName(name);
        sections[key].append(person);
    }
    return sections;
}

// ---- Fetch and store ----

void TOSQDBContactsDataModel::uploadWithDataDic(const QVariantMap& dic)
{
    uploadWithUid(describe(dic.value(QStringLiteral("fromId"))));
}

void TOSQDBContactsDataModel::uploadWithUid(const QString& uid)
{
    Dispatch::asyncGlobal([uid] {
        TOContactsManager::queryUserWithdestId(uid, [](int result, const QVariant& data) {
            if (result != 1 || !Values::isMap(data))
                return;
            auto contact = TOContactsModel::initWithDic(data.toMap());
            contact->isBlack = QStringLiteral("0");
            contact->receiveTip = QStringLiteral("1");
            sharedInstance().upDataToDataBaseWithContactsModel(*contact);
            post("NOTIFICATION_REFRESH_FRIENDS");
            post("NOTIFICATION_REFRESH_GROUPS");
        });
    });
}

void TOSQDBContactsDataModel::learnSenderWithUid(const QString& uid, std::function<void(LookupAnswer)> done)
{
    const QString owner = currentUserId();
    // A user record says nothing of friendship, which the friends store alone knows (filled by the
    // friend list and the friendship notices): a sender the server knows but the store does not
    // yet is not a friend so far, counted as a refusal, so that he is asked about again until the
    // notice has stored him or the refusals are many. A refusal, or a reply without a readable
    // code or record, is told apart from a request that failed.
    TOContactsManager::queryUserWithdestId(uid, [uid, owner, done](int result, const QVariant& data) {
        if (owner.isEmpty() || owner != currentUserId() || result == -1)
            return done(LookupAnswer::NoAnswer);
        if (result != 1 || !Values::isMap(data) || !sharedInstance().isFriendWithContactId(uid))
            return done(LookupAnswer::Refused);
        done(LookupAnswer::Answered);
    });
}

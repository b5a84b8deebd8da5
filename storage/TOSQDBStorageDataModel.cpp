/*
 * Keeps two SQLite tables in one database file: DataStored, with conversation rows looked up by
 * destId, and chatDataBase, with messages looked up by msgId. initDataBase creates both tables,
 * and the other methods rely on them being there. Neither table declares a unique key, so code
 * that must not add a row twice looks it up first. Single statements go through update or query,
 * while most methods that decide on a write after reading do both inside one withConnection call.
 * Version numbers steer several of these writes: they tell whether a conversation row may be
 * overwritten and which sent messages become read.
 */
#include "storage/TOSQDBStorageDataModel.h"

#include "platform/foundation/Values.h"
#include "storage/SQLiteConnection.h"

#include <limits>

using namespace StoreSupport;

namespace {

// Going through an integer gives ids, types and times one plain decimal spelling, so a later
// comparison with a text parameter can match. In the INTEGER column sendTime, SQLite turns such
// digits back into a number, which lets ORDER BY sendTime sort by value rather than by character.
QVariant decimal(const QVariant& v)
{
    return QString::number(Values::integer(v));
}

// A key missing from dic arrives here as an invalid QVariant and still passes through text, so
// every bound value takes the same route. Use decimal instead for columns that must hold an
// integer.
QVariant field(const QVariantMap& dic, const char* key)
{
    return StoreSupport::text(dic.value(QLatin1String(key)));
}

}  // namespace

// The file name carries no user id, so it stays the same whoever is signed in. Methods that
// concern only the user's own messages therefore filter by currentUserIdText.
TOSQDBStorageDataModel::TOSQDBStorageDataModel()
    : SQLiteStore(documentsPath() + QStringLiteral("/DataStored.db"))
    , m_dataStoredPath(databasePath())
{
}

TOSQDBStorageDataModel& TOSQDBStorageDataModel::sharedInstance()
{
    return sharedStore<TOSQDBStorageDataModel>();
}

void TOSQDBStorageDataModel::initDataBase()
{
    newConnection();
    SQLiteConnection& db = connection();
    // Without an open database there is nothing to set up, so both tables are left as they were.
    if (!db.open())
        return;
    db.setShouldCacheStatements(true);
    // CREATE TABLE IF NOT EXISTS leaves an existing table untouched, so columns that an older
    // table may lack are listed again with their ALTER statements. SQLite has no "add column if
    // missing" form, which is why each column name stands beside its statement. A new column
    // therefore belongs in both places. The last argument is a cleanup statement for rows whose
    // hidden value is NULL.
    setUpTable(QStringLiteral("DataStored"),
               QStringLiteral("CREATE TABLE IF NOT EXISTS DataStored (destId TEXT,fromType TEXT,lastTime TEXT,"
                              "topFlag TEXT,disturbFlag TEXT,lastMsg TEXT,name TEXT,headImg TEXT,hidden TEXT,"
                              "unReadMessageNum TEXT, status TEXT,messageType INTEGER,version INTEGER)"),
               {{QStringLiteral("status"), QStringLiteral("ALTER TABLE DataStored ADD status TEXT")},
                {QStringLiteral("messageType"), QStringLiteral("ALTER TABLE DataStored ADD messageType INTEGER")},
                {QStringLiteral("hidden"), QStringLiteral("ALTER TABLE DataStored ADD hidden INTEGER")},
                {QStringLiteral("version"), QStringLiteral("ALTER TABLE DataStored ADD version INTEGER")}},
               QStringLiteral("DELETE from DataStored where hidden is null"));
    // read is declared BOOL but holds the texts "YES" and "NO". SQLite does not enforce the
    // declared type and keeps them as text, so they have to be compared as text when read back.
    setUpTable(QStringLiteral("chatDataBase"),
               QStringLiteral("CREATE TABLE IF NOT EXISTS chatDataBase (msgId TEXT,fromId TEXT,fromType TEXT,"
                              "version TEXT,destId TEXT,messageType TEXT,content TEXT,durantion TEXT,status TEXT ,"
                              "sendTime INTEGER,devType TEXT,read BOOL,translateContent TEXT,"
                              "audioLocationPath TexT)"),
               {{QStringLiteral("status"), QStringLiteral("ALTER TABLE chatDataBase ADD status TEXT")},
                {QStringLiteral("sendTime"), QStringLiteral("ALTER TABLE chatDataBase ADD sendTime INTEGER")},
                {QStringLiteral("devType"), QStringLiteral("ALTER TABLE chatDataBase ADD devType TEXT")},
                {QStringLiteral("version"), QStringLiteral("ALTER TABLE chatDataBase ADD version TEXT")},
                {QStringLiteral("read"), QStringLiteral("ALTER TABLE chatDataBase ADD read BOOL")}});
    db.close();
}

// Marks messages from the signed-in user to destId as read, going row by row because the choice
// depends on each message's version.
void TOSQDBStorageDataModel::updateMessageReaddestId(const QString& destId, const QString& version)
{
    withConnection([&](SQLiteConnection& db) {
        const auto rows = db.executeQuery(
            QStringLiteral("select * from chatDataBase where destId = ? AND fromId = ?"),
            {describe(destId), currentUserIdText()});
        for (const QVariantMap& row : rows) {
            const QString rowVersion = string(row, QStringLiteral("version"));
            // Versions are compared as exact text, and a stored "-1" matches whatever version is
            // passed. With version "7", rows holding "7" and "-1" become read, while a row holding
            // "6" keeps its mark.
            if (rowVersion == version || rowVersion == QLatin1String("-1")) {
                db.executeUpdate(QStringLiteral("update chatDataBase set read = ? where msgId = ?"),
                                 {QStringLiteral("YES"), row.value(QStringLiteral("msgId"))});
            }
        }
    });
}

// Only ever raises the stored version of a conversation; an unknown destId creates no row.
void TOSQDBStorageDataModel::queryFromDataBaseToversion(const QString& destId, const QString& version)
{
    withConnection([&](SQLiteConnection& db) {
        const auto rows = db.executeQuery(QStringLiteral("select * from DataStored where destId = ?"), {destId});
        if (rows.isEmpty())
            return;
        // The comparison is numeric, because as text "9" would count as greater than "10". A
        // stored 9 gives way to 10, while an equal or lower version writes nothing.
        if (integer(rows.first(), QStringLiteral("version")) < Values::integerValue(version)) {
            db.executeUpdate(QStringLiteral("update DataStored set version = ? where destId = ?"),
                             {version, destId});
        }
    });
}

void TOSQDBStorageDataModel::updataContentToDataBase(const QString& destId, const QString& content,
                                                     const QString& msgId)
{
    update(QStringLiteral("update chatDataBase set content=? where destId=? AND msgId = ?"), {content, destId, msgId});
}

// The type selects the table: "3" stores chatList as a conversation row, "1" and "2" store
// message, and other values do nothing. The read argument matters only for a message that is newly
// inserted.
void TOSQDBStorageDataModel::upDataToDataBaseWithType(const QString& type, const QVariantMap& message,
                                                      const QVariantMap& chatList, bool read)
{
    if (type == QLatin1String("3")) {
        // This insert does not look for an existing row, and the table would accept a second one
        // with the same destId, so the caller has to know that the conversation is new. Setting
        // hidden to "1" keeps the row out of reach of the cleanup statement in initDataBase, which
        // deletes rows where hidden is NULL.
        update(QStringLiteral("INSERT INTO DataStored (destId,fromType,lastTime,topFlag,disturbFlag,lastMsg,name,"
                              "headImg,hidden,unReadMessageNum,status,messageType,version) "
                              "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
               {field(chatList, "destId"), field(chatList, "fromType"), field(chatList, "lastTime"),
                field(chatList, "topFlag"), field(chatList, "disturbFlag"), field(chatList, "lastMsg"),
                field(chatList, "name"), field(chatList, "headImg"), QStringLiteral("1"),
                field(chatList, "unReadMessageNum"), QStringLiteral("1"), field(chatList, "messageType"),
                field(chatList, "version")});
        return;
    }
    if (type != QLatin1String("1") && type != QLatin1String("2"))
        return;
    const QVariant msgId = field(message, "msgId");
    withConnection([&](SQLiteConnection& db) {
        const bool exists
            = !db.executeQuery(QStringLiteral("select * from chatDataBase where msgId =?"), {msgId}).isEmpty();
        if (exists) {
            // A message that is already stored keeps its content, status and read mark; only its
            // version goes back to "0".
            db.executeUpdate(QStringLiteral("update chatDataBase set version = ? where msgId =?"),
                             {QStringLiteral("0"), msgId});
            return;
        }
        // The read column is left out here, so it starts as NULL and is filled in by the updates
        // further down.
        const bool inserted = db.executeUpdate(
            QStringLiteral("INSERT INTO chatDataBase (msgId,fromId,fromType,version,destId,messageType,content,"
                           "durantion,status,sendTime,devType,translateContent,audioLocationPath) "
                           "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {msgId, decimal(message.value(QStringLiteral("fromId"))),
             decimal(message.value(QStringLiteral("fromType"))), decimal(message.value(QStringLiteral("version"))),
             decimal(message.value(QStringLiteral("destId"))), decimal(message.value(QStringLiteral("messageType"))),
             field(message, "content"), decimal(message.value(QStringLiteral("durantion"))),
             decimal(message.value(QStringLiteral("status"))), decimal(message.value(QStringLiteral("sendTime"))),
             decimal(message.value(QStringLiteral("devType"))), field(message, "translateContent"),
             field(message, "audioLocationPath")});
        // If the row was refused, the read marks of the messages already stored must not change
        // either.
        if (!inserted)
            return;
        const QString me = currentUserIdText();
        // Until the table holds a message from the signed-in user, the new row keeps its NULL read
        // value, which queryDataFromeDataBaseWithDicType reports as 0.
        if (db.executeQuery(QStringLiteral("select * from chatDataBase where fromId =?"), {me}).isEmpty())
            return;
        if (read) {
            // A true read covers the user's whole side of this conversation, so earlier messages
            // to the same destId become read along with the new one.
            db.executeUpdate(QStringLiteral("update chatDataBase set read = ? where fromId= ? and destId = ?"),
                             {QStringLiteral("YES"), me, field(message, "destId")});
        } else {
            // Matching by msgId limits "NO" to the new message; matching by destId would wipe out
            // the "YES" of earlier ones.
            db.executeUpdate(QStringLiteral("update chatDataBase set read = ? where msgId = ?"),
                             {QStringLiteral("NO"), msgId});
        }
    });
}

// The numbering differs from upDataToDataBaseWithType: here "1" empties the conversation rows and
// only "2" empties the messages. The tables themselves stay, so initDataBase need not run again.
void TOSQDBStorageDataModel::deleteDataFromDataBaseWithIDType(const QString& type)
{
    if (type == QLatin1String("1"))
        update(QStringLiteral("DELETE FROM DataStored"));
    else if (type == QLatin1String("2"))
        update(QStringLiteral("DELETE FROM chatDataBase"));
}

// Type "3" returns all conversation rows and ignores count and user. Other types return a page of
// at most 20 messages that user sent or received, newest first.
QList<QVariantMap> TOSQDBStorageDataModel::queryDataFromeDataBaseWithDicType(const QString& type, const QVariant&,
                                                                             qint64 count, const QString& user)
{
    QList<QVariantMap> result;
    if (type == QLatin1String("3")) {
        // lastTime is a TEXT column, so the order is by characters; times with the same number of
        // digits come out newest first.
        for (const QVariantMap& row : query(QStringLiteral("select * from DataStored ORDER BY lastTime DESC"))) {
            QVariantMap dic;
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                // These two are handed out as integers, the remaining columns as text, so callers
                // can rely on the type by key.
                if (it.key() == QLatin1String("messageType") || it.key() == QLatin1String("version"))
                    dic.insert(it.key(), Values::integer(it.value()));
                else
                    dic.insert(it.key(), Values::string(it.value()));
            }
            result.append(dic);
        }
        return result;
    }
    // count is the number of messages to skip, not the page size: 0 or less gives the newest 20,
    // and 20 gives the 21st to the 40th.
    const QList<QVariantMap> rows = count < 1
        ? query(QStringLiteral("select * from chatDataBase where fromId = ? or destId =? ORDER BY sendTime DESC "
                               "limit 20"),
                {user, user})
        : query(QStringLiteral("select * from chatDataBase where fromId = ? or destId =? ORDER BY sendTime DESC "
                               "limit 20 OFFSET ?"),
                {user, user, count});
    // Only the columns named here reach the caller. A new chatDataBase column has to be added to
    // this list before it appears in the result.
    static const char* const columns[] = {"msgId", "fromId", "fromType", "version", "destId", "messageType",
                                          "content", "durantion", "status", "sendTime", "audioLocationPath",
                                          "devType"};
    for (const QVariantMap& row : rows) {
        QVariantMap dic;
        for (const char* column : columns) {
            const QString key = QLatin1String(column);
            if (row.contains(key))
                dic.insert(key, string(row, key));
        }
        // Only the exact text "YES" becomes 1; "NO" and a value that was never set both become 0.
        dic.insert(QStringLiteral("read"), string(row, QStringLiteral("read")) == QLatin1String("YES") ? 1 : 0);
        result.append(dic);
    }
    return result;
}

// Refreshes the preview of a known conversation with newer data. num replaces the unread count
// rather than being added to it, so the caller passes the new total.
void TOSQDBStorageDataModel::queryNumberFromeDataBaseWithdestId(const QString& destId, const QString& num,
                                                                const QString& message, const QString& time,
                                                                const QVariant& messageType,
                                                                const QVariant& version)
{
    withConnection([&](SQLiteConnection& db) {
        const auto rows = db.executeQuery(QStringLiteral("select * from DataStored where destId = ?"), {destId});
        for (const QVariantMap& row : rows) {
            // Equal versions are skipped too, so the same data delivered twice is written once:
            // with 5 stored, an incoming 5 changes nothing and a 6 is written. The version is
            // saved in the same statement as the preview, which keeps the two in step.
            if (integer(row, QStringLiteral("version")) >= Values::integer(version))
                continue;
            db.executeUpdate(QStringLiteral("update DataStored set unReadMessageNum=? ,lastMsg=? , lastTime=?,"
                                            "messageType=?,version = ? where destId=?"),
                             {num, message, time, messageType, version, destId});
        }
    });
}

// An unknown conversation counts as 0 unread, so 0 does not prove that the row exists.
qint64 TOSQDBStorageDataModel::getNumberFromDataBase(const QString& destId)
{
    const auto rows = query(QStringLiteral("select unReadMessageNum from DataStored where destId = ?"), {destId});
    return rows.isEmpty() ? 0 : integer(rows.last(), QStringLiteral("unReadMessageNum"));
}

void TOSQDBStorageDataModel::updataIDToDataBase(const QString& destId)
{
    update(QStringLiteral("update DataStored set unReadMessageNum=? where destId=?"), {QStringLiteral("0"), destId});
}

// Adds up the counts as stored, without looking at disturbFlag, so muted conversations are
// included. An empty table gives 0.
qint64 TOSQDBStorageDataModel::updataNumberToDataBase()
{
    qint64 total = 0;
    for (const QVariantMap& row : query(QStringLiteral("select unReadMessageNum from DataStored ")))
        total += integer(row, QStringLiteral("unReadMessageNum"));
    return total;
}

void TOSQDBStorageDataModel::updataTypeToDataBase(const QVariant& messageType, const QString& destId)
{
    update(QStringLiteral("update DataStored set messageType=? where destId=?"), {messageType, destId});
}

// Unlike queryNumberFromeDataBaseWithdestId, this neither checks nor changes version, so the new
// preview replaces the old one even if that came with a higher version.
void TOSQDBStorageDataModel::updataStatusToDataBase(const QString& status, const QString& destId,
                                                    const QString& contents, const QString& lastTime,
                                                    const QVariant& messageType)
{
    update(QStringLiteral("update DataStored set status=? , lastMsg = ? , lastTime = ?, messageType = ? where  "
                          "destId=?"),
           {status, contents, lastTime, messageType, destId});
}

void TOSQDBStorageDataModel::statusToDataBase(const QString& status, const QString& destId)
{
    update(QStringLiteral("update DataStored set status=?  where  destId=?"), {status, destId});
}

// Adds a minimal conversation row unless one exists. The check uses the destId argument but the
// stored id comes from dic, so both must name the same conversation for the check to prevent a
// second row.
void TOSQDBStorageDataModel::queryFromIDWithDataBase(const QString& destId, const QVariantMap& dic)
{
    if (querydestIdFromDataBase(destId))
        return;
    update(QStringLiteral("INSERT INTO DataStored (destId,name,headImg) VALUES(?,?,?)"),
           {field(dic, "destId"), field(dic, "name"), field(dic, "headImg")});
}

// Removes only the conversation row; its messages stay in chatDataBase and can still be queried.
void TOSQDBStorageDataModel::deletedestIdFromDataBase(const QString& destId)
{
    update(QStringLiteral("delete from DataStored where destId = ?"), {destId});
}

// The result separates several cases. A conversation row gives its own version, or -1 when that is
// 0, so the caller can tell a row without a version from no row at all. Without a row, the version
// of the newest message to or from destId is used, and 0 is returned when there is no such
// message.
qint64 TOSQDBStorageDataModel::queryversionFromDataBase(const QString& destId, const QVariant&)
{
    qint64 result = 0;
    withConnection([&](SQLiteConnection& db) {
        const auto rows = db.executeQuery(QStringLiteral("select * from DataStored where destId = ?"), {destId});
        if (!rows.isEmpty()) {
            const qint64 version = integer(rows.first(), QStringLiteral("version"));
            result = version == 0 ? -1 : version;
            // This leaves only the lambda; result is captured by reference and still reaches the
            // caller.
            return;
        }
        const auto newest = db.executeQuery(
            QStringLiteral("select * from chatDataBase where fromId = ? or destId =? ORDER BY sendTime DESC limit 1"),
            {destId, destId});
        result = newest.isEmpty() ? 0 : integer(newest.first(), QStringLiteral("version"));
    });
    return result;
}

bool TOSQDBStorageDataModel::querydestIdFromDataBase(const QString& destId)
{
    return !query(QStringLiteral("select * from DataStored where destId = ?"), {destId}).isEmpty();
}

// The fromId condition limits the change to messages sent by the signed-in user, so the msgId of a
// received message matches no row.
void TOSQDBStorageDataModel::updataStatusToChatDataBaseUser(const QString& msgId, const QString& status)
{
    update(QStringLiteral("update chatDataBase set status=?  where fromId=? and msgId = ?"),
           {status, currentUserIdText(), msgId});
}

void TOSQDBStorageDataModel::updateUserInfoToDataBase(const QString& destId, const QString& head,
                                                      const QString& name, const QString& unRead)
{
    update(QStringLiteral("update DataStored set name=? ,headImg=?,unReadMessageNum =? where destId=? "),
           {name, head, unRead, destId});
}

// True means that some message from fromId to destId is stored, not that a version was written.
// The write happens only when msgId equals that of the first row returned.
bool TOSQDBStorageDataModel::updataMsgIdAndSeqld(const QString& fromId, const QString& destId,
                                                 const QString& msgId, const QString& version)
{
    bool found = false;
    withConnection([&](SQLiteConnection& db) {
        const auto rows = db.executeQuery(QStringLiteral("select * from chatDataBase where fromId = ? AND destId = ?"),
                                          {fromId, destId});
        if (rows.isEmpty())
            return;
        found = true;
        if (string(rows.first(), QStringLiteral("msgId")) == msgId)
            db.executeUpdate(QStringLiteral("update chatDataBase set version =? where msgId =?"), {version, msgId});
    });
    return found;
}

// Both ids must match for the message to be deleted. The conversation row is not touched, so its
// lastMsg may still show the deleted text until another update replaces it.
void TOSQDBStorageDataModel::deletedestIdFromDataBaseContentMsgId(const QString& destId, const QVariant&,
                                                                  const QString& msgId)
{
    update(QStringLiteral("delete from chatDataBase where destId = ? and msgId = ?"), {destId, msgId});
}

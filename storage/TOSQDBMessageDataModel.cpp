#include "storage/TOSQDBMessageDataModel.h"

#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Values.h"
#include "storage/SQLiteConnection.h"
#include "storage/StoreBatch.h"

#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimeZone>

#include <limits>

using namespace StoreSupport;

namespace {

const QString kRefreshSessionList = QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST");

const QString kCreateMessageData = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS MessageData (msgId TEXT PRIMARY KEY,fromType TEXT, destId TEXT, fromId TEXT, "
    "version TEXT, messageType TEXT, content TEXT, durantion TEXT, status TEXT, sendTime TEXT, fromName TEXT, "
    "imageIconUrl TEXT, devType TEXT, translateContent TEXT, audioLocationPath TEXT, isRead TEXT,sessionId TEXT,"
    "language_type INT , sendStatus INT1)");

const QString kCreateSessionList = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS SessionList (sessionId TEXT PRIMARY KEY,destId TEXT,fromType TEXT,lastTime TEXT,"
    "topFlag TEXT,disturbFlag TEXT,lastMsg TEXT,name TEXT,headImg TEXT,hidden TEXT,unReadMessageNum TEXT, "
    "status TEXT,messageType INTEGER,version INTEGER,fromId TEXT)");

// The friend requests and group notices already counted, by their msgId: a notice delivered again
// is not counted again.
const QString kCreateNoticeReceived = QStringLiteral("CREATE TABLE IF NOT EXISTS NoticeReceived (msgId TEXT PRIMARY KEY)");
// How many of them are kept, the newest: a notice comes again only while it is unacknowledged.
constexpr int kNoticesKept = 2000;

// Received messages not yet stored or dropped, by arrival (seq); a decided one keeps only its id.
const QString kCreateIncomingInbox = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS IncomingInbox (seq INTEGER PRIMARY KEY, msgId TEXT NOT NULL UNIQUE, message TEXT, "
    "decided INTEGER NOT NULL DEFAULT 0)");

const QString kInsertSession = QStringLiteral(
    "INSERT INTO SessionList (sessionId,destId,fromType,lastTime,topFlag,disturbFlag,lastMsg,name,headImg,hidden,"
    "unReadMessageNum,status,messageType,version,fromId) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");

// Names the conversation whose row changed, so that a list can read that row alone.
void postRefresh(const QString& sessionId)
{
    NotificationCenter::defaultCenter().post(kRefreshSessionList, QVariant(), {{QStringLiteral("sessionId"), sessionId}});
}

// The send state as stored: 0 for 0 and 2, 1 for 1, nothing otherwise.
QVariant storedSendState(int sendStatus)
{
    if (sendStatus == 0 || sendStatus == 2)
        return 0;
    if (sendStatus == 1)
        return 1;
    return QVariant(QMetaType(QMetaType::Int));
}

QVariant value(const QString& text)
{
    return text;  // a null text binds as NULL
}

QVariant dicValue(const QVariantMap& dic, const char* key)
{
    return StoreSupport::text(dic.value(QLatin1String(key)));
}

bool hasKey(const QVariantMap& dic, const char* key)
{
    return dic.contains(QLatin1String(key));
}

}  // namespace

QString TOSQDBMessageDataModel::databasePathForUser(const QString& userIdText)
{
    const QString fileName = QStringLiteral("MessageData_%1.db").arg(userIdText);
    if (!isSafeFileComponent(userIdText) || !isSafeFileComponent(fileName)) {
        qWarning().noquote() << "storage: refusing user id" << userIdText
                             << "as part of a database file name";
        return {};
    }
    return documentsPath() + QLatin1Char('/') + fileName;
}

QString TOSQDBMessageDataModel::sessionIdForMessage(const QVariantMap& dic)
{
    const QString fromType = describe(dic.value(QStringLiteral("fromType")));
    const QString destId = describe(dic.value(QStringLiteral("destId")));
    QString peer = destId;
    if (fromType == QLatin1String("1")) {
        const QString fromId = describe(dic.value(QStringLiteral("fromId")));
        peer = fromId == currentUserIdText() ? destId : fromId;
    }
    return fromType + QStringLiteral("00000") + peer;
}

TOSQDBMessageDataModel::TOSQDBMessageDataModel()
    : SQLiteStore(databasePathForUser(currentUserIdText()))
{
    m_messageDatadbPath = databasePath();
}

std::shared_ptr<TOSQDBMessageDataModel> TOSQDBMessageDataModel::sharedInstance()
{
    // The current object; kept until the next call replaces it.
    static auto* current = new std::shared_ptr<TOSQDBMessageDataModel>;
    // The file whose tables were set up last, and the sandbox it was set up in.
    static QString setUpPath;
    static int setUpGeneration = -1;
    // Inside a StoreBatch the file is looked for once per batch.
    thread_local quint64 checkedInBatch = 0;
    const quint64 batch = StoreBatch::openSerial();
    auto store = std::make_shared<TOSQDBMessageDataModel>();
    *current = store;
    const QString path = store->databasePath();
    const bool checked = batch != 0 && batch == checkedInBatch;
    checkedInBatch = batch;
    if (path != setUpPath || setUpGeneration != Sandbox::generation() || (!checked && !QFileInfo::exists(path))) {
        // Another account's file (or none) was in use: its connections close.
        if (!setUpPath.isEmpty() && setUpPath != path)
            SQLiteConnection::closeFile(setUpPath);
        store->initDataBase();
        if (!path.isEmpty() && !QFileInfo::exists(path))
            store->initDataBase();
        setUpPath = path;
        setUpGeneration = Sandbox::generation();
    }
    return store;
}

void TOSQDBMessageDataModel::initDataBase()
{
    const QString userPath = databasePathForUser(currentUserIdText());
    if (!userPath.isEmpty() && !QFileInfo::exists(userPath)) {
        m_messageDatadbPath = userPath;
        setPath(userPath);
    }
    newConnection();
    SQLiteConnection& db = connection();
    if (!db.open())
        return;
    db.setShouldCacheStatements(true);
    QList<Column> messageColumns = textColumns(
        QStringLiteral("MessageData"),
        {QStringLiteral("fromType"), QStringLiteral("destId"), QStringLiteral("fromId"), QStringLiteral("version"),
         QStringLiteral("msgId"), QStringLiteral("messageType"), QStringLiteral("content"),
         QStringLiteral("durantion"), QStringLiteral("status"), QStringLiteral("sendTime"),
         QStringLiteral("devType"), QStringLiteral("translateContent"), QStringLiteral("audioLocationPath"),
         QStringLiteral("isRead"), QStringLiteral("sessionId"), QStringLiteral("fromName"),
         QStringLiteral("imageIconUrl")});
    messageColumns.append({QStringLiteral("language_type"), QStringLiteral("ALTER TABLE MessageData ADD language_type INT")});
    messageColumns.append({QStringLiteral("sendStatus"), QStringLiteral("ALTER TABLE MessageData ADD sendStatus INT1")});
    setUpTable(QStringLiteral("MessageData"), kCreateMessageData, messageColumns);

    QList<Column> sessionColumns = textColumns(
        QStringLiteral("SessionList"),
        {QStringLiteral("sessionId"), QStringLiteral("destId"), QStringLiteral("fromType"), QStringLiteral("lastTime"),
         QStringLiteral("topFlag"), QStringLiteral("disturbFlag"), QStringLiteral("lastMsg"), QStringLiteral("name"),
         QStringLiteral("headImg"), QStringLiteral("hidden"), QStringLiteral("unReadMessageNum"),
         QStringLiteral("status")});
    sessionColumns.append({QStringLiteral("messageType"), QStringLiteral("ALTER TABLE SessionList ADD messageType INTEGER")});
    sessionColumns.append({QStringLiteral("version"), QStringLiteral("ALTER TABLE SessionList ADD version TEXT")});
    sessionColumns.append({QStringLiteral("fromId"), QStringLiteral("ALTER TABLE SessionList ADD fromId TEXT")});
    setUpTable(QStringLiteral("SessionList"), kCreateSessionList, sessionColumns);
    setUpTable(QStringLiteral("NoticeReceived"), kCreateNoticeReceived, {});
    setUpTable(QStringLiteral("IncomingInbox"), kCreateIncomingInbox, {});
    // A conversation's newest page is read for every message received and whenever a chat
    // opens: without this index each read scans and sorts the whole table.
    db.executeUpdate(QStringLiteral("CREATE INDEX IF NOT EXISTS MessageData_sessionId_sendTime "
                                    "ON MessageData (sessionId, sendTime)"));
}

// ---- Messages ----

void TOSQDBMessageDataModel::upDataToDataBaseWithDic(const QVariantMap& dic)
{
    const QString msgId = describe(dic.value(QStringLiteral("msgId")));
    if (Values::isMissing(dic.value(QStringLiteral("msgId"))) || msgId.isEmpty()) {
        // Without an id the row could never be found again, and each store would add one.
        qWarning() << "storage: message without msgId not stored";
        return;
    }
    if (isExistWithMsgId(msgId)) {
        updataStatusToDataBase(dic);
        return;
    }
    (void)insertNewMessageWithDic(dic);
}

bool TOSQDBMessageDataModel::insertNewMessageWithDic(const QVariantMap& dic)
{
    const QString msgId = describe(dic.value(QStringLiteral("msgId")));
    if (Values::isMissing(dic.value(QStringLiteral("msgId"))) || msgId.isEmpty()) {
        qWarning() << "storage: message without msgId not stored";
        return false;
    }
    const QVariant language = dic.value(QStringLiteral("language_type"));
    return update(QStringLiteral("INSERT INTO MessageData (fromType,destId,fromId,version,msgId,messageType,content,"
                          "durantion,status,sendTime,devType,translateContent,audioLocationPath,isRead,sessionId,"
                          "fromName,imageIconUrl,language_type,sendStatus) "
                          "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
           {dicValue(dic, "fromType"), describe(dic.value(QStringLiteral("destId"))),
            describe(dic.value(QStringLiteral("fromId"))), dicValue(dic, "version"), msgId,
            dicValue(dic, "messageType"), dicValue(dic, "content"), dicValue(dic, "durantion"),
            dicValue(dic, "status"), dicValue(dic, "sendTime"), dicValue(dic, "devType"),
            dicValue(dic, "translateContent"), dicValue(dic, "audioLocationPath"), dicValue(dic, "isRead"),
            sessionIdForMessage(dic), dicValue(dic, "fromName"), dicValue(dic, "imageIconUrl"),
            describe(language), dicValue(dic, "sendStatus")});
}

void TOSQDBMessageDataModel::updataStatusToDataBase(const QVariantMap& dic)
{
    if (Values::isMissing(dic.value(QStringLiteral("msgId"))))
        return;
    // Every column from the dictionary, a missing value as none; the conversation id derived again.
    update(QStringLiteral("update MessageData set fromType = ?,destId = ?,fromId = ?,version = ?,msgId = ?,messageType = ?,"
                          "content = ?,durantion = ?,status = ?,sendTime = ?,devType = ?,translateContent = ?,"
                          "audioLocationPath = ?,isRead = ? ,sessionId = ? ,language_type = ? ,sendStatus = ? where  msgId = ?"),
           {describe(dic.value(QStringLiteral("fromType"))), describe(dic.value(QStringLiteral("destId"))),
            describe(dic.value(QStringLiteral("fromId"))), dicValue(dic, "version"), dicValue(dic, "msgId"),
            dicValue(dic, "messageType"), dicValue(dic, "content"), dicValue(dic, "durantion"), dicValue(dic, "status"),
            dicValue(dic, "sendTime"), dicValue(dic, "devType"), dicValue(dic, "translateContent"),
            dicValue(dic, "audioLocationPath"), dicValue(dic, "isRead"), sessionIdForMessage(dic),
            dicValue(dic, "language_type"), dicValue(dic, "sendStatus"), describe(dic.value(QStringLiteral("msgId")))});
}

void TOSQDBMessageDataModel::upDataToDataBaseWithmessageModel(const TOMessageModel& m)
{
    if (m.msgId.isEmpty()) {
        qWarning() << "storage: message without msgId not stored";
        return;
    }
    if (isExistWithMsgId(m.msgId)) {
        updataStatusToDataBaseWithModel(m);
        return;
    }
    update(QStringLiteral("INSERT INTO MessageData (fromType,destId,fromId,version,msgId,messageType,content,"
                          "durantion,status,sendTime,devType,translateContent,audioLocationPath,sessionId,fromName,"
                          "imageIconUrl,language_type,sendStatus) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
           {value(m.fromType), value(m.destId), value(m.fromId), value(m.version), value(m.msgId),
            value(m.messageType), value(m.content), value(m.durantion), value(m.status), value(m.sendTime),
            value(m.devType), value(m.translateContent), value(m.audioLocationPath), value(m.sessionId),
            value(m.fromName), value(m.imageIconUrl), value(m.language_type), storedSendState(m.sendStatus)});
}

void TOSQDBMessageDataModel::updataStatusToDataBaseWithModel(const TOMessageModel& m)
{
    update(QStringLiteral("update MessageData set fromType = ?,destId = ?,fromId = ?,version = ?,msgId = ?,"
                          "messageType = ?,content = ?,durantion = ?,status = ?,sendTime = ?,devType = ?,"
                          "translateContent = ?,audioLocationPath = ?,isRead = ?,language_type = ? , "
                          "sendStatus = ? where  msgId = ?"),
           {value(m.fromType), value(m.destId), value(m.fromId), value(m.version), value(m.msgId),
            value(m.messageType), value(m.content), value(m.durantion), value(m.status), value(m.sendTime),
            value(m.devType), value(m.translateContent), value(m.audioLocationPath), value(m.isRead),
            value(m.language_type), storedSendState(m.sendStatus), value(m.msgId)});
}

void TOSQDBMessageDataModel::updataStatusToChatDataBaseUserStatus(const QString& msgId, const QString& status)
{
    update(QStringLiteral("update MessageData set status=?  where  msgId = ?"), {value(status), value(msgId)});
}

void TOSQDBMessageDataModel::updataStatusToChatDataBaseUserMessageType(const QString& msgId,
                                                                        const QString& messageType)
{
    update(QStringLiteral("update MessageData set messageType =?  where  msgId = ?"),
           {value(messageType), value(msgId)});
}

bool TOSQDBMessageDataModel::deleteDataFromDataBaseWithmsgId(const QString& msgId)
{
    return update(QStringLiteral("delete from MessageData where msgId = ?"), {value(msgId)});
}

bool TOSQDBMessageDataModel::deleteDataFromDataBaseWithUid(const QString& sessionId)
{
    return update(QStringLiteral("delete from MessageData where sessionId = ?"), {value(sessionId)});
}

void TOSQDBMessageDataModel::deleteDataBase()
{
    update(QStringLiteral("DELETE FROM MessageData"));
}

namespace {

QList<std::shared_ptr<TOMessageModel>> messages(const QList<QVariantMap>& rows)
{
    QList<std::shared_ptr<TOMessageModel>> list;
    list.reserve(rows.size());
    for (const QVariantMap& row : rows)
        list.append(TOMessageModel::initWithSQResultSet(row));
    return list;
}

QList<std::shared_ptr<TOMessageListModel>> sessions(const QList<QVariantMap>& rows)
{
    QList<std::shared_ptr<TOMessageListModel>> list;
    list.reserve(rows.size());
    for (const QVariantMap& row : rows)
        list.append(TOMessageListModel::initWithSQResultSet(row));
    return list;
}

}  // namespace

QList<std::shared_ptr<TOMessageModel>> TOSQDBMessageDataModel::queryDataFromDataBaseWithmsgId(const QString& msgId)
{
    if (msgId.isNull())
        return {};
    return messages(query(QStringLiteral("select * from MessageData where msgId = ?"), {msgId}));
}

QList<std::shared_ptr<TOMessageModel>> TOSQDBMessageDataModel::queryDataFromDataBaseWithUid(const QString& sessionId)
{
    if (sessionId.isNull())
        return {};
    // A whole conversation: each row read straight into its model, without a dictionary.
    static const QString sql = QStringLiteral("select %1 from MessageData where sessionId = ? ORDER BY sendTime DESC")
                                   .arg(TOMessageModel::storedColumns().join(QLatin1Char(',')));
    QList<std::shared_ptr<TOMessageModel>> list;
    withConnection([&](SQLiteConnection& db) {
        list.clear();
        db.executeRows(sql, {sessionId}, [&list](const SQLiteConnection::Row& row) {
            list.append(TOMessageModel::initWithStoredValues([&row](int i) { return row.value(i); }));
            return true;
        });
    });
    return list;
}

QList<std::shared_ptr<TOMessageModel>> TOSQDBMessageDataModel::queryDataFromDataBaseWithmessageType(
    qint64 messageType, const QString& sessionId)
{
    if (sessionId.isNull())
        return {};
    // In the order the rows were stored: the conversation's index would otherwise hand them
    // back by sendTime.
    QList<QVariantMap> rows =
        query(QStringLiteral("select * from MessageData where sessionId = ? ORDER BY rowid"), {sessionId});
    rows.removeIf([messageType](const QVariantMap& row) { return integer(row, QStringLiteral("messageType")) != messageType; });
    return messages(rows);
}

QList<std::shared_ptr<TOMessageModel>> TOSQDBMessageDataModel::queryDataFromeDataBaseWithDicSessionId(
    const QString& sessionId, qint64 count)
{
    if (count < 1) {
        return messages(query(
            QStringLiteral("select * from MessageData where sessionId = ? ORDER BY sendTime DESC limit 20"),
            {value(sessionId)}));
    }
    return messages(query(
        QStringLiteral("select * from MessageData where sessionId = ? ORDER BY sendTime DESC limit 20 OFFSET ?"),
        {value(sessionId), count}));
}

qint64 TOSQDBMessageDataModel::newestSendTimeWithSessionId(const QString& sessionId)
{
    return Values::integerValue(newestSendTimeTextWithSessionId(sessionId));
}

QString TOSQDBMessageDataModel::newestSendTimeTextWithSessionId(const QString& sessionId)
{
    if (sessionId.isNull())
        return {};
    const QList<QVariantMap> rows = query(
        QStringLiteral("select sendTime from MessageData where sessionId = ? ORDER BY sendTime DESC limit 1"), {sessionId});
    return rows.isEmpty() ? QString() : Values::string(rows.first().value(QStringLiteral("sendTime")));
}

bool TOSQDBMessageDataModel::isExistWithMsgId(const QString& msgId)
{
    if (msgId.isNull())
        return false;
    return hasRow(QStringLiteral("select msgId from MessageData where msgId = ? limit 1"), {msgId});
}

bool TOSQDBMessageDataModel::isNoticeReceivedWithMsgId(const QString& msgId)
{
    if (msgId.isEmpty())
        return false;
    return hasRow(QStringLiteral("select msgId from NoticeReceived where msgId = ? limit 1"), {msgId});
}

bool TOSQDBMessageDataModel::markNoticeReceivedWithMsgId(const QString& msgId)
{
    if (msgId.isEmpty())
        return false;
    if (!update(QStringLiteral("INSERT INTO NoticeReceived (msgId) VALUES(?)"), {msgId}))
        return false;
    update(QStringLiteral("DELETE FROM NoticeReceived WHERE rowid <= (SELECT max(rowid) FROM NoticeReceived) - ?"),
           {kNoticesKept});
    return true;
}

bool TOSQDBMessageDataModel::keepIncomingWithMsgId(const QString& msgId, const QVariantMap& message)
{
    if (msgId.isEmpty())
        return false;
    // A message decided once and handed out again (its acknowledgement was lost) waits anew, at
    // the end of the line.
    const QString json = QString::fromUtf8(Values::toJson(message));
    return writeTogether([&] {
        return update(QStringLiteral("DELETE FROM IncomingInbox WHERE msgId = ? AND decided = 1"), {msgId})
               && update(QStringLiteral("INSERT OR IGNORE INTO IncomingInbox (msgId, message) VALUES(?, ?)"), {msgId, json});
    });
}

bool TOSQDBMessageDataModel::decideIncomingWithMsgId(const QString& msgId)
{
    if (msgId.isEmpty())
        return false;
    if (!update(QStringLiteral("UPDATE IncomingInbox SET decided = 1, message = NULL WHERE msgId = ?"), {msgId}))
        return false;
    update(QStringLiteral("DELETE FROM IncomingInbox WHERE decided = 1 AND seq <= (SELECT max(seq) FROM IncomingInbox) - ?"),
           {kDecidedIncomingKept});
    return true;
}

bool TOSQDBMessageDataModel::isIncomingDecidedWithMsgId(const QString& msgId)
{
    if (msgId.isEmpty())
        return false;
    return hasRow(QStringLiteral("select msgId from IncomingInbox where msgId = ? and decided = 1 limit 1"), {msgId});
}

QList<QVariantMap> TOSQDBMessageDataModel::waitingIncoming()
{
    QList<QVariantMap> messages;
    const QList<QVariantMap> rows =
        query(QStringLiteral("select msgId, message from IncomingInbox where decided = 0 ORDER BY seq"));
    for (const QVariantMap& row : rows) {
        const QString msgId = StoreSupport::string(row, QStringLiteral("msgId"));
        const QVariant message = Values::fromJson(StoreSupport::string(row, QStringLiteral("message")).toUtf8());
        if (!Values::isMap(message) || Values::string(message.toMap().value(QStringLiteral("msgId"))) != msgId) {
            qWarning() << "storage: unreadable received message" << msgId << "dropped";
            decideIncomingWithMsgId(msgId);
            continue;
        }
        messages.append(message.toMap());
    }
    return messages;
}

// ---- Conversation rows ----

bool TOSQDBMessageDataModel::writeTogether(const std::function<bool()>& writes)
{
    bool kept = false;
    withConnection([&](SQLiteConnection& db) {
        kept = false;
        if (!db.beginTransaction())
            return;
        if (writes() && db.commit()) {
            kept = true;
            return;
        }
        db.rollback();
    });
    return kept;
}

void TOSQDBMessageDataModel::upDataToSessionListWithSessionModel(const TOMessageListModel& r)
{
    if (r.sessionId.isEmpty()) {
        // A row without id could not be found again and would be added anew at each write.
        qWarning() << "storage: conversation row without sessionId not stored";
        return;
    }
    if (!querySessionListWithmsgId(r.sessionId).isEmpty()) {
        updataStatusToSessionListWithModel(r);
        return;
    }
    if (update(kInsertSession, {value(r.sessionId), value(r.destId), value(r.fromType), value(r.lastTime),
                                value(r.topFlag), value(r.disturbFlag), value(r.lastMsg), value(r.name),
                                value(r.headImg), value(r.hidden), value(r.unReadMessageNum), value(r.status),
                                r.messageType, r.version, value(r.fromId)})) {
        postRefresh(r.sessionId);
    }
}

void TOSQDBMessageDataModel::updataStatusToSessionListWithModel(const TOMessageListModel& r)
{
    update(QStringLiteral("update SessionList set sessionId = ?, destId = ?,fromType = ?,lastTime = ?,topFlag = ?,"
                          "disturbFlag = ?,lastMsg = ?,name = ?,headImg = ?,hidden = ?,unReadMessageNum = ?,"
                          "status = ?,messageType = ?,fromId = ?,version = ? where  sessionId = ?"),
           {value(r.sessionId), value(r.destId), value(r.fromType), value(r.lastTime), value(r.topFlag),
            value(r.disturbFlag), value(r.lastMsg), value(r.name), value(r.headImg), value(r.hidden),
            value(r.unReadMessageNum), value(r.status), r.messageType, value(r.fromId), r.version,
            value(r.sessionId)});
}

namespace {

QString derivedSessionId(const QVariantMap& dic)
{
    return describe(dic.value(QStringLiteral("fromType"))) + QStringLiteral("00000")
        + describe(dic.value(QStringLiteral("destId")));
}

}  // namespace

void TOSQDBMessageDataModel::upDataToSessionListWithDic(const QVariantMap& dic)
{
    const QString sessionId = describe(dic.value(QStringLiteral("sessionId")));
    if (!querySessionListWithmsgId(sessionId).isEmpty()) {
        updataStatusToSessionList(dic);
        return;
    }
    update(kInsertSession,
           {derivedSessionId(dic), describe(dic.value(QStringLiteral("destId"))),
            describe(dic.value(QStringLiteral("fromType"))), describe(dic.value(QStringLiteral("lastTime"))),
            dicValue(dic, "topFlag"), dicValue(dic, "disturbFlag"), dicValue(dic, "lastMsg"), dicValue(dic, "name"),
            dicValue(dic, "headImg"), dicValue(dic, "hidden"), dicValue(dic, "unReadMessageNum"),
            dicValue(dic, "status"), dicValue(dic, "messageType"), dicValue(dic, "version"), dicValue(dic, "fromId")});
}

void TOSQDBMessageDataModel::updataStatusToSessionList(const QVariantMap& dic)
{
    const QString sessionId = derivedSessionId(dic);
    QStringList assignments{QStringLiteral("sessionId = ?")};
    QVariantList values{sessionId};
    static const char* const textForms[] = {"destId", "fromType", "lastTime"};
    static const char* const plain[] = {"topFlag", "disturbFlag", "lastMsg", "name", "headImg", "hidden",
                                        "unReadMessageNum", "status", "messageType", "fromId", "version"};
    for (const char* column : textForms) {
        if (hasKey(dic, column)) {
            assignments.append(QStringLiteral("%1 = ?").arg(QLatin1String(column)));
            values.append(describe(dic.value(QLatin1String(column))));
        }
    }
    for (const char* column : plain) {
        if (hasKey(dic, column)) {
            assignments.append(QStringLiteral("%1 = ?").arg(QLatin1String(column)));
            values.append(dicValue(dic, column));
        }
    }
    values.append(sessionId);
    update(QStringLiteral("update SessionList set %1 where  sessionId = ?").arg(assignments.join(QLatin1Char(','))),
           values);
}

QList<std::shared_ptr<TOMessageListModel>> TOSQDBMessageDataModel::querySessionListWithmsgId(const QString& sessionId)
{
    if (sessionId.isNull())
        return {};
    return sessions(query(QStringLiteral("select * from SessionList where sessionId = ?"), {sessionId}));
}

QList<std::shared_ptr<TOMessageListModel>> TOSQDBMessageDataModel::queryDataFromSessionAllList()
{
    ++s_wholeListReads;
    auto all = sessions(query(QStringLiteral("select * from SessionList ORDER BY CAST(lastTime AS INTEGER) DESC ")));
    // Own last messages carry the phone's time, anybody else's the server's.
    TOMessageListModel::sortNewestFirst(all);
    QList<std::shared_ptr<TOMessageListModel>> pinned;
    QList<std::shared_ptr<TOMessageListModel>> others;
    for (const auto& row : all) {
        if (Values::integerValue(row->topFlag) == 1)
            pinned.append(row);
        else
            others.append(row);
    }
    return pinned + others;
}

void TOSQDBMessageDataModel::queryNumberFromeDataBaseWithdestId(const QString& sessionId, const QString& num,
                                                                 const QString& message, const QString& time,
                                                                 const QVariant& messageType,
                                                                 const QVariant& version, const QString& fromId)
{
    if (sessionId.isNull())
        return;
    int updated = 0;
    withConnection([&](SQLiteConnection& db) {
        const auto rows = db.executeQuery(QStringLiteral("select sessionId from SessionList where sessionId = ?"),
                                          {sessionId});
        for (int i = 0; i < rows.size(); ++i) {
            if (db.executeUpdate(QStringLiteral("update SessionList set unReadMessageNum=? ,lastMsg=? , lastTime=?,"
                                                "messageType=?,fromId=?,version = ? where sessionId=?"),
                                 {value(num), value(message), value(time), messageType, value(fromId), version,
                                  sessionId}))
                ++updated;
        }
    });
    for (int i = 0; i < updated; ++i)
        postRefresh(sessionId);
}

bool TOSQDBMessageDataModel::updateSessionRowWithSessionId(const QString& sessionId, const QString& num,
                                                           const QString& message, const QString& time,
                                                           const QVariant& messageType, const QVariant& version,
                                                           const QString& fromId)
{
    return !sessionId.isNull()
        && update(QStringLiteral("update SessionList set unReadMessageNum=? ,lastMsg=? , lastTime=?,"
                                 "messageType=?,fromId=?,version = ? where sessionId=?"),
                  {value(num), value(message), value(time), messageType, value(fromId), version, sessionId});
}

void TOSQDBMessageDataModel::updateUserInfoToDataBase(const QString& sessionId, const QString& head,
                                                       const QString& name, const QString& unRead)
{
    update(QStringLiteral("update SessionList set name=? ,headImg=?,unReadMessageNum =? where sessionId=? "),
           {value(name), value(head), value(unRead), value(sessionId)});
}

qint64 TOSQDBMessageDataModel::getNumberFromDataBase(const QString& sessionId)
{
    if (sessionId.isNull())
        return 0;
    const auto rows = query(QStringLiteral("select unReadMessageNum from SessionList where sessionId = ?"),
                            {sessionId});
    return rows.isEmpty() ? 0 : integer(rows.last(), QStringLiteral("unReadMessageNum"));
}

void TOSQDBMessageDataModel::updataIDToDataBase(const QString& sessionId)
{
    if (update(QStringLiteral("update SessionList set unReadMessageNum=? where sessionId=?"),
               {QStringLiteral("0"), value(sessionId)}))
        postRefresh(sessionId);
}

qint64 TOSQDBMessageDataModel::updataNumberToDataBase()
{
    qint64 total = 0;
    for (const QVariantMap& row : query(QStringLiteral("select unReadMessageNum from SessionList "))) {
        // Each count is read as a 32-bit integer.
        total += qBound<qint64>(qint64(std::numeric_limits<qint32>::min()), integer(row, QStringLiteral("unReadMessageNum")),
                                qint64(std::numeric_limits<qint32>::max()));
    }
    return total;
}

qint64 TOSQDBMessageDataModel::unreadSumWithoutMuted()
{
    // Read by position, without a map a row: the list adds them up once a turn while messages come.
    qint64 total = 0;
    withConnection([&](SQLiteConnection& db) {
        total = 0;
        db.executeQueryRows(QStringLiteral("select unReadMessageNum from SessionList where unReadMessageNum != '10086'"),
                            {}, [&total](const QSqlQuery& row) {
                                const qint64 n = row.isNull(0) ? 0 : Values::integer(row.value(0));
                                total += qBound<qint64>(0, n, qint64(std::numeric_limits<qint32>::max()));
                                return true;
                            });
    });
    return total;
}

void TOSQDBMessageDataModel::updataSessionListTopFlagWithSessionId(const QString& sessionId, const QString& topFlag)
{
    update(QStringLiteral("update SessionList set topFlag=? where sessionId=?"), {value(topFlag), value(sessionId)});
}

bool TOSQDBMessageDataModel::deleteSessionWithSessionId(const QString& sessionId)
{
    return update(QStringLiteral("delete from SessionList where sessionId = ?"), {value(sessionId)});
}

void TOSQDBMessageDataModel::updateSessionDisturbFlagWithSessionId(const QString& sessionId,
                                                                    const QString& disturbFlag)
{
    if (update(QStringLiteral("update SessionList set disturbFlag = ? where  sessionId = ?"),
               {value(disturbFlag), value(sessionId)}))
        postRefresh(sessionId);
}

void TOSQDBMessageDataModel::updateSessionUserMarkNameWithSessionId(const QString& sessionId, const QString& markName)
{
    if (update(QStringLiteral("update SessionList set name = ? where  sessionId = ?"),
               {value(markName), value(sessionId)}))
        postRefresh(sessionId);
}

bool TOSQDBMessageDataModel::querySessionDisturbFlagWithSessionId(const QString& sessionId)
{
    const auto rows = query(QStringLiteral("select * from SessionList where sessionId = ?"), {value(sessionId)});
    if (rows.isEmpty())
        return true;
    return Values::integerValue(TOMessageListModel::initWithSQResultSet(rows.first())->disturbFlag) != 0;
}

QString TOSQDBMessageDataModel::timestampSwitchTime(qint64 seconds, const QString& format)
{
    QTimeZone zone(QByteArrayLiteral("Asia/Beijing"));
    if (!zone.isValid())
        zone = QTimeZone::systemTimeZone();
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, zone);
    return QLocale::c().toString(time, format);
}

#include "storage/TOSQDBAddFriendRequestDataModel.h"

#include "contacts/TONewFriendListModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "storage/SQLiteConnection.h"

using namespace StoreSupport;

namespace {

const QStringList kColumns = {QStringLiteral("request_id"),        QStringLiteral("audit_comment"),
                              QStringLiteral("audit_status"),      QStringLiteral("applyId"),
                              QStringLiteral("request_attach_info"), QStringLiteral("request_comment"),
                              QStringLiteral("request_head_img"),  QStringLiteral("request_time"),
                              QStringLiteral("request_user_name"), QStringLiteral("uid"),
                              QStringLiteral("category"),          QStringLiteral("messageType"),
                              QStringLiteral("addFriend_id")};

QString addFriendId(const QString& userId, const QString& requestId)
{
    return QStringLiteral("%1_%2").arg(userId, requestId.isNull() ? QStringLiteral("(null)") : requestId);
}

QString textForm(const QString& value)
{
    return value.isNull() ? QStringLiteral("(null)") : value;
}

TOSQDBAddFriendRequestDataModel::Requests requests(const QList<QVariantMap>& rows)
{
    TOSQDBAddFriendRequestDataModel::Requests list;
    for (const QVariantMap& row : rows)
        list.append(TONewFriendListModel::initWithSQResultSet(row));
    return list;
}

}  // namespace

TOSQDBAddFriendRequestDataModel::TOSQDBAddFriendRequestDataModel()
    : SQLiteStore(documentsPath() + QStringLiteral("/AddFriendData.db"))
    , m_messageDatadbPath(databasePath())
{
}

TOSQDBAddFriendRequestDataModel& TOSQDBAddFriendRequestDataModel::sharedInstance()
{
    return sharedStore<TOSQDBAddFriendRequestDataModel>();
}

void TOSQDBAddFriendRequestDataModel::initDataBase()
{
    newConnection();
    SQLiteConnection& db = connection();
    if (!db.open())
        return;
    db.setShouldCacheStatements(true);
    const QList<Column> columns = textColumns(QStringLiteral("AddFriendData"), kColumns,
                                              {QStringLiteral("request_id"), QStringLiteral("addFriend_id")});
    setUpTable(QStringLiteral("AddFriendData"),
               QStringLiteral("CREATE TABLE IF NOT EXISTS AddFriendData (request_id TEXT ,audit_comment TEXT,"
                              "audit_status TEXT,applyId TEXT,request_attach_info TEXT,request_comment TEXT,"
                              "request_head_img TEXT,request_time TEXT,request_user_name TEXT,uid TEXT,"
                              "category TEXT,messageType TEXT,addFriend_id TEXT PRIMARY KEY)"),
               columns);
    db.close();
}

void TOSQDBAddFriendRequestDataModel::upDataToDataBaseWithDic(const TONewFriendListModel& r)
{
    if (!queryDataFromDataBaseWithRequestId(r.request_id, r.category).isEmpty()) {
        updataStatusToDataBase(r);
        return;
    }
    // The user id is bound as none while nobody is signed in (no lookup matches that row again);
    // addFriend_id holds its text form.
    const QString userId = currentUserId();
    const bool inserted = update(
        QStringLiteral("INSERT INTO AddFriendData (request_id,audit_comment,audit_status,applyId,request_attach_info,"
                       "request_comment,request_head_img,request_time,request_user_name,uid,category,messageType,"
                       "addFriend_id) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {r.request_id, r.audit_comment, r.audit_status, r.applyId, r.request_attach_info, r.request_comment,
         r.request_head_img, r.request_time, r.request_user_name, userId, r.category, r.messageType,
         addFriendId(currentUserIdText(), r.request_id)});
    if (inserted)
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
}

void TOSQDBAddFriendRequestDataModel::updataStatusToDataBase(const TONewFriendListModel& r)
{
    const QString userId = currentUserId();
    update(QStringLiteral("update AddFriendData set audit_comment = ?,audit_status = ?,applyId = ?,"
                          "request_attach_info = ?,request_comment = ?,request_head_img = ?,request_time = ?,"
                          "request_user_name = ?,messageType = ? where  request_id = ? and uid = ? and category = ? "
                          "and addFriend_id = ?"),
           {r.audit_comment, r.audit_status, r.applyId, r.request_attach_info, r.request_comment, r.request_head_img,
            r.request_time, r.request_user_name, r.messageType, textForm(r.request_id), userId,
            textForm(r.category), addFriendId(currentUserIdText(), r.request_id)});
}

TOSQDBAddFriendRequestDataModel::Requests TOSQDBAddFriendRequestDataModel::queryDataFromDataBaseWithRequestId(
    const QString& requestId, const QString& category)
{
    if (requestId.isNull() || category.isNull())
        return {};
    return requests(query(QStringLiteral("select * from AddFriendData where request_id = ? and uid = ? and "
                                         "category = ? and addFriend_id = ?"),
                          {requestId, currentUserId(), category, addFriendId(currentUserIdText(), requestId)}));
}

TOSQDBAddFriendRequestDataModel::Requests TOSQDBAddFriendRequestDataModel::queryAllAddFriendRequestListWithcategory(
    const QString& category)
{
    return requests(query(QStringLiteral("select * from AddFriendData where uid = ? and category = ?"),
                          {currentUserId(), category}));
}

TOSQDBAddFriendRequestDataModel::Requests TOSQDBAddFriendRequestDataModel::queryAllAddFriendRequestList()
{
    return requests(query(QStringLiteral("select * from AddFriendData where uid = ?"), {currentUserId()}));
}

void TOSQDBAddFriendRequestDataModel::updataAddFriendRequestStatusWithRequestId(const QString& requestId,
                                                                                const QString& auditStatus,
                                                                                const QString& category)
{
    update(QStringLiteral("update AddFriendData set audit_status=? where request_id = ? and uid = ? and "
                          "category = ?"),
           {auditStatus, requestId, currentUserId(), category});
}

void TOSQDBAddFriendRequestDataModel::deleteAddFriendRequestStatusWithRequestId(const QString& requestId,
                                                                                const QString&,
                                                                                const QString& category)
{
    update(QStringLiteral("DELETE FROM AddFriendData where request_id = ? and uid = ? and category = ?"),
           {requestId, currentUserId(), category});
}

#include "storage/TOSQDBAccountDataModel.h"

#include "net/TOAccountModel.h"
#include "platform/foundation/Values.h"
#include "storage/KeyedFields.h"
#include "storage/SQLiteConnection.h"

using namespace StoreSupport;

namespace {

// Migration order; uid's statement (a key column) is refused by SQLite and only matters
// for a table that lacks it.
const QStringList kMigrationColumns = {
    QStringLiteral("account"),  QStringLiteral("password"),        QStringLiteral("headUrl"),
    QStringLiteral("birthday"), QStringLiteral("city"),            QStringLiteral("createTime"),
    QStringLiteral("detail"),   QStringLiteral("district"),        QStringLiteral("uid"),
    QStringLiteral("isOnline"), QStringLiteral("mail"),            QStringLiteral("mobile"),
    QStringLiteral("name"),     QStringLiteral("nickName"),        QStringLiteral("province"),
    QStringLiteral("sex"),      QStringLiteral("sign"),            QStringLiteral("status"),
    QStringLiteral("newNotification"), QStringLiteral("needAuth"), QStringLiteral("searchMobile"),
    QStringLiteral("payInfo"),  QStringLiteral("idNo"),            QStringLiteral("isAuth"),
    QStringLiteral("realName"), QStringLiteral("country")};

// Columns a dictionary update may write, with their keys.
const QList<KeyedFields::ColumnKey> kDictionaryUpdate = {
    {QStringLiteral("headurl"), QStringLiteral("headUrl")},
    {QStringLiteral("birthday"), QStringLiteral("birthday")},
    {QStringLiteral("city"), QStringLiteral("city")},
    {QStringLiteral("createTime"), QStringLiteral("createTime")},
    {QStringLiteral("detail"), QStringLiteral("detail")},
    {QStringLiteral("district"), QStringLiteral("district")},
    {QStringLiteral("isOnline"), QStringLiteral("isOnline")},
    {QStringLiteral("mail"), QStringLiteral("mail")},
    {QStringLiteral("mobile"), QStringLiteral("mobile")},
    {QStringLiteral("name"), QStringLiteral("name")},
    {QStringLiteral("nickName"), QStringLiteral("nickName")},
    {QStringLiteral("province"), QStringLiteral("province")},
    {QStringLiteral("sex"), QStringLiteral("sex")},
    {QStringLiteral("sign"), QStringLiteral("sign")},
    {QStringLiteral("status"), QStringLiteral("status")},
    {QStringLiteral("newNotification"), QStringLiteral("newNotification")},
    {QStringLiteral("needAuth"), QStringLiteral("needAuth")},
    {QStringLiteral("searchMobile"), QStringLiteral("searchMobile")},
    {QStringLiteral("country"), QStringLiteral("country")}};

QList<TOAccountModel> accounts(const QList<QVariantMap>& rows)
{
    QList<TOAccountModel> list;
    for (const QVariantMap& row : rows)
        list.append(TOAccountModel::initWithSQResultSet(row));
    return list;
}

}  // namespace

TOSQDBAccountDataModel::TOSQDBAccountDataModel()
    : SQLiteStore(documentsPath() + QStringLiteral("/AccountData.db"))
    , m_accountDatadbPath(databasePath())
{
}

TOSQDBAccountDataModel& TOSQDBAccountDataModel::sharedInstance()
{
    return sharedStore<TOSQDBAccountDataModel>();
}

void TOSQDBAccountDataModel::initDataBase()
{
    newConnection();
    SQLiteConnection& db = connection();
    if (!db.open())
        return;
    db.setShouldCacheStatements(true);
    const QList<Column> columns =
        textColumns(QStringLiteral("AccountData"), kMigrationColumns, {QStringLiteral("uid")});
    setUpTable(QStringLiteral("AccountData"),
               QStringLiteral("CREATE TABLE IF NOT EXISTS AccountData (uid TEXT PRIMARY KEY,account TEXT, password "
                              "TEXT, headUrl TEXT, birthday TEXT, city TEXT, createTime TEXT, detail TEXT, district "
                              "TEXT, isOnline TEXT, mail TEXT, mobile TEXT, name TEXT, nickName TEXT, province TEXT, "
                              "sex TEXT, sign TEXT, status TEXT,newNotification TEXT,needAuth TEXT, searchMobile "
                              "TEXT,payInfo TEXT,idNo TEXT,isAuth Text,realName Text,country Text)"),
               columns);
    db.close();
}

void TOSQDBAccountDataModel::upDataToDataBaseWithAccountModel(const TOAccountModel& a)
{
    if (a.uid.isEmpty()) {
        qWarning() << "storage: account without uid not stored";
        return;
    }
    if (!queryDataFromDataBaseWithAccountUid(QString(), a.uid).isEmpty()) {
        updataStatusToDataBaseWithModel(a);
        return;
    }
    update(QStringLiteral("INSERT INTO AccountData (account,password,headurl,birthday,city,createTime,detail,"
                          "district,uid,isOnline,mail,mobile,name,nickName,province,sex,sign,status,newNotification,"
                          "needAuth,searchMobile,payInfo,idNo,isAuth,realName,country) "
                          "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
           {a.account, a.password, a.headUrl, a.birthday, a.city, a.createTime, a.detail, a.district, a.uid,
            a.isOnline, a.mail, a.mobile, a.name, a.nickName, a.province, a.sex, a.sign, a.status,
            a.notificationNew, a.needAuth, a.searchMobile, a.payInfo, a.idNo, a.isAuth, a.realName, a.country});
}

void TOSQDBAccountDataModel::updataStatusToDataBaseWithModel(const TOAccountModel& a)
{
    update(QStringLiteral("update AccountData set headurl = ?,birthday = ?,city = ?,createTime = ?,detail = ?,"
                          "district = ?,isOnline = ?,mail = ?,mobile = ?,name = ?,nickName = ?,province = ?,sex = ?,"
                          "sign = ?,status = ?,newNotification = ?,needAuth = ?, searchMobile = ? ,payInfo = ? ,"
                          "idNo = ? ,isAuth = ? , realName =?, country = ?  where  uid = ?"),
           {a.headUrl, a.birthday, a.city, a.createTime, a.detail, a.district, a.isOnline, a.mail, a.mobile, a.name,
            a.nickName, a.province, a.sex, a.sign, a.status, a.notificationNew, a.needAuth, a.searchMobile,
            a.payInfo, a.idNo, a.isAuth, a.realName, a.country, a.uid});
}

void TOSQDBAccountDataModel::upDataToDataBaseWithDic(const QVariantMap& dic)
{
    const QVariant id = dic.value(QStringLiteral("id"));
    if (Values::isMissing(id) || Values::string(id).isEmpty()) {
        qWarning() << "storage: account without id not stored";
        return;
    }
    if (!queryDataFromDataBaseWithAccountUid(QString(), Values::string(id)).isEmpty()) {
        updataStatusToDataBase(dic);
        return;
    }
    QVariantList values;
    for (const char* key : {"account", "password", "headUrl", "birthday", "city", "createTime", "detail", "district",
                            "id", "isOnline", "mail", "mobile", "name", "nickName", "province", "sex", "sign",
                            "status", "newNotification", "needAuth", "searchMobile", "country"})
        values.append(text(dic.value(QLatin1String(key))));
    update(QStringLiteral("INSERT INTO AccountData (account,password,headUrl,birthday,city,createTime,detail,"
                          "district,uid,isOnline ,mail,mobile,name,nickName,province,sex,sign,status,newNotification,"
                          "needAuth, searchMobile,country) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
           values);
}

void TOSQDBAccountDataModel::updataStatusToDataBase(const QVariantMap& dic)
{
    // Only the columns the dictionary names: a partial dictionary must not wipe the rest.
    KeyedFields::Assignments set = KeyedFields::assignments(dic, kDictionaryUpdate, text);
    if (set.isEmpty())
        return;
    set.values.append(text(dic.value(QStringLiteral("id"))));
    update(QStringLiteral("update AccountData set %1 where  uid = ?").arg(set.sql), set.values);
}

QList<TOAccountModel> TOSQDBAccountDataModel::queryDataFromDataBaseWithAccountUid(const QString& account,
                                                                                  const QString& uid)
{
    return accounts(query(QStringLiteral("select * from AccountData where account = ? or uid = ?"), {account, uid}));
}

QList<TOAccountModel> TOSQDBAccountDataModel::queryDataFromDataBaseWithAccount(const QString& account)
{
    return accounts(query(QStringLiteral("select * from AccountData where account = ?"), {account}));
}

void TOSQDBAccountDataModel::updataStatusToDataBaseNewNotificationNeedAuthSearchMobile(
    const QString& uid, const QString& newNotification, const QString& needAuth, const QString& searchMobile)
{
    update(QStringLiteral("update AccountData set newNotification=? , needAuth=? , searchMobile=? where  uid=?"),
           {newNotification, needAuth, searchMobile, uid});
}

void TOSQDBAccountDataModel::updataUserHeadUrl(const QString& headUrl)
{
    update(QStringLiteral("update AccountData set headurl = ? where  uid = ?"), {headUrl, currentUserId()});
}

void TOSQDBAccountDataModel::updataUserPayPwd(const QString& payInfo)
{
    update(QStringLiteral("update AccountData set payInfo = ? where  uid = ?"), {payInfo, currentUserId()});
}

void TOSQDBAccountDataModel::updataisAuth(const QString& isAuth)
{
    update(QStringLiteral("update AccountData set isAuth = ? where  uid = ?"), {isAuth, currentUserId()});
}

bool TOSQDBAccountDataModel::deleteDataFromDataBaseWithUid(const QString& uid)
{
    return update(QStringLiteral("delete from AccountData where uid = ?"), {uid});
}

void TOSQDBAccountDataModel::deleteDataBase()
{
    update(QStringLiteral("DELETE FROM AccountData"));
}

void TOSQDBAccountDataModel::updataStatusToDataBaseUidNicknamePassword(const QString&, const QString&,
                                                                       const QString&, const QString&)
{
}

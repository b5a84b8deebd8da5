/*
 * Keeps pins as rows of one table, TopListData, and finds them by destId and destType together.
 * initDataBase opens the file itself, prepares the table and closes the file again; it has to run
 * before the other methods, which go through the base class's query and update. The lookup by pair
 * is the centre: inserting asks it whether the pair is already there, and the flag is only its
 * answer turned into text.
 */
#include "storage/TOSQDBTopListDataModel.h"

#include "storage/SQLiteConnection.h"

using namespace StoreSupport;

TOSQDBTopListDataModel::TOSQDBTopListDataModel()
    : SQLiteStore(documentsPath() + QStringLiteral("/TopListData.db"))
    , m_contactDatadbPath(databasePath())
{
}

TOSQDBTopListDataModel& TOSQDBTopListDataModel::sharedInstance()
{
    return sharedStore<TOSQDBTopListDataModel>();
}

// The connection is made anew before it is fetched, and a file that can't be opened leaves the
// table untouched. CREATE TABLE IF NOT EXISTS does nothing to an existing table, so a column that
// an older table lacks can come only from its ALTER statement; a new column therefore needs both.
void TOSQDBTopListDataModel::initDataBase()
{
    newConnection();
    SQLiteConnection& db = connection();
    if (!db.open())
        return;
    db.setShouldCacheStatements(true);
    setUpTable(QStringLiteral("TopListData"),
               QStringLiteral("CREATE TABLE IF NOT EXISTS TopListData ( destId TEXT, destType TEXT, userId TEXT)"),
               {{QStringLiteral("destId"), QStringLiteral("ALTER TABLE TopListData ADD destId TEXT")},
                {QStringLiteral("destType"), QStringLiteral("ALTER TABLE TopListData ADD destType TEXT")},
                {QStringLiteral("userId"), QStringLiteral("ALTER TABLE TopListData ADD userId TEXT")}});
    db.close();
}

void TOSQDBTopListDataModel::insertDataToTopListDataBaseWithDic(const QVariantMap& dic)
{
    const QString destId = describe(dic.value(QStringLiteral("destId")));
    const QString destType = describe(dic.value(QStringLiteral("destType")));
    // The table has no unique constraint, so this lookup is what keeps a pair from being stored
    // twice. A pair already present keeps its old userId, even when the dictionary brings another.
    if (!queryDataFromTopListDataBaseWithDestId(destId, destType).isEmpty())
        return;
    update(QStringLiteral("INSERT INTO TopListData (destId,destType,userId) VALUES(?,?,?)"),
           {text(dic.value(QStringLiteral("destId"))), text(dic.value(QStringLiteral("destType"))),
            text(dic.value(QStringLiteral("userId")))});
}

QList<QVariantMap> TOSQDBTopListDataModel::queryDataFromTopListDataBaseWithDestId(const QString& destId,
                                                                                  const QString& destType)
{
    QList<QVariantMap> pins;
    // Null ids stop here, while empty but non-null text still goes to the query.
    if (destId.isNull() || destType.isNull())
        return pins;
    const auto rows = query(QStringLiteral("select * from TopListData where destId = ? and destType = ?"),
                            {destId, destType});
    for (const QVariantMap& row : rows) {
        QVariantMap pin;
        for (const char* key : {"destId", "destType", "userId"}) {
            const QString column = QLatin1String(key);
            // A column missing from the row is left out of the pin, so readers must allow for an
            // absent key.
            if (row.contains(column))
                pin.insert(column, string(row, column));
        }
        pins.append(pin);
    }
    return pins;
}

QString TOSQDBTopListDataModel::queryTopFlagWithDestId(const QString& destId, const QString& destType)
{
    // A null id gives an empty list and therefore "0", the same as a pair that is not pinned.
    return queryDataFromTopListDataBaseWithDestId(destId, destType).isEmpty() ? QStringLiteral("0")
                                                                              : QStringLiteral("1");
}

bool TOSQDBTopListDataModel::deleteDataFromTopListDataBaseWithDestId(const QString& destId, const QString& destType)
{
    // Removes every row with this pair, should there be more than one.
    return update(QStringLiteral("delete from TopListData where destId = ? and destType = ?"), {destId, destType});
}

void TOSQDBTopListDataModel::updateDataToTopListDataBaseWithDic(const QVariantMap& dic)
{
    // Changes the pin the dictionary names, never every row.
    update(QStringLiteral("update TopListData set userId = ? where destId = ? and destType = ?"),
           {text(dic.value(QStringLiteral("userId"))), text(dic.value(QStringLiteral("destId"))),
            text(dic.value(QStringLiteral("destType")))});
}

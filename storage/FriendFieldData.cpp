/*
 * Caches posts in an SQLite table, each as one JSON text beside the feedId and userId it is looked
 * up by. sharedInstance() creates the connection object and the table; after that each method
 * opens the connection for its own work, and a scope guard closes it on every way out. Reads turn
 * the JSON back into maps and give an empty result when the file cannot be opened. Inserts,
 * updates and single deletes print their outcome to standard output.
 */
#include "storage/FriendFieldData.h"

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Values.h"
#include "storage/SQLiteConnection.h"

#include <QScopeGuard>
#include <QSqlRecord>
#include <QTextStream>

namespace {

void print(const char* text)
{
    QTextStream out(stdout);
    out << QString::fromUtf8(text) << Qt::endl;
}

// The whole post sits in the "list" column; the other columns serve only for lookup. A text that
// does not parse to an object gives an empty map.
QVariantMap parsed(const QSqlRecord& record)
{
    const QVariant item = Values::fromJson(record.value(QStringLiteral("list")).toString().toUtf8());
    return item.toMap();
}

}  // namespace

FriendFieldData::FriendFieldData() = default;

FriendFieldData::~FriendFieldData() = default;

// initDataBase() must come before any other database call, because the other methods use m_db
// without a null test.
FriendFieldData& FriendFieldData::sharedInstance()
{
    static FriendFieldData* instance = nullptr;
    static int generation = -1;
    if (!instance || generation != Sandbox::generation()) {
        delete instance;
        generation = Sandbox::generation();
        instance = new FriendFieldData;
        instance->initDataBase();
    }
    return *instance;
}

QString FriendFieldData::getFilePath() const
{
    return Sandbox::documentsPath() + QStringLiteral("/friendField.sqlite");
}

void FriendFieldData::initDataBase()
{
    m_db = std::make_unique<SQLiteConnection>(getFilePath());
    // Set up after m_db is assigned, as the guard uses it; it also runs when open() fails.
    const auto closed = qScopeGuard([this] { m_db->close(); });
    if (!m_db->open())
        return;
    // The primary key on feedId is what the ON CONFLICT clause of the insert relies on.
    m_db->executeUpdate(QStringLiteral("CREATE TABLE IF NOT EXISTS friendFiledData ('feedId' TEXT PRIMARY KEY,"
                                       "'list' TEXT,'userId' TEXT)"));
}

// Stores each entry that has both a feedId and a userId and passes over the rest. Entries are
// written one by one, so a failure does not undo those before it. If a feedId occurs twice in the
// list, the later entry is the one kept.
void FriendFieldData::addFriendFieldDataWithlist(const QVariantList& list)
{
    const auto closed = qScopeGuard([this] { m_db->close(); });
    if (!m_db->open()) {
        for (const QVariant& entry : list) {
            const QVariantMap item = entry.toMap();
            // Reports a failure only for entries that would have been written, so the number of
            // messages matches a normal run.
            if (!Values::isMissing(item.value(QStringLiteral("feedId")))
                && !Values::isMissing(item.value(QStringLiteral("userId"))))
                print("插入数据失败");
        }
        return;
    }
    for (const QVariant& entry : list) {
        const QVariantMap item = entry.toMap();
        const QVariant feedId = item.value(QStringLiteral("feedId"));
        const QVariant userId = item.value(QStringLiteral("userId"));
        if (Values::isMissing(feedId) || Values::isMissing(userId))
            continue;
        // The JSON holds the full item, feedId and userId included, so a read needs no other
        // column.
        const QString json = QString::fromUtf8(Values::toJson(item, true));
        // A post already held takes the newer copy in its place (a refreshed post's praise and
        // comments), so the cache never keeps a stale one.
        const bool ok = m_db->executeUpdate(
            QStringLiteral("INSERT INTO friendFiledData(feedId,list,userId)VALUES(?,?,?) "
                           "ON CONFLICT(feedId) DO UPDATE SET list = excluded.list, userId = excluded.userId"),
            {Values::string(feedId), json, Values::string(userId)});
        print(ok ? "插入数据成功" : "插入数据失败");
    }
}

QVariantList FriendFieldData::getAllFriendFileds()
{
    const auto closed = qScopeGuard([this] { m_db->close(); });
    QVariantList items;
    if (!m_db->open())
        return items;
    // The query has no ORDER BY, so callers must not count on an order of the posts.
    m_db->executeQuery(QStringLiteral("SELECT * FROM friendFiledData"), {}, [&items](const QSqlRecord& record) {
        items.append(parsed(record));
        return true;
    });
    return items;
}

// An empty map stands both for a post that is not held and for a database that did not open.
QVariantMap FriendFieldData::selectFromTableWithFeedId(const QString& feedId)
{
    const auto closed = qScopeGuard([this] { m_db->close(); });
    QVariantMap item;
    if (!m_db->open())
        return item;
    m_db->executeQuery(QStringLiteral("SELECT * FROM friendFiledData WHERE feedId = ?"), {feedId},
                       [&item](const QSqlRecord& record) {
                           item = parsed(record);
                           // One row is enough, as feedId is unique.
                           return false;
                       });
    return item;
}

QVariantList FriendFieldData::getMyOwnFieldsWithFriendId(const QString& friendId)
{
    const auto closed = qScopeGuard([this] { m_db->close(); });
    QVariantList items;
    if (!m_db->open())
        return items;
    // Matches the userId column, filled when the post was inserted, not the userId inside the
    // JSON.
    m_db->executeQuery(QStringLiteral("SELECT * FROM friendFiledData WHERE userId = ?"), {friendId},
                       [&items](const QSqlRecord& record) {
                           items.append(parsed(record));
                           return true;
                       });
    return items;
}

// Replaces the whole stored JSON and merges nothing, so dic must be the complete post. The feedId
// and userId columns keep their values, and a feedId that is not held adds no row.
void FriendFieldData::updateSingleFieldWithFeedId(const QString& feedId, const QVariantMap& dic)
{
    const auto closed = qScopeGuard([this] { m_db->close(); });
    const QString json = QString::fromUtf8(Values::toJson(dic, true));
    // The && keeps the statement from running on a connection that did not open.
    const bool ok = m_db->open()
        && m_db->executeUpdate(QStringLiteral("UPDATE 'friendFiledData' SET list = ?  WHERE feedId = ?"), {json, feedId});
    print(ok ? "更新帖子成功" : "更新帖子失败");
}

void FriendFieldData::deleteSingleFeedWithFeedId(const QString& feedId)
{
    const auto closed = qScopeGuard([this] { m_db->close(); });
    const bool ok = m_db->open()
        && m_db->executeUpdate(QStringLiteral("DELETE FROM friendFiledData WHERE feedId = ?"), {feedId});
    print(ok ? "删除成功" : "删除失败");
}

// Empties the table but keeps it for later inserts; nothing is printed here.
void FriendFieldData::deleteAllFeeds()
{
    const auto closed = qScopeGuard([this] { m_db->close(); });
    if (m_db->open())
        m_db->executeUpdate(QStringLiteral("DELETE FROM friendFiledData"), {});
}

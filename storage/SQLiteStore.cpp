#include "storage/SQLiteStore.h"

#include "app/StringExtension.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Values.h"
#include "storage/SQLiteConnection.h"

#include <QFileInfo>

SQLiteStore::SQLiteStore(const QString& path)
    : m_path(path)
{
}

SQLiteStore::~SQLiteStore() = default;

QString SQLiteStore::documentsPath()
{
    // Made once per sandbox home: every store operation names its file through here, and a
    // connection makes the folder again when it opens a file that is missing.
    thread_local int generation = -1;
    thread_local QString path;
    if (generation != Sandbox::generation() || path.isEmpty()) {
        path = Sandbox::documentsPath();
        generation = Sandbox::generation();
    }
    return path;
}

QString SQLiteStore::lastError() const
{
    return SQLiteConnection::shared(m_path).lastError();
}

quint64 SQLiteStore::writeCount() const
{
    return SQLiteConnection::shared(m_path).writeCount();
}

void SQLiteStore::closeAllConnections()
{
    SQLiteConnection::closeAll();
}

int SQLiteStore::setAsideCount()
{
    return SQLiteConnection::setAsideCount();
}

void SQLiteStore::setPath(const QString& path)
{
    m_path = path;
}

void SQLiteStore::newConnection()
{
    // A connection to a file that has gone would go on writing into the deleted file.
    if (!QFileInfo::exists(m_path))
        SQLiteConnection::closeFile(m_path);
}

SQLiteConnection& SQLiteStore::connection()
{
    return SQLiteConnection::shared(m_path);
}

void SQLiteStore::setUpTable(const QString& table, const QString& createSql,
                             const QList<Column>& columns, const QString& afterMigration)
{
    SQLiteConnection& db = connection();
    if (!db.tableExists(table)) {
        db.executeUpdate(createSql);
        return;
    }
    // One look at the table's columns; the checks compare names without case, as SQLite does.
    QStringList existing = db.columnNames(table);
    for (QString& name : existing)
        name = name.toLower();
    for (const Column& column : columns) {
        if (existing.contains(column.name.toLower()))
            continue;
        if (db.executeUpdate(column.alterSql))
            existing.append(column.name.toLower());
    }
    if (!afterMigration.isEmpty())
        db.executeUpdate(afterMigration);
}

bool SQLiteStore::update(const QString& sql, const QVariantList& values)
{
    bool ok = false;
    withConnection([&](SQLiteConnection& db) { ok = db.executeUpdate(sql, values); });
    return ok;
}

QList<QVariantMap> SQLiteStore::query(const QString& sql, const QVariantList& values)
{
    QList<QVariantMap> rows;
    withConnection([&](SQLiteConnection& db) { rows = db.executeQuery(sql, values); });
    return rows;
}

bool SQLiteStore::hasRow(const QString& sql, const QVariantList& values)
{
    bool found = false;
    withConnection([&](SQLiteConnection& db) { found = db.hasRow(sql, values); });
    return found;
}

bool SQLiteStore::withConnection(const std::function<void(SQLiteConnection&)>& work)
{
    // Notices of a file set aside go out when the outermost operation has ended.
    thread_local int depth = 0;
    struct Outermost {
        Outermost() { ++depth; }
        ~Outermost()
        {
            if (--depth == 0)
                SQLiteConnection::postSetAsideNotices();
        }
    } outermost;
    for (int attempt = 0; attempt < 2; ++attempt) {
        connection().clearLastError();
        if (!connection().open())
            return false;
        // A file set aside and made anew (found here, on another thread or by another store
        // object) has no tables yet; the set-up may find the new file no better.
        for (int setUp = 0; setUp < 2 && connection().takeReplaced(); ++setUp) {
            // The new file's tables stay whatever becomes of a batch open meanwhile.
            StoreBatch::Outside outside;
            initDataBase();
        }
        SQLiteConnection& db = connection();
        if (!db.open())
            return false;
        db.setShouldCacheStatements(m_statementCaching);
        work(db);
        // Found damaged by the work and set aside: the work once more, in the new file.
        if (!db.replaced())
            return true;
    }
    return true;
}

namespace StoreSupport {

QString currentUserId()
{
    return StringExtension::acquireUserId();
}

QString currentUserIdText()
{
    const QString id = currentUserId();
    return id.isNull() ? QStringLiteral("(null)") : id;
}

QString describe(const QVariant& value)
{
    return Values::describe(value);
}

QVariant text(const QVariant& value)
{
    if (Values::isMissing(value))
        return QVariant(QMetaType(QMetaType::QString));
    return Values::string(value);
}

qint64 integer(const QVariantMap& row, const QString& column)
{
    const auto it = row.constFind(column);
    if (it == row.constEnd())
        return 0;
    return Values::integer(it.value());
}

QString string(const QVariantMap& row, const QString& column)
{
    const auto it = row.constFind(column);
    if (it == row.constEnd())
        return {};
    return Values::string(it.value());
}

bool isSafeFileComponent(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0)) && !name.contains(QLatin1String(".."));
}

bool isDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

}  // namespace StoreSupport

QList<SQLiteStore::Column> SQLiteStore::textColumns(const QString& table, const QStringList& names,
                                                   const QStringList& keys)
{
    QList<Column> columns;
    for (const QString& name : names) {
        columns.append({name, QStringLiteral("ALTER TABLE %1 ADD %2 TEXT%3")
                                  .arg(table, name,
                                       keys.contains(name) ? QStringLiteral(" PRIMARY KEY") : QString())});
    }
    return columns;
}

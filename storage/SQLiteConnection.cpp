#include "storage/SQLiteConnection.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QAtomicInteger<quint64> g_nextConnection{1};

}  // namespace

SQLiteConnection::SQLiteConnection(const QString& path)
    : m_path(path)
    , m_name(QStringLiteral("tavrendo-sqlite-%1").arg(g_nextConnection.fetchAndAddRelaxed(1)))
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(m_path);
}

SQLiteConnection::~SQLiteConnection()
{
    close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool SQLiteConnection::open()
{
    if (m_db.isOpen())
        return true;
    if (m_path.isEmpty()) {
        fail({}, QStringLiteral("no database path"));
        return false;
    }
    if (!m_db.open()) {
        fail({}, m_db.lastError().text());
        return false;
    }
    return true;
}

void SQLiteConnection::close()
{
    qDeleteAll(m_cache);
    m_cache.clear();
    if (m_db.isOpen())
        m_db.close();
}

bool SQLiteConnection::isOpen() const
{
    return m_db.isOpen();
}

QSqlQuery* SQLiteConnection::prepared(const QString& sql, QSqlQuery& scratch)
{
    if (m_cacheStatements) {
        if (QSqlQuery* cached = m_cache.value(sql)) {
            cached->finish();
            return cached;
        }
    }
    QSqlQuery* query = &scratch;
    std::unique_ptr<QSqlQuery> owned;
    if (m_cacheStatements) {
        owned = std::make_unique<QSqlQuery>(m_db);
        query = owned.get();
    }
    query->setForwardOnly(true);
    if (!query->prepare(sql)) {
        fail(sql, query->lastError().text());
        return nullptr;
    }
    if (owned)
        m_cache.insert(sql, owned.release());
    return query;
}

bool SQLiteConnection::executeUpdate(const QString& sql, const QVariantList& values)
{
    if (!open())
        return false;
    QSqlQuery scratch(m_db);
    QSqlQuery* query = prepared(sql, scratch);
    if (!query)
        return false;
    for (const QVariant& value : values)
        query->addBindValue(value);
    const bool ok = query->exec();
    if (!ok)
        fail(sql, query->lastError().text());
    query->finish();
    return ok;
}

bool SQLiteConnection::executeQuery(const QString& sql, const QVariantList& values,
                                    const std::function<bool(const QSqlRecord&)>& onRow)
{
    if (!open())
        return false;
    QSqlQuery scratch(m_db);
    QSqlQuery* query = prepared(sql, scratch);
    if (!query)
        return false;
    for (const QVariant& value : values)
        query->addBindValue(value);
    if (!query->exec()) {
        fail(sql, query->lastError().text());
        query->finish();
        return false;
    }
    while (query->next()) {
        if (!onRow(query->record()))
            break;
    }
    // A step that fails half-way (a damaged page) ends the loop; report it.
    const QSqlError error = query->lastError();
    query->finish();
    if (error.isValid()) {
        fail(sql, error.text());
        return false;
    }
    return true;
}

QList<QVariantMap> SQLiteConnection::executeQuery(const QString& sql, const QVariantList& values)
{
    QList<QVariantMap> rows;
    executeQuery(sql, values, [&rows](const QSqlRecord& record) {
        rows.append(rowMap(record));
        return true;
    });
    return rows;
}

bool SQLiteConnection::tableExists(const QString& table)
{
    bool found = false;
    executeQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
                 {table}, [&found](const QSqlRecord&) {
                     found = true;
                     return false;
                 });
    return found;
}

QStringList SQLiteConnection::columnNames(const QString& table)
{
    QStringList names;
    executeQuery(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table},
                 [&names](const QSqlRecord& record) {
                     names.append(record.value(0).toString());
                     return true;
                 });
    return names;
}

bool SQLiteConnection::beginTransaction()
{
    return executeUpdate(QStringLiteral("BEGIN TRANSACTION"));
}

bool SQLiteConnection::commit()
{
    return executeUpdate(QStringLiteral("COMMIT TRANSACTION"));
}

bool SQLiteConnection::rollback()
{
    return executeUpdate(QStringLiteral("ROLLBACK TRANSACTION"));
}

QVariantMap SQLiteConnection::rowMap(const QSqlRecord& record)
{
    QVariantMap row;
    const int count = record.count();
    for (int i = 0; i < count; ++i) {
        if (!record.isNull(i))
            row.insert(record.fieldName(i), record.value(i));
    }
    return row;
}

void SQLiteConnection::fail(const QString& sql, const QString& error)
{
    m_lastError = error;
    if (sql.isEmpty())
        qWarning().noquote() << "sqlite:" << m_path << error;
    else
        qWarning().noquote() << "sqlite:" << m_path << error << "in" << sql.simplified();
}

#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QSqlQuery;
class QSqlRecord;

// One SQLite connection object for one database file, opened and closed around each
// store operation. Values always travel as bound parameters. A result row is a map from
// column name to value; a NULL column is left out of the map, so reading it gives no value.
// A connection belongs to the thread that made it.
class SQLiteConnection final {
public:
    explicit SQLiteConnection(const QString& path);
    ~SQLiteConnection();
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;

    [[nodiscard]] QString path() const { return m_path; }

    // Opens read-write, creating the file when missing. Opening an open connection succeeds.
    bool open();
    // Closes the file and drops cached statements.
    void close();
    [[nodiscard]] bool isOpen() const;
    void setShouldCacheStatements(bool cache) { m_cacheStatements = cache; }

    // Runs one statement that returns no rows; false (and lastError) when SQLite refuses it.
    bool executeUpdate(const QString& sql, const QVariantList& values = {});
    // Runs a query and returns its rows; an empty list when it fails.
    [[nodiscard]] QList<QVariantMap> executeQuery(const QString& sql, const QVariantList& values = {});
    // Runs a query and hands each row to onRow, which returns false to stop; false on failure.
    bool executeQuery(const QString& sql, const QVariantList& values,
                      const std::function<bool(const QSqlRecord&)>& onRow);

    [[nodiscard]] bool tableExists(const QString& table);
    // Column names of a table in declaration order; empty when the table is missing.
    [[nodiscard]] QStringList columnNames(const QString& table);

    bool beginTransaction();
    bool commit();
    bool rollback();

    [[nodiscard]] QString lastError() const { return m_lastError; }
    void clearLastError() { m_lastError.clear(); }

    [[nodiscard]] static QVariantMap rowMap(const QSqlRecord& record);

private:
    QSqlQuery* prepared(const QString& sql, QSqlQuery& scratch);
    void fail(const QString& sql, const QString& error);

    QString m_path;
    QString m_name;
    QSqlDatabase m_db;
    bool m_cacheStatements = false;
    QHash<QString, QSqlQuery*> m_cache;
    QString m_lastError;
};

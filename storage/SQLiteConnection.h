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
#include <optional>

class QSqlError;
class QSqlQuery;
class QSqlRecord;
struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection object for one database file. Values always travel as bound
// parameters. A result row is a map from column name to value; a NULL column is left out of
// the map, so reading it gives no value. A connection belongs to the thread that made it.
//
// The stores use shared() connections: one per database file and thread, opened on first use
// and kept open (WAL journal, synchronous=NORMAL, busy time-out, prepared statements cached)
// until closeFile() or closeAll() — account change, sign-out, a store file replaced — or the
// end of the thread or of the application.
//
// A file that is not a database (a folder in its place too) is renamed to
// "<name>.notadb-<UTC time>", and one that is damaged ("database disk image is malformed", found
// when it opens or by any statement later) to "<name>.damaged-<UTC time>"; a new database is made
// in its place, the rename is logged, every thread's connection to the file closes, and
// SQLiteStore::kSetAsideNotification is posted. The statement that found the damage fails, a
// batch it took part in commits nothing, and the connection says replaced() until
// takeReplaced(): the store sets its tables up again in the new file.
class SQLiteConnection final {
public:
    // How long a statement waits for another connection's write lock before failing.
    static constexpr int kBusyTimeoutMs = 5000;

    // This thread's connection to the file (made on first use; open() is left to the caller).
    [[nodiscard]] static SQLiteConnection& shared(const QString& path);
    // Closes the shared connections to the file: this thread's at once, other threads' at their
    // next use.
    static void closeFile(const QString& path);
    // Closes every shared connection, in the same manner.
    static void closeAll();
    // Whether this thread's shared connection to the file is open (tests).
    [[nodiscard]] static bool isSharedOpen(const QString& path);
    // Where non-database and damaged files were moved to, oldest first (tests and diagnostics).
    [[nodiscard]] static QStringList movedAsideFiles();
    // How many files were set aside since start.
    [[nodiscard]] static int setAsideCount();
    // Posts the notices of files set aside that are not posted yet. The stores call it once an
    // operation has ended (a notice posted in the middle of one could make its observers use the
    // connection the operation still holds); whatever is left is posted on the main queue.
    static void postSetAsideNotices();

    explicit SQLiteConnection(const QString& path);
    ~SQLiteConnection();
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;

    [[nodiscard]] QString path() const { return m_path; }

    // Opens read-write, creating the file when missing, and sets the journal up (WAL,
    // synchronous=NORMAL, busy time-out). Opening an open connection succeeds.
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
    // As above, but hands the query itself, standing on the row: columns are read by
    // position (value(i), isNull(i)), without a record or map made per row.
    bool executeQueryRows(const QString& sql, const QVariantList& values,
                          const std::function<bool(const QSqlQuery&)>& onRow);
    // A row of executeRows, read by position: value(i) as Qt's SQLite driver gives it (an
    // integer as qint64, a real as double, a blob as QByteArray, text as QString) and an
    // invalid value for NULL.
    class Row final {
    public:
        [[nodiscard]] QVariant value(int i) const;
    private:
        friend class SQLiteConnection;
        sqlite3_stmt* m_statement = nullptr;
        const QSqlQuery* m_query = nullptr;
    };
    // As executeQueryRows, with the columns read straight from SQLite's own cached statement
    // (Qt's driver copies every value of a row into a cache of its own first); through Qt's
    // query when that cannot take the statement.
    bool executeRows(const QString& sql, const QVariantList& values, const std::function<bool(const Row&)>& onRow);
    // Whether the query gives a row (false when it fails).
    [[nodiscard]] bool hasRow(const QString& sql, const QVariantList& values = {});

    [[nodiscard]] bool tableExists(const QString& table);
    // Column names of a table in declaration order; empty when the table is missing.
    [[nodiscard]] QStringList columnNames(const QString& table);

    // Inside a StoreBatch these nest as savepoints of the batch's transaction.
    bool beginTransaction();
    bool commit();
    bool rollback();

    // Grows with every statement run through executeUpdate, every batch rolled back and every
    // close: a reader that remembers what it read sees by it whether the file may have changed.
    [[nodiscard]] quint64 writeCount() const { return m_writes; }

    [[nodiscard]] QString lastError() const { return m_lastError; }
    void clearLastError() { m_lastError.clear(); }
    // Whether the file was set aside and replaced by a new, empty database since the last call:
    // the caller sets its tables up again. Clears the mark.
    [[nodiscard]] bool takeReplaced();
    [[nodiscard]] bool replaced() const { return m_replaced; }

    [[nodiscard]] static QVariantMap rowMap(const QSqlRecord& record);

private:
    enum class Damage { None, NotADatabase, Malformed };

    QSqlQuery* prepared(const QString& sql, QSqlQuery& scratch);
    // Binds and steps SQLite's own cached statement once and resets it: SQLite's result code
    // (SQLITE_ROW, SQLITE_DONE or the failure, reported); nullopt when it cannot take one (no
    // handle, or the cache is full), and the statement goes through Qt's.
    std::optional<int> stepOwnStatement(const QString& sql, const QVariantList& values);
    // SQLite's own cached statement of sql with values bound, or nullptr: failed then tells
    // whether SQLite refused it (reported) or only cannot take it (no handle, a full cache, a
    // statement still being stepped).
    sqlite3_stmt* boundOwnStatement(const QString& sql, const QVariantList& values, bool& failed);
    [[nodiscard]] sqlite3* handle() const;
    void finalizeOwnStatements();
    void fail(const QString& sql, const QString& error);
    // A statement's failure: logged, and a damaged file set aside.
    void fail(const QString& sql, const QSqlError& error);
    void fail(const QString& sql, int sqliteCode, const QString& message);
    [[nodiscard]] Damage damageOf(const QSqlError& error) const;
    [[nodiscard]] Damage damageOfCode(int sqliteCode) const;
    // 0 when the journal is set up, else SQLite's error code.
    int configure();
    bool moveAside(Damage damage);
    // Found damaged while open: the transaction goes, the connections close, the file is set aside.
    void setAside(Damage damage);
    [[nodiscard]] bool isSameFile() const;
    void rememberFile();

    QString m_path;
    QString m_name;
    QSqlDatabase m_db;
    bool m_cacheStatements = false;
    QHash<QString, QSqlQuery*> m_cache;
    // Cached writes and row checks run on SQLite's statements directly: Qt's binding formats a
    // placeholder name for every value it binds, a fifth of the cost of storing an incoming
    // message.
    QHash<QString, sqlite3_stmt*> m_ownStatements;
    QString m_lastError;
    quint64 m_closedAt = 0;  // the close generation this shared connection has seen
    bool m_inBatch = false;   // holds this thread's batch transaction
    int m_savepoints = 0;     // open savepoints inside it
    bool m_ownTransaction = false;  // a beginTransaction() outside any batch is open
    quint64 m_writes = 0;
    bool m_replaced = false;   // the file was set aside and made anew since takeReplaced()
    quint64 m_fileId[2] = {0, 0};  // device and inode of the file this connection opened

    bool joinBatch();
    bool finishBatch(bool keep);
    friend class StoreBatch;
};

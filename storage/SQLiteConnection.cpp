#include "storage/SQLiteConnection.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "storage/SQLiteStore.h"
#include "storage/StoreBatch.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QDate>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTime>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

QAtomicInteger<quint64> g_nextConnection{1};

constexpr int kCorrupt = 11;       // SQLITE_CORRUPT: "database disk image is malformed"
constexpr int kCantOpen = 14;      // SQLITE_CANTOPEN: "unable to open database file"
constexpr int kNotADatabase = 26;  // SQLITE_NOTADB
constexpr int kMaxCachedStatements = 256;

const QString kJournalSuffixes[] = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

// Close requests for shared connections: a counter that grows with every request, the value of
// the last closeAll() and of the last closeFile() of each path. A connection that has seen an
// older value than its path's closes at its next use.
struct CloseRequests {
    QMutex mutex;
    quint64 counter = 0;
    quint64 all = 0;
    int sandbox = -1;  // a new sandbox home closes everything of the old one
    QHash<QString, quint64> files;
    QHash<QString, quint64> setAside;  // the request that closed a path's connections when its file was set aside
    QStringList movedAside;

    quint64 limitFor(const QString& path) const { return std::max(all, files.value(path)); }
};

CloseRequests& closeRequests()
{
    static auto* requests = new CloseRequests;
    return *requests;
}

// Notices of files set aside, waiting for the operation that set them aside to end.
struct SetAsideNotices {
    QMutex mutex;
    QList<QVariantMap> waiting;
    bool scheduled = false;
};

SetAsideNotices& setAsideNotices()
{
    static auto* notices = new SetAsideNotices;
    return *notices;
}

// This thread's shared connections, closed and released when the thread ends.
struct Registry {
    QHash<QString, SQLiteConnection*> connections;
    ~Registry() { qDeleteAll(connections); }
};

thread_local Registry t_registry;
bool g_postRoutineAdded = false;

// This thread's open batch: its depth and the connections that joined it.
struct BatchState {
    int depth = 0;
    quint64 serial = 0;  // of the outermost open batch
    std::vector<SQLiteConnection*> joined;
    bool failed = false;  // a joined connection lost its transaction (its file was set aside)
};
thread_local BatchState t_batch;

// The main thread's connections close while the application object is still there.
void closeMainThreadConnections()
{
    for (SQLiteConnection* connection : std::as_const(t_registry.connections))
        connection->close();
}

}  // namespace

SQLiteConnection& SQLiteConnection::shared(const QString& path)
{
    Registry& registry = t_registry;
    SQLiteConnection* connection = registry.connections.value(path);
    CloseRequests& requests = closeRequests();
    QMutexLocker lock(&requests.mutex);
    if (requests.sandbox != Sandbox::generation()) {
        requests.sandbox = Sandbox::generation();
        requests.all = ++requests.counter;
        lock.unlock();
        for (SQLiteConnection* other : std::as_const(registry.connections)) {
            if (other != connection)
                (void)shared(other->path());
        }
        lock.relock();
    }
    if (!connection) {
        connection = new SQLiteConnection(path);
        connection->m_closedAt = requests.counter;
        connection->setShouldCacheStatements(true);
        registry.connections.insert(path, connection);
        if (!g_postRoutineAdded && QCoreApplication::instance()
            && QThread::currentThread() == QCoreApplication::instance()->thread()) {
            g_postRoutineAdded = true;
            qAddPostRoutine(closeMainThreadConnections);
        }
        return *connection;
    }
    const quint64 limit = requests.limitFor(path);
    if (connection->m_closedAt < limit) {
        // The file it had open was set aside meanwhile: the new one needs its tables.
        const bool replaced = requests.setAside.value(path) > connection->m_closedAt;
        connection->m_closedAt = limit;
        lock.unlock();
        connection->close();
        if (replaced)
            connection->m_replaced = true;
    }
    return *connection;
}

void SQLiteConnection::closeFile(const QString& path)
{
    {
        CloseRequests& requests = closeRequests();
        QMutexLocker lock(&requests.mutex);
        requests.files.insert(path, ++requests.counter);
    }
    if (t_registry.connections.contains(path))
        (void)shared(path);
}

void SQLiteConnection::closeAll()
{
    {
        CloseRequests& requests = closeRequests();
        QMutexLocker lock(&requests.mutex);
        requests.all = ++requests.counter;
    }
    const QStringList paths = t_registry.connections.keys();
    for (const QString& path : paths)
        (void)shared(path);
}

bool SQLiteConnection::isSharedOpen(const QString& path)
{
    const SQLiteConnection* connection = t_registry.connections.value(path);
    return connection && connection->isOpen();
}

QStringList SQLiteConnection::movedAsideFiles()
{
    CloseRequests& requests = closeRequests();
    QMutexLocker lock(&requests.mutex);
    return requests.movedAside;
}

void SQLiteConnection::postSetAsideNotices()
{
    QList<QVariantMap> waiting;
    {
        SetAsideNotices& notices = setAsideNotices();
        QMutexLocker lock(&notices.mutex);
        waiting.swap(notices.waiting);
        notices.scheduled = false;
    }
    for (const QVariantMap& notice : std::as_const(waiting))
        NotificationCenter::defaultCenter().post(QString::fromLatin1(SQLiteStore::kSetAsideNotification), {}, notice);
}

int SQLiteConnection::setAsideCount()
{
    CloseRequests& requests = closeRequests();
    QMutexLocker lock(&requests.mutex);
    return int(requests.movedAside.size());
}

bool SQLiteConnection::takeReplaced()
{
    return std::exchange(m_replaced, false);
}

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
    // A damaged file or a folder in the file's place is set aside once, and a new database made.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A journal left beside a file that is gone belongs to that file, not to the new one.
        if (!QFileInfo::exists(m_path)) {
            for (const QString& suffix : kJournalSuffixes)
                QFile::remove(m_path + suffix);
            QDir().mkpath(QFileInfo(m_path).absolutePath());
        }
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        Damage damage = Damage::None;
        if (!m_db.open()) {
            const QSqlError error = m_db.lastError();
            damage = damageOf(error);
            if (damage == Damage::None || attempt > 0 || !moveAside(damage)) {
                fail({}, error.text());
                return false;
            }
            continue;
        }
        const int code = configure();
        damage = code == kCorrupt ? Damage::Malformed : code == kNotADatabase ? Damage::NotADatabase : Damage::None;
        if (damage == Damage::None) {
            rememberFile();
            return true;
        }
        m_db.close();
        if (attempt > 0 || !moveAside(damage)) {
            fail({}, QStringLiteral("not a sound database, and it cannot be replaced"));
            return false;
        }
    }
    return false;
}

int SQLiteConnection::configure()
{
    // Another process or an older version may have written the file in rollback mode: switching
    // to WAL converts it; a refusal (a read-only place, a lock held too long) leaves the journal
    // as it is and the file usable.
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        const QSqlError error = query.lastError();
        const int code = error.nativeErrorCode().toInt() & 0xff;
        if (code != kNotADatabase && code != kCorrupt)
            fail(QStringLiteral("PRAGMA journal_mode=WAL"), error.text());
        return code != 0 ? code : -1;
    }
    query.finish();
    if (!query.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        fail(QStringLiteral("PRAGMA synchronous=NORMAL"), query.lastError().text());
    return 0;
}

SQLiteConnection::Damage SQLiteConnection::damageOf(const QSqlError& error) const
{
    return damageOfCode(error.nativeErrorCode().toInt());
}

SQLiteConnection::Damage SQLiteConnection::damageOfCode(int sqliteCode) const
{
    const int code = sqliteCode & 0xff;
    if (code == kCorrupt)
        return Damage::Malformed;
    if (code == kNotADatabase)
        return Damage::NotADatabase;
    // Only a folder in its place: a file that cannot be opened for another reason (rights, too
    // many open files) is left alone.
    if (code == kCantOpen && QFileInfo(m_path).isDir())
        return Damage::NotADatabase;
    return Damage::None;
}

void SQLiteConnection::rememberFile()
{
    struct stat info {};
    if (::stat(QFile::encodeName(m_path).constData(), &info) == 0) {
        m_fileId[0] = quint64(info.st_dev);
        m_fileId[1] = quint64(info.st_ino);
    }
}

bool SQLiteConnection::isSameFile() const
{
    struct stat info {};
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0)
        return false;
    return (m_fileId[0] == 0 && m_fileId[1] == 0)
        || (m_fileId[0] == quint64(info.st_dev) && m_fileId[1] == quint64(info.st_ino));
}

bool SQLiteConnection::moveAside(Damage damage)
{
    const QString kind = damage == Damage::Malformed ? QStringLiteral(".damaged-") : QStringLiteral(".notadb-");
    const QString reason = damage == Damage::Malformed ? QStringLiteral("damaged") : QStringLiteral("notADatabase");
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString target = m_path + kind + stamp;
    for (int i = 2; QFileInfo::exists(target); ++i)
        target = m_path + kind + stamp + QLatin1Char('-') + QString::number(i);
    // A folder is renamed as a file is.
    if (!QDir().rename(m_path, target)) {
        qWarning().noquote() << "sqlite:" << m_path << "is" << (damage == Damage::Malformed ? "damaged" : "not a database")
                             << "and cannot be moved aside";
        return false;
    }
    for (const QString& suffix : kJournalSuffixes) {
        if (QFileInfo::exists(m_path + suffix))
            QFile::rename(m_path + suffix, target + suffix);
    }
    qWarning().noquote() << "sqlite:" << m_path << (damage == Damage::Malformed ? "is damaged;" : "is not a database;")
                         << "moved aside to" << target << "and a new database made in its place";
    {
        // Every thread's connection to the path closes at its next use and sets its tables up anew.
        CloseRequests& requests = closeRequests();
        QMutexLocker lock(&requests.mutex);
        const quint64 at = ++requests.counter;
        requests.files.insert(m_path, at);
        requests.setAside.insert(m_path, at);
        requests.movedAside.append(target);
        m_closedAt = at;
    }
    m_replaced = true;
    m_fileId[0] = m_fileId[1] = 0;
    SetAsideNotices& notices = setAsideNotices();
    QMutexLocker lock(&notices.mutex);
    notices.waiting.append(
        {{QStringLiteral("path"), m_path}, {QStringLiteral("movedTo"), target}, {QStringLiteral("reason"), reason}});
    if (!std::exchange(notices.scheduled, true))
        Dispatch::asyncMain(postSetAsideNotices);
    return true;
}

void SQLiteConnection::setAside(Damage damage)
{
    // What this connection's part of a batch wrote is in the damaged file: the batch keeps nothing.
    if (m_inBatch) {
        finishBatch(false);
        t_batch.failed = true;
    }
    const bool same = isSameFile();
    close();
    // Another connection may have set it aside already: the file there now is the new one.
    if (!same || !moveAside(damage)) {
        m_replaced = true;
        CloseRequests& requests = closeRequests();
        QMutexLocker lock(&requests.mutex);
        m_closedAt = requests.limitFor(m_path);
    }
}

void SQLiteConnection::close()
{
    // What the batch wrote here is kept: closing never drops a write that already returned.
    if (m_inBatch)
        finishBatch(true);
    ++m_writes;
    finalizeOwnStatements();
    qDeleteAll(m_cache);
    m_cache.clear();
    m_ownTransaction = false;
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
    // Statements built from outside keys could grow the cache without end: past the limit a
    // new statement is prepared for its one use.
    const bool cache = m_cacheStatements && m_cache.size() < kMaxCachedStatements;
    QSqlQuery* query = &scratch;
    std::unique_ptr<QSqlQuery> owned;
    if (cache) {
        owned = std::make_unique<QSqlQuery>(m_db);
        query = owned.get();
    }
    query->setForwardOnly(true);
    if (!query->prepare(sql)) {
        const QSqlError error = query->lastError();
        query->finish();
        owned.reset();
        fail(sql, error);
        return nullptr;
    }
    if (owned)
        m_cache.insert(sql, owned.release());
    return query;
}

namespace {

// Whether Qt's SQLite driver binds the value as NULL.
bool boundAsNull(const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(value.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime*>(value.constData())->isValid();
    case QMetaType::QDate: return static_cast<const QDate*>(value.constData())->isNull();
    case QMetaType::QTime: return !static_cast<const QTime*>(value.constData())->isValid();
    case QMetaType::QUuid: return static_cast<const QUuid*>(value.constData())->isNull();
    default: return false;
    }
}

// kept: the text outlives the statement's step (SQLite need not copy it).
int bindText(sqlite3_stmt* statement, int index, const QString& text, bool kept = false)
{
    static const char16_t empty[] = u"";
    const void* data = text.isEmpty() ? static_cast<const void*>(empty) : static_cast<const void*>(text.utf16());
    return sqlite3_bind_text16(statement, index, data, int(text.size() * qsizetype(sizeof(QChar))),
                               kept ? SQLITE_STATIC : SQLITE_TRANSIENT);
}

// Binds as Qt's SQLite driver does, type for type; the value outlives the statement's step.
int bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (boundAsNull(value))
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::QDateTime:
        return bindText(statement, index, value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return bindText(statement, index, value.toTime().toString(u"hh:mm:ss.zzz"));
    case QMetaType::QString:
        return bindText(statement, index, *static_cast<const QString*>(value.constData()), true);
    default:
        return bindText(statement, index, value.toString());
    }
}

}  // namespace

sqlite3* SQLiteConnection::handle() const
{
    const QVariant value = m_db.driver() ? m_db.driver()->handle() : QVariant();
    if (!value.isValid() || qstrcmp(value.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(value.constData());
}

sqlite3_stmt* SQLiteConnection::boundOwnStatement(const QString& sql, const QVariantList& values, bool& failed)
{
    failed = false;
    sqlite3* db = handle();
    if (!db)
        return nullptr;
    sqlite3_stmt* statement = m_ownStatements.value(sql);
    if (!statement) {
        if (m_ownStatements.size() >= kMaxCachedStatements)
            return nullptr;
        const int prepared = sqlite3_prepare16_v3(db, sql.utf16(), int(sql.size() * qsizetype(sizeof(QChar))),
                                                  SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (prepared != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(statement);
            fail(sql, prepared, message);
            failed = true;
            return nullptr;
        }
        if (!statement)  // no statement in the text
            return nullptr;
        m_ownStatements.insert(sql, statement);
    } else if (sqlite3_stmt_busy(statement)) {
        // Asked again while its rows are being read.
        return nullptr;
    }
    const int parameters = sqlite3_bind_parameter_count(statement);
    if (parameters != values.size()) {
        fail(sql, QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(parameters));
        failed = true;
        return nullptr;
    }
    int bound = SQLITE_OK;
    for (int i = 0; i < parameters && bound == SQLITE_OK; ++i)
        bound = bindValue(statement, i + 1, values.at(i));
    if (bound != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_clear_bindings(statement);
        fail(sql, bound, message);
        failed = true;
        return nullptr;
    }
    return statement;
}

std::optional<int> SQLiteConnection::stepOwnStatement(const QString& sql, const QVariantList& values)
{
    bool failed = false;
    sqlite3_stmt* statement = boundOwnStatement(sql, values, failed);
    if (!statement)
        return failed ? std::optional<int>(SQLITE_ERROR) : std::nullopt;
    const int step = sqlite3_step(statement);
    const bool stepFailed = step != SQLITE_DONE && step != SQLITE_ROW;
    const QString message = stepFailed ? QString::fromUtf8(sqlite3_errmsg(handle())) : QString();
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // Reported once the statement is reset: a damaged file is set aside, which finalizes it.
    if (stepFailed)
        fail(sql, step, message);
    return step;
}

QVariant SQLiteConnection::Row::value(int i) const
{
    if (m_query)
        return m_query->isNull(i) ? QVariant() : m_query->value(i);
    switch (sqlite3_column_type(m_statement, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_statement, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, i));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, i)),
                                   sqlite3_column_bytes(m_statement, i)));
    default: {
        // ASCII as it is stored; other text converted by SQLite, as Qt's driver has it.
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
        const int length = sqlite3_column_bytes(m_statement, i);
        if (utf8 && std::all_of(utf8, utf8 + length, [](char c) { return uchar(c) < 0x80; }))
            return QVariant(QString::fromLatin1(utf8, length));
        const void* text = sqlite3_column_text16(m_statement, i);
        const int bytes = sqlite3_column_bytes16(m_statement, i);
        return QVariant(QString(static_cast<const QChar*>(text), bytes / qsizetype(sizeof(QChar))));
    }
    }
}

bool SQLiteConnection::executeRows(const QString& sql, const QVariantList& values,
                                   const std::function<bool(const Row&)>& onRow)
{
    if (!open())
        return false;
    bool failed = false;
    sqlite3_stmt* statement = m_cacheStatements ? boundOwnStatement(sql, values, failed) : nullptr;
    if (failed)
        return false;
    Row row;
    if (!statement) {
        return executeQueryRows(sql, values, [&](const QSqlQuery& query) {
            row.m_query = &query;
            return onRow(row);
        });
    }
    row.m_statement = statement;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!onRow(row))
            break;
    }
    const bool stepFailed = step != SQLITE_DONE && step != SQLITE_ROW;
    const QString message = stepFailed ? QString::fromUtf8(sqlite3_errmsg(handle())) : QString();
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // Reported once the statement is reset: a damaged file is set aside, which finalizes it.
    if (stepFailed) {
        fail(sql, step, message);
        return false;
    }
    return true;
}

bool SQLiteConnection::hasRow(const QString& sql, const QVariantList& values)
{
    if (!open())
        return false;
    if (m_cacheStatements) {
        if (const std::optional<int> step = stepOwnStatement(sql, values))
            return *step == SQLITE_ROW;
    }
    bool found = false;
    executeQueryRows(sql, values, [&found](const QSqlQuery&) {
        found = true;
        return false;
    });
    return found;
}

void SQLiteConnection::finalizeOwnStatements()
{
    for (sqlite3_stmt* statement : std::as_const(m_ownStatements))
        sqlite3_finalize(statement);
    m_ownStatements.clear();
}

bool SQLiteConnection::executeUpdate(const QString& sql, const QVariantList& values)
{
    if (!open())
        return false;
    if (t_batch.depth > 0 && !m_inBatch && !joinBatch())
        return false;
    ++m_writes;
    if (m_cacheStatements) {
        if (const std::optional<int> step = stepOwnStatement(sql, values))
            return *step == SQLITE_DONE || *step == SQLITE_ROW;
    }
    QSqlQuery scratch(m_db);
    QSqlQuery* query = prepared(sql, scratch);
    if (!query)
        return false;
    for (const QVariant& value : values)
        query->addBindValue(value);
    const bool ok = query->exec();
    const QSqlError error = ok ? QSqlError() : query->lastError();
    query->finish();
    // Last: a damaged file is set aside, which closes this connection and its statements.
    if (!ok)
        fail(sql, error);
    return ok;
}

bool SQLiteConnection::executeQuery(const QString& sql, const QVariantList& values,
                                    const std::function<bool(const QSqlRecord&)>& onRow)
{
    return executeQueryRows(sql, values, [&onRow](const QSqlQuery& query) { return onRow(query.record()); });
}

bool SQLiteConnection::executeQueryRows(const QString& sql, const QVariantList& values,
                                        const std::function<bool(const QSqlQuery&)>& onRow)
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
        const QSqlError error = query->lastError();
        query->finish();
        fail(sql, error);
        return false;
    }
    while (query->next()) {
        if (!onRow(*query))
            break;
    }
    // A step that fails half-way (a damaged page) ends the loop; report it.
    const QSqlError error = query->lastError();
    query->finish();
    if (error.isValid()) {
        fail(sql, error);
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
    if (t_batch.depth > 0 && !m_inBatch && open() && !joinBatch())
        return false;
    if (m_inBatch) {
        if (!executeUpdate(QStringLiteral("SAVEPOINT tx%1").arg(m_savepoints + 1)))
            return false;
        ++m_savepoints;
        return true;
    }
    m_ownTransaction = executeUpdate(QStringLiteral("BEGIN TRANSACTION"));
    return m_ownTransaction;
}

bool SQLiteConnection::commit()
{
    if (m_inBatch && m_savepoints > 0) {
        const bool ok = executeUpdate(QStringLiteral("RELEASE tx%1").arg(m_savepoints));
        if (ok)
            --m_savepoints;
        return ok;
    }
    const bool ok = executeUpdate(QStringLiteral("COMMIT TRANSACTION"));
    if (ok)
        m_ownTransaction = false;
    return ok;
}

bool SQLiteConnection::rollback()
{
    if (m_inBatch && m_savepoints > 0) {
        const QString name = QStringLiteral("tx%1").arg(m_savepoints);
        const bool ok = executeUpdate(QStringLiteral("ROLLBACK TO ") + name) && executeUpdate(QStringLiteral("RELEASE ") + name);
        --m_savepoints;
        return ok;
    }
    m_ownTransaction = false;
    return executeUpdate(QStringLiteral("ROLLBACK TRANSACTION"));
}

bool SQLiteConnection::joinBatch()
{
    // A transaction the caller began before the batch keeps the connection: its commit decides.
    if (m_ownTransaction)
        return true;
    m_inBatch = true;
    m_savepoints = 0;
    QSqlError error;
    {
        QSqlQuery query(m_db);
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
            error = query.lastError();
    }
    if (error.isValid()) {
        m_inBatch = false;
        fail(QStringLiteral("BEGIN IMMEDIATE"), error);
        return false;
    }
    t_batch.joined.push_back(this);
    return true;
}

bool SQLiteConnection::finishBatch(bool keep)
{
    if (!m_inBatch)
        return true;
    m_inBatch = false;
    m_savepoints = 0;
    t_batch.joined.erase(std::remove(t_batch.joined.begin(), t_batch.joined.end(), this), t_batch.joined.end());
    for (QSqlQuery* cached : std::as_const(m_cache))
        cached->finish();
    QSqlError error;
    {
        QSqlQuery query(m_db);
        // Committed, the file holds what this connection read and wrote in the batch: what a reader
        // remembers stays true. Rolled back, the batch's writes are gone.
        if (keep && query.exec(QStringLiteral("COMMIT")))
            return true;
        if (keep)
            error = query.lastError();
        query.exec(QStringLiteral("ROLLBACK"));
    }
    ++m_writes;
    if (error.isValid())
        fail(QStringLiteral("COMMIT"), error);
    return false;
}

namespace {
QAtomicInteger<quint64> g_nextBatchSerial{1};
}  // namespace

StoreBatch::StoreBatch()
{
    m_outer = t_batch.depth == 0;
    if (m_outer) {
        t_batch.serial = g_nextBatchSerial.fetchAndAddRelaxed(1);
        t_batch.failed = false;
    }
    ++t_batch.depth;
}

StoreBatch::~StoreBatch()
{
    if (m_outer)
        commit();
    if (--t_batch.depth == 0)
        t_batch.serial = 0;
}

quint64 StoreBatch::openSerial()
{
    return t_batch.depth > 0 ? t_batch.serial : 0;
}

StoreBatch::Outside::Outside()
    : m_depth(std::exchange(t_batch.depth, 0))
{
}

StoreBatch::Outside::~Outside()
{
    t_batch.depth = m_depth;
}

bool StoreBatch::commit()
{
    if (!m_outer)
        return true;
    // A part lost with a damaged file takes the rest with it: all or nothing.
    bool ok = !t_batch.failed;
    while (!t_batch.joined.empty())
        ok = t_batch.joined.front()->finishBatch(ok) && ok;
    // What the batch stores after this commit is a new whole, and its files are looked for again.
    t_batch.failed = false;
    t_batch.serial = g_nextBatchSerial.fetchAndAddRelaxed(1);
    return ok;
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

void SQLiteConnection::fail(const QString& sql, const QSqlError& error)
{
    fail(sql, error.text());
    const Damage damage = damageOf(error);
    if (damage != Damage::None && m_db.isOpen())
        setAside(damage);
}

void SQLiteConnection::fail(const QString& sql, int sqliteCode, const QString& message)
{
    fail(sql, message);
    const Damage damage = damageOfCode(sqliteCode);
    if (damage != Damage::None && m_db.isOpen())
        setAside(damage);
}

void SQLiteConnection::fail(const QString& sql, const QString& error)
{
    m_lastError = error;
    if (sql.isEmpty())
        qWarning().noquote() << "sqlite:" << m_path << error;
    else
        qWarning().noquote() << "sqlite:" << m_path << error << "in" << sql.simplified();
}

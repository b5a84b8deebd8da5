/*
 * Stores BRDBModel objects as rows of text columns in one SQLite file. A public call checks its
 * table name, builds the statement on the caller's thread and hands it through inDatabase() to
 * Queue, whose single thread owns the connection; the caller waits until it has run. Table and
 * column names cannot be bound as parameters, so they are joined into the SQL text and must pass
 * the identifier checks first, while field values go in through "?". If the database did not open,
 * the work is skipped and the caller's starting result stands.
 */
#include "storage/BRDBManager.h"

#include "platform/foundation/Sandbox.h"
#include "storage/SQLiteConnection.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace {

// Limits a name to ASCII letters, digits and underscores with no leading digit, so it can stand in
// SQL without quotes: "_userId" passes, "7a", "a b" and the empty text do not.
bool isIdentifier(const QString& name)
{
    // "\z" matches only at the very end; "$" would also accept a name followed by a line break.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\z"));
    return pattern.match(name).hasMatch();
}

}  // namespace

// One thread that owns the open connection and runs the store's statements in order.
class BRDBManager::Queue final {
public:
    // Returns only after run() has tried to open the file, so isOpen() is final from then on. The
    // thread starts in the body, not in the initialiser list, because run() uses members declared
    // after m_thread.
    explicit Queue(const QString& path)
    {
        m_thread = std::thread([this, path] { run(path); });
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_started; });
    }

    // Lets the tasks already queued finish, then joins. It must not run on the queue's own thread,
    // which would be joining itself.
    ~Queue()
    {
        {
            // Setting the flag under the mutex keeps the worker from missing it between testing
            // its condition and going to sleep.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }
    [[nodiscard]] QString lastError() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastError;
    }

    // Runs work on the queue's thread and returns when it is done, which is what lets callers
    // capture their locals by reference and read the results afterwards without a lock.
    void sync(const std::function<void(SQLiteConnection&)>& work)
    {
        if (!m_open)
            return;
        if (isCurrent()) {
            // Called from work already on the queue: waiting would wait for itself.
            work(*m_db);
            return;
        }
        // The task holds only a reference to work; that is valid because done.get() keeps this
        // call, and so its argument, alive until the task has run.
        std::packaged_task<void()> task([this, &work] { work(*m_db); });
        std::future<void> done = task.get_future();
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
        // Also rethrows in the caller an exception that work threw on the queue.
        done.get();
    }

private:
    // The thread's whole life: open the file, report the outcome, run tasks in order of arrival,
    // drop the connection. The connection is created, used and destroyed on this one thread, as Qt
    // ties an SQL connection to the thread that made it.
    void run(const QString& path)
    {
        m_db = std::make_unique<SQLiteConnection>(path);
        // A file that is not a database opens but fails at its first statement.
        bool open = m_db->open();
        // count(*) yields one row even when the database has no tables, so an empty result means
        // that the statement failed.
        if (open && m_db->executeQuery(QStringLiteral("SELECT count(*) FROM sqlite_master")).isEmpty())
            open = false;
        if (!open)
            m_db->close();
        {
            // The outcome is written before the constructor can see m_started as true, because all
            // of it changes under one lock.
            std::lock_guard lock(m_mutex);
            m_open = open;
            m_started = true;
            m_lastError = m_db->lastError();
        }
        m_ready.notify_all();
        for (;;) {
            std::packaged_task<void()> task;
            {
                std::unique_lock lock(m_mutex);
                // The condition is tested before sleeping and after every wake-up, so a task
                // queued while the worker was busy is found and a spurious wake-up does no harm.
                m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
                // Here an empty queue means that m_stop is set. Testing the queue rather than the
                // flag is what drains the remaining tasks before the thread ends.
                if (m_tasks.empty())
                    break;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            // Runs without the mutex, so other threads can queue work and read the last error in
            // the meantime.
            task();
            std::lock_guard lock(m_mutex);
            m_lastError = m_db->lastError();
        }
        m_db.reset();
    }

    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ready;
    std::deque<std::packaged_task<void()>> m_tasks;
    std::unique_ptr<SQLiteConnection> m_db;
    // A copy of the connection's error text, guarded by m_mutex, so that other threads need not
    // touch m_db.
    QString m_lastError;
    bool m_started = false;
    bool m_stop = false;
    // Atomic because isOpen() and sync() read it without the mutex; run() writes it once.
    std::atomic<bool> m_open{false};
};

// Waits for the file to be opened. On failure the object still exists, and its calls do no
// database work.
BRDBManager::BRDBManager()
    : m_queue(std::make_unique<Queue>(Sandbox::documentsPath() + QStringLiteral("/db.sqlite")))
{
    if (!m_queue->isOpen())
        qWarning().noquote() << "BRDBManager: database cannot be opened:" << m_queue->lastError();
}

BRDBManager::~BRDBManager() = default;

// The mutex covers both the first creation and a replacement. A replacement destroys the earlier
// object, so a returned reference must not be kept across a change of sandbox. The old queue is
// drained and joined before the new file is opened.
BRDBManager& BRDBManager::shareIntance()
{
    static std::mutex mutex;
    static BRDBManager* instance = nullptr;
    static int generation = -1;
    std::lock_guard lock(mutex);
    if (!instance || generation != Sandbox::generation()) {
        // Only a new sandbox home (tests) replaces the store; it is otherwise never closed.
        delete instance;
        generation = Sandbox::generation();
        instance = new BRDBManager;
    }
    return *instance;
}

bool BRDBManager::isOpen() const
{
    return m_queue->isOpen();
}

QString BRDBManager::lastError() const
{
    return m_queue->lastError();
}

// "br_42" and "br_ab_1" pass by the pattern alone. A bare "br_" has nothing after the prefix and
// would have to be a registered type name. A registered name is still checked as an identifier,
// because registerClass() takes any text.
bool BRDBManager::isValidTableName(const QString& tableName)
{
    // "br_" and a peer's id: any id that keeps the name an identifier.
    static const QRegularExpression peerTable(QStringLiteral("^br_[A-Za-z0-9_]+\\z"));
    if (peerTable.match(tableName).hasMatch())
        return true;
    return isIdentifier(tableName) && BRDBModelRegistry::isRegistered(tableName);
}

void BRDBManager::inDatabase(const std::function<void(SQLiteConnection&)>& work) const
{
    m_queue->sync(work);
}

QStringList BRDBManager::getPropertyList(const QString& className) const
{
    return BRDBModelRegistry::propertyList(className);
}

namespace {

// The gate to pass before a table name is put into SQL text; a refusal is logged with the name.
bool checkTable(const QString& tableName)
{
    if (BRDBManager::isValidTableName(tableName))
        return true;
    qWarning().noquote() << "BRDBManager: refusing table name" << tableName
                         << "(a model type's name or \"br_\" and letters, digits or underscores)";
    return false;
}

}  // namespace

// Makes one text column for each field of the type. Fields _id and _name with key _id give "create
// table if not exists br_7 (_id text primary key,_name text)". A table that already exists keeps
// its columns and key, whatever is asked for here. False means a refused name, an unknown type, a
// field that is no identifier, or a statement that failed or did not run.
bool BRDBManager::createTable(const QString& className, const QString& tableName, const QString& primaryKey)
{
    if (!checkTable(tableName))
        return false;
    const QStringList fields = getPropertyList(className);
    if (fields.isEmpty()) {
        qWarning().noquote() << "BRDBManager: no model type named" << className;
        return false;
    }
    QStringList columns;
    for (const QString& field : fields) {
        if (!isIdentifier(field))
            return false;
        columns.append(field == primaryKey ? field + QStringLiteral(" text primary key")
                                           : field + QStringLiteral(" text"));
    }
    // Stays false when the queue skips the work because the database is not open.
    bool ok = false;
    inDatabase([&](SQLiteConnection& db) {
        ok = db.executeUpdate(
            QStringLiteral("create table if not exists %1 (%2)").arg(tableName, columns.join(QLatin1Char(','))));
    });
    return ok;
}

// An empty primary key equals no field name, so the table is made without one.
void BRDBManager::createTableName(const QString& className)
{
    createTable(className, className, {});
}

void BRDBManager::createTableNameTablename(const QString& className, const QString& tableName)
{
    createTable(className, tableName, {});
}

void BRDBManager::createTableNamePrimaryKey(const QString& className, const QString& primaryKey)
{
    createTable(className, className, primaryKey);
}

void BRDBManager::createTableNameTablenamePrimaryKey(const QString& className, const QString& tableName,
                                                     const QString& primaryKey)
{
    createTable(className, tableName, primaryKey);
}

// Writes only the fields that are set; the columns left out become NULL. With _id and _sex set and
// _name unset the statement is "insert into T (_id,_sex) values (?,?)". The table must exist
// already. There is no conflict clause, so a duplicate primary key makes the insert fail and the
// stored row stays.
void BRDBManager::insert(const BRDBModel& model, const QString& tableName)
{
    if (!checkTable(tableName))
        return;
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const QString& field : model.propertyList()) {
        const QVariant value = model.valueForKey(field);
        // Skipping a field before any of the three lists grows keeps names, marks and values in
        // step.
        if (!value.isValid() || !isIdentifier(field))
            continue;
        names.append(field);
        marks.append(QStringLiteral("?"));
        values.append(value);
    }
    // A model with no field set adds no row.
    if (names.isEmpty())
        return;
    inDatabase([&](SQLiteConnection& db) {
        db.executeUpdate(QStringLiteral("insert into %1 (%2) values (%3)")
                             .arg(tableName, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                         values);
    });
}

// Does not create the table, unlike the other insert calls that take a model.
void BRDBManager::insertDBWithModelTable(const BRDBModel& model, const QString& tableName)
{
    insert(model, tableName);
}

// Creating first is harmless when the table exists. The two steps are separate trips to the queue,
// not one transaction.
void BRDBManager::insertDBWithModel(const BRDBModel& model)
{
    if (createTable(model.className(), model.className(), {}))
        insert(model, model.className());
}

void BRDBManager::insertDBWithModelTablename(const BRDBModel& model, const QString& tableName)
{
    if (createTable(model.className(), tableName, {}))
        insert(model, tableName);
}

void BRDBManager::insertDBWithModelPrimaryKey(const BRDBModel& model, const QString& primaryKey)
{
    if (createTable(model.className(), model.className(), primaryKey))
        insert(model, model.className());
}

void BRDBManager::insertDBWithModelTablenamePrimaryKey(const BRDBModel& model, const QString& tableName,
                                                       const QString& primaryKey)
{
    if (createTable(model.className(), tableName, primaryKey))
        insert(model, tableName);
}

// Each model goes into the table of its own type, so a list may mix types. Null entries are
// skipped, and rows already written stay when a later insert fails.
void BRDBManager::insertDBwithArray(const Models& models)
{
    for (const Model& model : models) {
        if (model)
            insertDBWithModel(*model);
    }
}

// Removes the rows but keeps the table; a table that does not exist is left at that.
void BRDBManager::deleteFromDB(const QString& tableName)
{
    if (!checkTable(tableName))
        return;
    inDatabase([&](SQLiteConnection& db) {
        if (db.tableExists(tableName))
            db.executeUpdate(QStringLiteral("delete from %1 ").arg(tableName));
    });
}

// The model's first field serves as the row's key, whatever primary key the table has, so every
// row with that value goes. An unset first field deletes nothing, since "= NULL" is true for no
// row.
void BRDBManager::deleteDBWithModel(const BRDBModel& model)
{
    const QString tableName = model.className();
    const QStringList fields = model.propertyList();
    if (!checkTable(tableName) || fields.isEmpty() || !isIdentifier(fields.first()))
        return;
    inDatabase([&](SQLiteConnection& db) {
        if (db.tableExists(tableName)) {
            db.executeUpdate(QStringLiteral("delete from %1 where %2=?").arg(tableName, fields.first()),
                             {model.valueForKey(fields.first())});
        }
    });
}

namespace {

// "a=? and b=?" over the conditions, or nothing when a column is not one of the table's.
std::optional<QString> conditions(SQLiteConnection& db, const QString& tableName, const QVariantMap& where,
                                  QVariantList& values)
{
    // Columns are read from the table itself, not from a model type, and compared without case
    // because SQLite treats column names that way.
    const QStringList columns = db.columnNames(tableName);
    QStringList parts;
    for (auto it = where.cbegin(); it != where.cend(); ++it) {
        if (!isIdentifier(it.key()) || !columns.contains(it.key(), Qt::CaseInsensitive)) {
            qWarning().noquote() << "BRDBManager: no column" << it.key() << "in" << tableName;
            // One unknown column drops the whole statement. Leaving out just that condition would
            // make a delete or select reach more rows than the caller asked for.
            return std::nullopt;
        }
        // Text and value are added together, so the marks match the values. The map runs in key
        // order: _name "x" and _id "7" give "_id=? and _name=?" with "7", "x".
        parts.append(it.key() + QStringLiteral("=?"));
        values.append(it.value());
    }
    return parts.join(QStringLiteral(" and "));
}

}  // namespace

// With no conditions nothing is deleted; clearing a whole table is left to deleteFromDB().
void BRDBManager::deleteDBWithTableName(const QString& tableName, const QVariantMap& where)
{
    if (!checkTable(tableName) || where.isEmpty())
        return;
    inDatabase([&](SQLiteConnection& db) {
        if (!db.tableExists(tableName))
            return;
        QVariantList values;
        const auto clause = conditions(db, tableName, where, values);
        if (clause)
            db.executeUpdate(QStringLiteral("delete from %1 where %2").arg(tableName, *clause), values);
    });
}

// A null where selects every row, while an empty map selects none. The table and the type are
// named apart, so rows of a "br_" table can be rebuilt as any registered type.
BRDBManager::Models BRDBManager::select(const QString& tableName, const QString& className,
                                        const QVariantMap* where)
{
    Models result;
    if (!checkTable(tableName))
        return result;
    // Checked up front because the row callback uses the instance from makeInstance() without a
    // null test.
    if (!BRDBModelRegistry::isRegistered(className)) {
        qWarning().noquote() << "BRDBManager: no model type named" << className;
        return result;
    }
    if (where && where->isEmpty())
        return result;
    const QStringList fields = getPropertyList(className);
    inDatabase([&](SQLiteConnection& db) {
        if (!db.tableExists(tableName))
            return;
        QString sql = QStringLiteral("select * from %1").arg(tableName);
        QVariantList values;
        if (where) {
            const auto clause = conditions(db, tableName, *where, values);
            if (!clause)
                return;
            sql += QStringLiteral(" where ") + *clause;
        }
        db.executeQuery(sql, values, [&](const QSqlRecord& record) {
            Model model = BRDBModelRegistry::makeInstance(className);
            for (const QString& field : fields) {
                const int index = record.indexOf(field);
                // Fields are matched to columns by name. A column the table lacks and a NULL both
                // leave the field unset in the new object.
                if (index < 0 || record.isNull(index))
                    continue;
                model->setValueForKey(field, record.value(index).toString());
            }
            result.append(model);
            return true;
        });
    });
    return result;
}

// The table name doubles as the type name, so a table not named after a registered type gives an
// empty list here; selectFromDBModelClassName() takes the type separately.
BRDBManager::Models BRDBManager::selectFromDB(const QString& tableName)
{
    return select(tableName, tableName, nullptr);
}

BRDBManager::Models BRDBManager::selectFromDBModelClassName(const QString& tableName, const QString& className)
{
    return select(tableName, className, nullptr);
}

BRDBManager::Models BRDBManager::selectFromDBWhere(const QString& tableName, const QVariantMap& where)
{
    return select(tableName, tableName, &where);
}

// Rewrites the rows whose first field equals the model's. Fields _id and _name give "update T set
// _id=?,_name=? where _id=?" with three values. A row that is not there is not added.
void BRDBManager::updateDBWithModel(const BRDBModel& model)
{
    const QString tableName = model.className();
    const QStringList fields = model.propertyList();
    if (!checkTable(tableName) || fields.isEmpty())
        return;
    QStringList assignments;
    QVariantList values;
    for (const QString& field : fields) {
        // A bad field name gives up the whole update, where insert() would just leave that field
        // out.
        if (!isIdentifier(field))
            return;
        assignments.append(field + QStringLiteral("=?"));
        // An unset field is written as NULL.
        values.append(model.valueForKey(field));
    }
    // The first field's value is bound a second time, last, for the where clause.
    values.append(model.valueForKey(fields.first()));
    inDatabase([&](SQLiteConnection& db) {
        if (db.tableExists(tableName)) {
            db.executeUpdate(QStringLiteral("update %1 set %2 where %3=?")
                                 .arg(tableName, assignments.join(QLatin1Char(',')), fields.first()),
                             values);
        }
    });
}

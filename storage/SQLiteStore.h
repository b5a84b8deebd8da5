#pragma once

#include "platform/foundation/Sandbox.h"
#include "storage/StoreBatch.h"

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class SQLiteConnection;

// What the device stores share: a file in Documents, the calling thread's shared connection
// to it (kept open between operations; each statement is committed when it returns), and a
// set-up that creates missing tables and adds missing columns without a schema version.
class SQLiteStore {
public:
    // A column checked at set-up, with the statement that adds it when missing.
    struct Column {
        QString name;
        QString alterSql;
    };
    // Migration entries adding each name as a TEXT column of table (as written in SQL);
    // the names in keys are added as TEXT PRIMARY KEY.
    [[nodiscard]] static QList<Column> textColumns(const QString& table, const QStringList& names,
                                                   const QStringList& keys = {});

    virtual ~SQLiteStore();
    SQLiteStore(const SQLiteStore&) = delete;
    SQLiteStore& operator=(const SQLiteStore&) = delete;

    // Creates the store's missing tables and columns in its file; run again whenever the file
    // was set aside as damaged and made anew.
    virtual void initDataBase() = 0;

    // The app's Documents folder, without a trailing "/".
    [[nodiscard]] static QString documentsPath();
    [[nodiscard]] QString databasePath() const { return m_path; }
    // The last SQLite error of this store's connection (also written to the diagnostic log).
    [[nodiscard]] QString lastError() const;
    // Grows whenever this thread's connection to the file writes, ends a transaction or closes:
    // what a reader remembered from the file is still true while it has not grown.
    [[nodiscard]] quint64 writeCount() const;

protected:
    explicit SQLiteStore(const QString& path);

    void setPath(const QString& path);
    // Set-up step 1: when the file has gone, the connections to it are closed, so that the
    // file made anew is opened afresh.
    void newConnection();
    // Creates the table when missing; otherwise adds each missing column with its ALTER
    // statement and then runs afterMigration (on an existing table only). The connection
    // must be open.
    void setUpTable(const QString& table, const QString& createSql, const QList<Column>& columns,
                    const QString& afterMigration = {});

    // One operation on the open connection; its statements are committed when it returns.
    bool update(const QString& sql, const QVariantList& values = {});
    [[nodiscard]] QList<QVariantMap> query(const QString& sql, const QVariantList& values = {});
    // Whether the query gives a row (false when it fails).
    [[nodiscard]] bool hasRow(const QString& sql, const QVariantList& values = {});
    // Hands the open connection to work; work is not called when opening fails. A file found
    // damaged (when it opens or by work) is set aside: the tables are set up in the new file and
    // work runs there once more.
    bool withConnection(const std::function<void(SQLiteConnection&)>& work);
    [[nodiscard]] SQLiteConnection& connection();

    // Prepares each statement anew when false.
    bool m_statementCaching = true;

public:
    // Closes every store's connections (account change, sign-out): this thread's at once,
    // other threads' at their next use.
    static void closeAllConnections();
    // Posted (on the main thread) for every store file found damaged or not a database and set
    // aside; userInfo: "path" (the database's), "movedTo" (the old file's new name) and "reason"
    // ("damaged" or "notADatabase").
    static constexpr const char* kSetAsideNotification = "SQLiteFileSetAside";
    // How many store files were set aside since start.
    [[nodiscard]] static int setAsideCount();

private:
    QString m_path;
};

namespace StoreSupport {

// The current user id as text the way "%@" formats it: "(null)" when nobody is signed in.
[[nodiscard]] QString currentUserIdText();
// The current user id, or a null text when nobody is signed in.
[[nodiscard]] QString currentUserId();
// A value's text the way "%@" formats it ("(null)" for a missing value).
[[nodiscard]] QString describe(const QVariant& value);
// A value's text, or a null text (bound as NULL) when the value is missing.
[[nodiscard]] QVariant text(const QVariant& value);
// The leading integer of a column's text; 0 for NULL or a text without leading digits.
[[nodiscard]] qint64 integer(const QVariantMap& row, const QString& column);
// A column as text; a null text for NULL.
[[nodiscard]] QString string(const QVariantMap& row, const QString& column);

// True when name can be one component of a file path: not empty, no separator, not "."
// or "..", no NUL. Ids and names from outside are checked with it before they become paths.
[[nodiscard]] bool isSafeFileComponent(const QString& name);
// True for a non-empty run of ASCII digits: the only ids that may become part of a table name.
[[nodiscard]] bool isDigits(const QString& text);

// The one store object of a process-wide store: made, and set up, on the first call and
// again for a new sandbox home; set up again whenever its file has gone.
// Inside a StoreBatch the file is looked for once per batch.
template <typename Store>
Store& sharedStore()
{
    static Store* instance = nullptr;
    static int generation = -1;
    thread_local quint64 checkedInBatch = 0;
    const quint64 batch = StoreBatch::openSerial();
    if (!instance || generation != Sandbox::generation()) {
        delete instance;
        generation = Sandbox::generation();
        instance = new Store;
        instance->initDataBase();
    } else if ((batch == 0 || batch != checkedInBatch) && !QFileInfo::exists(instance->databasePath())) {
        instance->initDataBase();
    }
    checkedInBatch = batch;
    return *instance;
}

}  // namespace StoreSupport

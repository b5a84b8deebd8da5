#pragma once

#include "storage/BRDBModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class SQLiteConnection;

// A small object store in Documents/db.sqlite: a table is made from a model type's field
// list on first write, rows are rebuilt as objects of a type named by the caller. The
// connection stays open and every statement runs on the store's own serial queue (one
// thread); a call made from that queue runs inline. A table name must be a registered
// model type's name or "br_" followed by digits; anything else is refused and no SQL runs.
class BRDBManager final {
public:
    using Model = std::shared_ptr<BRDBModel>;
    using Models = QList<Model>;

    static BRDBManager& shareIntance();

    [[nodiscard]] QStringList getPropertyList(const QString& className) const;

    void createTableName(const QString& className);
    void createTableNameTablename(const QString& className, const QString& tableName);
    void createTableNamePrimaryKey(const QString& className, const QString& primaryKey);
    void createTableNameTablenamePrimaryKey(const QString& className, const QString& tableName,
                                            const QString& primaryKey);

    void insertDBWithModelTable(const BRDBModel& model, const QString& tableName);
    void insertDBWithModel(const BRDBModel& model);
    void insertDBWithModelTablename(const BRDBModel& model, const QString& tableName);
    void insertDBWithModelPrimaryKey(const BRDBModel& model, const QString& primaryKey);
    void insertDBWithModelTablenamePrimaryKey(const BRDBModel& model, const QString& tableName,
                                              const QString& primaryKey);
    void insertDBwithArray(const Models& models);

    void deleteFromDB(const QString& tableName);
    void deleteDBWithModel(const BRDBModel& model);
    // Conditions: column name (with its underscore) to value; every one must hold.
    void deleteDBWithTableName(const QString& tableName, const QVariantMap& where);

    [[nodiscard]] Models selectFromDB(const QString& tableName);
    [[nodiscard]] Models selectFromDBModelClassName(const QString& tableName, const QString& className);
    [[nodiscard]] Models selectFromDBWhere(const QString& tableName, const QVariantMap& where);

    void updateDBWithModel(const BRDBModel& model);

    // Whether a text may name a table of this store.
    [[nodiscard]] static bool isValidTableName(const QString& tableName);
    // False when the database could not be opened: writes do nothing, selects give nothing.
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] QString lastError() const;

    ~BRDBManager();

private:
    BRDBManager();
    class Queue;

    // Runs work on the store's queue and waits for it; inline when already on the queue.
    void inDatabase(const std::function<void(SQLiteConnection&)>& work) const;
    bool createTable(const QString& className, const QString& tableName, const QString& primaryKey);
    void insert(const BRDBModel& model, const QString& tableName);
    [[nodiscard]] Models select(const QString& tableName, const QString& className, const QVariantMap* where);

    std::unique_ptr<Queue> m_queue;
};

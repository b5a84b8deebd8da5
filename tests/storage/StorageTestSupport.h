/*
 * Helps storage tests set the stage around a store and look behind it. Sign-in state is written to
 * the user defaults, database files are found in the sandbox's documents folder, and RawDatabase
 * reads or changes them without going through a store. Other helpers record posted notifications
 * or put something at a path that cannot be used as a database.
 */
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace storagetest {

inline void signIn(const QString& userId)
{
    // Replaces the whole userInfo entry, so nothing but the id is left from an earlier user.
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), userId}}, QStringLiteral("userInfo"));
}

inline void signOut()
{
    UserDefaults::standard().removeObjectForKey(QStringLiteral("userInfo"));
}

inline QString documentsFile(const QString& name)
{
    return Sandbox::documentsPath() + QLatin1Char('/') + name;
}

// Counts the posts of some notifications while alive.
class NotificationLog final {
public:
    explicit NotificationLog(const QStringList& names)
    {
        for (const QString& name : names) {
            // The callback holds this, so the log must stay at its address; the QObject member
            // rules out copying. Names and objects are appended together, so equal indexes belong
            // to one post.
            NotificationCenter::defaultCenter().addObserver(&m_owner, name, [this](const Notification& n) {
                m_names.append(n.name);
                m_objects.append(n.object);
            });
        }
    }
    [[nodiscard]] int count(const QString& name) const { return int(m_names.count(name)); }
    [[nodiscard]] QStringList names() const { return m_names; }
    [[nodiscard]] QVariantList objects() const { return m_objects; }
    void clear()
    {
        m_names.clear();
        m_objects.clear();
    }

private:
    QObject m_owner;
    QStringList m_names;
    QVariantList m_objects;
};

// Runs statements on a database file directly, as another program (or an older version of
// the app) would have left it.
class RawDatabase final {
public:
    // The connection name comes from the object's address, so several instances can be alive at
    // once, even on the same file.
    explicit RawDatabase(const QString& path)
        : m_name(QStringLiteral("raw-%1").arg(quintptr(this)))
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~RawDatabase()
    {
        // The false argument fetches the connection without opening it. The temporary handle is
        // gone before removeDatabase runs, which must find no handle in use.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        query.prepare(sql);
        for (const QVariant& v : values)
            query.addBindValue(v);
        return query.exec();
    }
    QList<QVariantList> rows(const QString& sql)
    {
        QList<QVariantList> result;
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        // A failed statement gives an empty list, just like a query without matches.
        if (!query.exec(sql))
            return result;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i));
            result.append(row);
        }
        return result;
    }
    QStringList columns(const QString& table)
    {
        QStringList names;
        // In table_info, column 1 is the column's name. An unknown table has no rows and gives an
        // empty list.
        for (const QVariantList& row : rows(QStringLiteral("PRAGMA table_info('%1')").arg(table)))
            names.append(row.value(1).toString());
        return names;
    }
    QStringList tables()
    {
        QStringList names;
        for (const QVariantList& row : rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")))
            names.append(row.value(0).toString());
        return names;
    }

private:
    QString m_name;
};

// A link to itself where a database file should be: SQLite cannot open it at all, yet it is
// neither damaged nor a folder, so it is left where it is.
inline void makeUnopenable(const QString& path)
{
    // The folder must exist before the link can be made, and link does not replace a file already
    // at the path.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::link(path, path);
}

inline void writeGarbage(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray junk;
    // A fixed pattern (11, 48, 85 and so on) makes every run alike, and its start differs from the
    // header text of an SQLite file.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 37 + 11) % 251));
    file.write(junk);
}

}  // namespace storagetest

/*
 * Checks the store that keeps model objects in SQLite tables, with columns taken from the models'
 * own property lists. Models go in under their type name or under a named table such as
 * "br_10002", and come back as shared pointers to the base type, which the tests cast to the type
 * they asked for. A second reader on db.sqlite confirms the tables and columns really on disk. The
 * later tests cover refused table names, calls made from the store's own queue, several threads at
 * once and a file that cannot be opened. Row counts are exact, so a test needs to start with an
 * empty database.
 */
#include "contacts/TOContactsModel.h"
#include "messaging/BRChatStatusModel.h"
#include "storage/BRDBManager.h"
#include "StorageTestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace storagetest;

namespace {

BRChatStatusModel call(const QString& msgId)
{
    BRChatStatusModel m;
    m.msgId = msgId;
    return m;
}

// Keeps the order in which the store returned the rows. The cast gives null for another model type
// and is not checked, so pass only results selected as BRChatStatusModel.
QStringList msgIds(const BRDBManager::Models& models)
{
    QStringList ids;
    for (const auto& m : models)
        ids.append(std::dynamic_pointer_cast<BRChatStatusModel>(m)->msgId);
    return ids;
}

}  // namespace

TEST(GenericStore, PeerTablesOfCallRequests)
{
    auto& db = BRDBManager::shareIntance();
    ASSERT_TRUE(db.isOpen());
    // Selecting from a table that does not exist yet gives an empty list, and deleting from it
    // does no harm. The first insert makes the table.
    EXPECT_TRUE(db.selectFromDBModelClassName(QStringLiteral("br_10002"), QStringLiteral("BRChatStatusModel")).isEmpty());
    db.deleteFromDB(QStringLiteral("br_10002"));

    db.insertDBWithModelTablename(call(QStringLiteral("A")), QStringLiteral("br_10002"));
    db.insertDBWithModelTablename(call(QStringLiteral("B")), QStringLiteral("br_10002"));
    db.insertDBWithModelTablename(call(QStringLiteral("C")), QStringLiteral("br_10003"));
    EXPECT_EQ(msgIds(db.selectFromDBModelClassName(QStringLiteral("br_10002"), QStringLiteral("BRChatStatusModel"))),
              (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // Emptying one peer's table leaves the other's row in place. The table itself stays: its
    // single column is still there when the file is read below.
    db.deleteFromDB(QStringLiteral("br_10002"));
    EXPECT_TRUE(db.selectFromDBModelClassName(QStringLiteral("br_10002"), QStringLiteral("BRChatStatusModel")).isEmpty());
    EXPECT_EQ(db.selectFromDBModelClassName(QStringLiteral("br_10003"), QStringLiteral("BRChatStatusModel")).size(), 1);

    RawDatabase raw(documentsFile(QStringLiteral("db.sqlite")));
    EXPECT_EQ(raw.columns(QStringLiteral("br_10002")), QStringList{QStringLiteral("_msgId")});
}

TEST(GenericStore, ShakeResultsByTypeName)
{
    auto& db = BRDBManager::shareIntance();
    // The id goes in as the number 10002 and is read back as text.
    auto first = TOContactsModel::initWithYaoYiYaoDic({{QStringLiteral("id"), 10002}, {QStringLiteral("name"), QStringLiteral("Li")}});
    first->distance = QStringLiteral("12");
    db.insertDBWithModelPrimaryKey(*first, QStringLiteral("id"));
    db.insertDBWithModelPrimaryKey(*first, QStringLiteral("id"));  // "id" names no field: no key, two rows
    auto rows = db.selectFromDB(QStringLiteral("TOContactsModel"));
    ASSERT_EQ(rows.size(), 2);
    const auto li = std::dynamic_pointer_cast<TOContactsModel>(rows.first());
    EXPECT_EQ(li->contactId, QStringLiteral("10002"));
    EXPECT_EQ(li->distance, QStringLiteral("12"));
    // Empty and unset stay apart through a round trip: city comes back as an empty string, mobile
    // as null.
    EXPECT_EQ(li->city, QStringLiteral(""));
    EXPECT_TRUE(li->mobile.isNull());

    RawDatabase raw(documentsFile(QStringLiteral("db.sqlite")));
    const QStringList columns = raw.columns(QStringLiteral("TOContactsModel"));
    // The table gets a column for each field of the type, not just for those set in this model, so
    // later rows with other fields set can still be stored. Column names are the field names with
    // "_" in front.
    ASSERT_EQ(columns.size(), 30);
    EXPECT_EQ(columns.first(), QStringLiteral("_contactId"));
    EXPECT_EQ(columns.last(), QStringLiteral("_nearbyPeopleId"));

    // Conditions, with a value of letters; an empty condition set matches nothing.
    EXPECT_EQ(db.selectFromDBWhere(QStringLiteral("TOContactsModel"), {{QStringLiteral("_nickName"), QStringLiteral("Li")}}).size(), 2);
    EXPECT_TRUE(db.selectFromDBWhere(QStringLiteral("TOContactsModel"), {}).isEmpty());
    // Like the select above, a delete with no conditions touches nothing. Were it run without a
    // "where", it would wipe the table; both rows must still be there.
    db.deleteDBWithTableName(QStringLiteral("TOContactsModel"), {});
    EXPECT_EQ(db.selectFromDB(QStringLiteral("TOContactsModel")).size(), 2);

    // Update and delete find a row by the first field.
    li->sign = QStringLiteral("updated");
    db.updateDBWithModel(*li);
    // Both rows hold contactId 10002, so the update reaches the last one too, and the single
    // delete below removes both.
    EXPECT_EQ(std::dynamic_pointer_cast<TOContactsModel>(db.selectFromDB(QStringLiteral("TOContactsModel")).last())->sign,
              QStringLiteral("updated"));
    db.deleteDBWithModel(*li);
    EXPECT_TRUE(db.selectFromDB(QStringLiteral("TOContactsModel")).isEmpty());
}

TEST(GenericStore, ModelWithUnsetFirstFieldStoresTheOthers)
{
    auto& db = BRDBManager::shareIntance();
    TOContactsModel partial;
    partial.nickName = QStringLiteral("only name");
    db.insertDBWithModel(partial);
    const auto rows = db.selectFromDB(QStringLiteral("TOContactsModel"));
    ASSERT_EQ(rows.size(), 1);
    // The first field was never set, and it must come back null, not as an empty string. The row
    // is stored all the same because nickName has a value.
    EXPECT_TRUE(std::dynamic_pointer_cast<TOContactsModel>(rows.first())->contactId.isNull());
    // A model with no set field writes nothing.
    db.insertDBWithModelTablename(BRChatStatusModel(), QStringLiteral("br_1"));
    EXPECT_TRUE(db.selectFromDBModelClassName(QStringLiteral("br_1"), QStringLiteral("BRChatStatusModel")).isEmpty());
}

TEST(GenericStore, TablesAreNeverAlteredAndKeysRefuseDuplicates)
{
    // A table left from before the type gained its other fields.
    {
        // The table has to exist before the store first writes this type, or the store would make
        // it with the full set of columns. The inner scope ends the raw reader's use of the file
        // before the store is asked for.
        RawDatabase raw(documentsFile(QStringLiteral("db.sqlite")));
        ASSERT_TRUE(raw.exec(QStringLiteral("create table TOContactsModel (_contactId text,_nickName text)")));
    }
    auto& db = BRDBManager::shareIntance();
    TOContactsModel older;
    older.contactId = QStringLiteral("1");
    older.nickName = QStringLiteral("Li");
    db.insertDBWithModel(older);
    TOContactsModel newer = older;
    newer.contactId = QStringLiteral("2");
    newer.sign = QStringLiteral("hello");  // no column for it: the row is not stored
    // The row is refused as a whole: it is not stored with sign left out. So one row remains, the
    // older model's, and the table still has its two columns.
    db.insertDBWithModel(newer);
    const auto rows = db.selectFromDB(QStringLiteral("TOContactsModel"));
    ASSERT_EQ(rows.size(), 1);
    const auto li = std::dynamic_pointer_cast<TOContactsModel>(rows.first());
    EXPECT_EQ(li->contactId, QStringLiteral("1"));
    EXPECT_TRUE(li->sign.isNull());
    RawDatabase raw(documentsFile(QStringLiteral("db.sqlite")));
    EXPECT_EQ(raw.columns(QStringLiteral("TOContactsModel")),
              (QStringList{QStringLiteral("_contactId"), QStringLiteral("_nickName")}));

    // With a key that names a field, the same key again adds no row.
    db.insertDBWithModelTablenamePrimaryKey(call(QStringLiteral("A")), QStringLiteral("br_7"), QStringLiteral("_msgId"));
    db.insertDBWithModelTablenamePrimaryKey(call(QStringLiteral("A")), QStringLiteral("br_7"), QStringLiteral("_msgId"));
    db.insertDBWithModelTablenamePrimaryKey(call(QStringLiteral("B")), QStringLiteral("br_7"), QStringLiteral("_msgId"));
    EXPECT_EQ(msgIds(db.selectFromDBModelClassName(QStringLiteral("br_7"), QStringLiteral("BRChatStatusModel"))),
              (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(GenericStore, TableAndColumnNamesFromOutsideAreRefused)
{
    auto& db = BRDBManager::shareIntance();
    db.insertDBWithModelTablename(call(QStringLiteral("keep")), QStringLiteral("br_1"));
    // Some of these fail by their characters and some by meaning: "br_" has nothing after the
    // prefix, "sqlite_master" is SQLite's own schema table and "NotAModel" is well formed but
    // names no known type. The entries ending in a newline matter because "$" in a regular
    // expression also matches just before a final newline.
    const QString attacks[] = {
        QStringLiteral("br_1; DROP TABLE br_1"),
        QStringLiteral("br_1 --"),
        QStringLiteral("br_"),
        QStringLiteral("br_a-b"),
        QStringLiteral("br_1\"x"),
        QStringLiteral("sqlite_master"),
        QStringLiteral("NotAModel"),
        QStringLiteral("br_1' OR '1'='1"),
        QStringLiteral("br_1\n"),
        QStringLiteral(" br_1"),
        QStringLiteral("BRChatStatusModel\n"),
    };
    // A peer's id that is no number still names a table of its own.
    for (const QString& table : {QStringLiteral("br_abc"), QStringLiteral("br_u_7")})
        EXPECT_TRUE(BRDBManager::isValidTableName(table)) << qPrintable(table);
    for (const QString& table : attacks) {
        EXPECT_FALSE(BRDBManager::isValidTableName(table)) << qPrintable(table);
        // Refusal is tested in the operations too, not just in isValidTableName: insert and delete
        // must leave no trace and select must return nothing.
        db.insertDBWithModelTablename(call(QStringLiteral("x")), table);
        db.deleteFromDB(table);
        EXPECT_TRUE(db.selectFromDBModelClassName(table, QStringLiteral("BRChatStatusModel")).isEmpty());
    }
    // A condition on a column the table lacks runs nothing.
    db.deleteDBWithTableName(QStringLiteral("br_1"), {{QStringLiteral("_msgId = _msgId OR 1"), 1}});
    EXPECT_TRUE(db.selectFromDBWhere(QStringLiteral("br_1"), {{QStringLiteral("nope"), 1}}).isEmpty());
    RawDatabase raw(documentsFile(QStringLiteral("db.sqlite")));
    // A single table on disk proves that none of the refused names created one.
    EXPECT_EQ(raw.tables(), QStringList{QStringLiteral("br_1")});
    EXPECT_EQ(msgIds(db.selectFromDBModelClassName(QStringLiteral("br_1"), QStringLiteral("BRChatStatusModel"))),
              QStringList{QStringLiteral("keep")});
}

namespace {

// A row type whose field setter goes back into the store: the store sets fields while it
// reads rows on its own queue, so this is a call made from that queue.
class ReentrantModel final : public BRDBModel {
public:
    // Static because the store builds its own instances while reading, which the test cannot
    // reach. It is filled during the select and read after the result has been fetched.
    static inline QStringList seen;
    QString msgId;
    QString className() const override { return QStringLiteral("ReentrantModel"); }
    QStringList propertyList() const override { return {QStringLiteral("_msgId")}; }
    // An invalid QVariant marks the field as unset. The key is ignored here and in the setter, as
    // the type has one field.
    QVariant valueForKey(const QString&) const override { return msgId.isNull() ? QVariant() : QVariant(msgId); }
    void setValueForKey(const QString&, const QString& value) override
    {
        msgId = value;
        // The nested select reads another type from another table, so this setter is not entered
        // again and the nesting ends after one level.
        const auto nested = BRDBManager::shareIntance().selectFromDBModelClassName(QStringLiteral("br_5"),
                                                                                 QStringLiteral("BRChatStatusModel"));
        seen.append(QStringLiteral("%1:%2").arg(value).arg(nested.size()));
    }
};

}  // namespace

TEST(GenericStore, CallsFromItsOwnQueueRunInline)
{
    // The store creates rows from a type name, so the type has to be registered before it is
    // selected by name.
    BRDBModelRegistry::registerClass(QStringLiteral("ReentrantModel"), [] { return std::make_shared<ReentrantModel>(); });
    auto& db = BRDBManager::shareIntance();
    db.insertDBWithModelTablename(call(QStringLiteral("a")), QStringLiteral("br_5"));
    ReentrantModel row;
    row.msgId = QStringLiteral("r1");
    db.insertDBWithModel(row);

    ReentrantModel::seen.clear();
    // The select runs on its own thread so that this one can limit its wait to 10 seconds. If a
    // call from the store's queue were queued behind the work that made it, neither could finish.
    auto selecting = std::async(std::launch::async, [&db] { return db.selectFromDB(QStringLiteral("ReentrantModel")).size(); });
    ASSERT_EQ(selecting.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the store waited for itself";
    EXPECT_EQ(selecting.get(), 1);
    // "r1" is the value being set and 1 is the number of rows the nested select found in br_5, so
    // the inner call returned real data.
    EXPECT_EQ(ReentrantModel::seen, QStringList{QStringLiteral("r1:1")});
}

TEST(GenericStore, CallsFromManyThreadsAreSerialised)
{
    auto& db = BRDBManager::shareIntance();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run. It makes the
        // ids distinct, from "0-0" to "3-24".
        threads.emplace_back([&db, t] {
            for (int i = 0; i < 25; ++i)
                db.insertDBWithModelTablename(call(QStringLiteral("%1-%2").arg(t).arg(i)), QStringLiteral("br_9"));
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Four threads with 25 inserts each must give 100 rows. The threads also race to create the
    // table, and no insert may be lost to that. Joining first makes sure that the inserts are
    // done.
    EXPECT_EQ(db.selectFromDBModelClassName(QStringLiteral("br_9"), QStringLiteral("BRChatStatusModel")).size(), 100);
}

TEST(GenericStore, CorruptFileMeansNoQueue)
{
    // A file that is not a database is moved aside (StoreConnections); one that cannot be
    // opened at all still gives the documented defaults.
    makeUnopenable(documentsFile(QStringLiteral("db.sqlite")));
    auto& db = BRDBManager::shareIntance();
    // A failed open shows in isOpen and lastError. Calls still return: the insert does nothing and
    // the select gives an empty list, so callers need no check of their own before using the
    // store.
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.lastError().isEmpty());
    db.insertDBWithModelTablename(call(QStringLiteral("A")), QStringLiteral("br_1"));
    EXPECT_TRUE(db.selectFromDBModelClassName(QStringLiteral("br_1"), QStringLiteral("BRChatStatusModel")).isEmpty());
}

// The stores' connections: kept open per file and thread, in WAL mode, closed when the account
// changes, and safe with files another program left.
#include "contacts/TOContactsModel.h"
#include "messaging/TOMessageModel.h"
#include "net/TOBusinessManager.h"
#include "storage/SQLiteConnection.h"
#include "storage/StoreBatch.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "StorageTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace storagetest;

namespace {

QVariantMap incoming(const QString& msgId, const QString& text)
{
    return {{QStringLiteral("msgId"), msgId}, {QStringLiteral("fromId"), QStringLiteral("10002")},
            {QStringLiteral("destId"), QStringLiteral("10001")}, {QStringLiteral("fromType"), QStringLiteral("1")},
            {QStringLiteral("messageType"), QStringLiteral("2")}, {QStringLiteral("content"), text},
            {QStringLiteral("sendTime"), QStringLiteral("1700000000000")}};
}

QString messageFile(const QString& user)
{
    return documentsFile(QStringLiteral("MessageData_%1.db").arg(user));
}

TOContactsModel friendNamed(const QString& id)
{
    TOContactsModel p;
    p.contactId = id;
    p.nickName = QStringLiteral("friend ") + id;
    p.isBlack = QStringLiteral("0");
    return p;
}

}  // namespace

TEST(StoreConnections, StayOpenInWalModeBetweenOperations)
{
    signIn(QStringLiteral("10001"));
    auto store = TOSQDBMessageDataModel::sharedInstance();
    store->upDataToDataBaseWithDic(incoming(QStringLiteral("A"), QStringLiteral("one")));
    EXPECT_TRUE(SQLiteConnection::isSharedOpen(messageFile(QStringLiteral("10001"))));
    // Another program sees the committed row while the app's connection stays open.
    RawDatabase raw(messageFile(QStringLiteral("10001")));
    EXPECT_EQ(raw.rows(QStringLiteral("PRAGMA journal_mode")).value(0).value(0).toString(), QStringLiteral("wal"));
    EXPECT_EQ(raw.rows(QStringLiteral("SELECT content FROM MessageData WHERE msgId = 'A'")).value(0).value(0).toString(),
              QStringLiteral("one"));
    EXPECT_TRUE(SQLiteConnection::isSharedOpen(messageFile(QStringLiteral("10001"))));
    // The conversation page is read through the index on the session column.
    const auto plan = raw.rows(QStringLiteral("EXPLAIN QUERY PLAN select * from MessageData where sessionId = '10000010002' "
                                              "ORDER BY sendTime DESC limit 20"));
    ASSERT_FALSE(plan.isEmpty());
    EXPECT_TRUE(plan.first().last().toString().contains(QStringLiteral("MessageData_sessionId_sendTime")))
        << plan.first().last().toString().toStdString();
}

TEST(StoreConnections, SwitchingAccountsClosesTheFormerAccountsFiles)
{
    signIn(QStringLiteral("10001"));
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithDic(incoming(QStringLiteral("A"), QStringLiteral("a")));
    TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(friendNamed(QStringLiteral("10002")));
    ASSERT_TRUE(SQLiteConnection::isSharedOpen(messageFile(QStringLiteral("10001"))));
    ASSERT_TRUE(SQLiteConnection::isSharedOpen(documentsFile(QStringLiteral("ContactData.db"))));

    signIn(QStringLiteral("10003"));
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithDic(incoming(QStringLiteral("B"), QStringLiteral("b")));
    EXPECT_FALSE(SQLiteConnection::isSharedOpen(messageFile(QStringLiteral("10001"))));
    EXPECT_TRUE(SQLiteConnection::isSharedOpen(messageFile(QStringLiteral("10003"))));

    // Signing in or out again deletes the account's shared stores: every file closes first, and
    // the deleted store comes back empty (its old journal does not come back with it).
    TOBusinessManager::delDataBase();
    EXPECT_FALSE(SQLiteConnection::isSharedOpen(messageFile(QStringLiteral("10003"))));
    EXPECT_FALSE(SQLiteConnection::isSharedOpen(documentsFile(QStringLiteral("ContactData.db"))));
    EXPECT_FALSE(QFileInfo::exists(documentsFile(QStringLiteral("ContactData.db"))));
    EXPECT_FALSE(TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(QStringLiteral("10002")));

    // Each user's messages stay in his own file.
    signIn(QStringLiteral("10001"));
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("A")));
    EXPECT_FALSE(TOSQDBMessageDataModel::sharedInstance()->isExistWithMsgId(QStringLiteral("B")));
}

TEST(StoreConnections, TwoThreadsEachWithItsOwnConnection)
{
    signIn(QStringLiteral("10001"));
    (void)TOSQDBMessageDataModel::sharedInstance();  // set up on the main thread
    constexpr int kEach = 300;
    std::atomic<int> stored[2] = {0, 0};
    std::atomic<bool> ownConnection[2] = {false, false};
    auto writer = [&](int index, std::shared_ptr<TOSQDBMessageDataModel> store) {
        for (int i = 0; i < kEach; ++i) {
            const QString msgId = QStringLiteral("T%1-%2").arg(index).arg(i);
            store->upDataToDataBaseWithDic(incoming(msgId, QStringLiteral("from thread %1").arg(index)));
            if (store->isExistWithMsgId(msgId))
                ++stored[index];
        }
        ownConnection[index] = SQLiteConnection::isSharedOpen(store->databasePath());
    };
    auto first = std::make_shared<TOSQDBMessageDataModel>();
    auto second = std::make_shared<TOSQDBMessageDataModel>();
    std::thread a(writer, 0, first);
    std::thread b(writer, 1, second);
    // The main thread reads meanwhile through its own connection.
    int seen = 0;
    while (seen < 2 * kEach && (stored[0] + stored[1]) < 2 * kEach)
        seen = int(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002")).size());
    a.join();
    b.join();
    EXPECT_EQ(stored[0].load(), kEach);
    EXPECT_EQ(stored[1].load(), kEach);
    EXPECT_TRUE(ownConnection[0].load());
    EXPECT_TRUE(ownConnection[1].load());
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002")).size(),
              2 * kEach);
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->lastError().isEmpty());
}

TEST(StoreConnections, AFileThatIsNotADatabaseIsMovedAsideNotOverwritten)
{
    const QString path = documentsFile(QStringLiteral("ContactData.db"));
    writeGarbage(path);
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray garbage = original.readAll();
    original.close();
    const qsizetype before = SQLiteConnection::movedAsideFiles().size();

    auto& contacts = TOSQDBContactsDataModel::sharedInstance();
    contacts.upDataToDataBaseWithContactsModel(friendNamed(QStringLiteral("7")));
    EXPECT_TRUE(contacts.isFriendWithContactId(QStringLiteral("7")));

    const QStringList moved = SQLiteConnection::movedAsideFiles();
    ASSERT_EQ(moved.size(), before + 1);
    EXPECT_TRUE(moved.last().startsWith(path + QStringLiteral(".notadb-")));
    QFile kept(moved.last());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), garbage);
}

TEST(StoreConnections, AFolderInAFilesPlaceIsSetAsideAndTheStoreWorks)
{
    const QString path = documentsFile(QStringLiteral("ContactData.db"));
    QDir().mkpath(path + QStringLiteral("/kept"));
    auto& contacts = TOSQDBContactsDataModel::sharedInstance();
    contacts.upDataToDataBaseWithContactsModel(friendNamed(QStringLiteral("7")));
    EXPECT_TRUE(contacts.isFriendWithContactId(QStringLiteral("7")));
    const QString moved = SQLiteConnection::movedAsideFiles().value(SQLiteConnection::movedAsideFiles().size() - 1);
    EXPECT_TRUE(moved.startsWith(path + QStringLiteral(".notadb-"))) << moved.toStdString();
    EXPECT_TRUE(QFileInfo::exists(moved + QStringLiteral("/kept")));
    EXPECT_TRUE(QFileInfo(path).isFile());
}

// Damage that only a statement finds (the first page is whole): the file is set aside by that
// statement and the store goes on in a new file. Found by a read, the operation runs again in the
// new file; found by a write of a batch, the batch keeps nothing.
TEST(StoreConnections, DamageFoundByAStatementSetsTheFileAside)
{
    signIn(QStringLiteral("10001"));
    const QString path = messageFile(QStringLiteral("10001"));
    const auto damage = [&] {
        {
            auto store = TOSQDBMessageDataModel::sharedInstance();
            StoreBatch batch;
            for (int i = 0; i < 400; ++i)
                store->upDataToDataBaseWithDic(incoming(QStringLiteral("OLD-%1").arg(i), QStringLiteral("text ").repeated(40)));
        }
        SQLiteConnection::closeAll();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_GT(file.size(), 16 * 4096);
        file.seek(4096);
        file.write(QByteArray(8 * 4096, char(0x5a)));
    };
    const struct {
        const char* name;
        bool write;  // the batch's first statement is the write itself
    } cases[] = {{"found by a read", false}, {"found by a write of a batch", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(damage());
        const int before = SQLiteConnection::setAsideCount();
        bool committed = false;
        {
            auto store = TOSQDBMessageDataModel::sharedInstance();
            StoreBatch batch;
            if (c.write)
                (void)store->insertNewMessageWithDic(incoming(QStringLiteral("IN-BATCH"), QStringLiteral("in the batch")));
            else
                store->upDataToDataBaseWithDic(incoming(QStringLiteral("IN-BATCH"), QStringLiteral("in the batch")));
            committed = batch.commit();
        }
        ASSERT_EQ(SQLiteConnection::setAsideCount(), before + 1);
        EXPECT_TRUE(SQLiteConnection::movedAsideFiles().last().startsWith(path + QStringLiteral(".damaged-")));
        auto store = TOSQDBMessageDataModel::sharedInstance();
        EXPECT_EQ(committed, !c.write);
        EXPECT_EQ(store->isExistWithMsgId(QStringLiteral("IN-BATCH")), !c.write);
        EXPECT_FALSE(store->isExistWithMsgId(QStringLiteral("OLD-1")));
        store->upDataToDataBaseWithDic(incoming(QStringLiteral("AFTER"), QStringLiteral("kept")));
        EXPECT_TRUE(store->isExistWithMsgId(QStringLiteral("AFTER")));
        EXPECT_TRUE(store->lastError().isEmpty()) << store->lastError().toStdString();
        EXPECT_EQ(SQLiteConnection::setAsideCount(), before + 1);
        store->deleteDataFromDataBaseWithmsgId(QStringLiteral("AFTER"));
        store->deleteDataFromDataBaseWithmsgId(QStringLiteral("IN-BATCH"));
    }
}

// A file that cannot be opened for another reason than damage is left where it is.
TEST(StoreConnections, AFileThatCannotBeOpenedIsNotSetAside)
{
    const QString path = documentsFile(QStringLiteral("ContactData.db"));
    makeUnopenable(path);
    const int before = SQLiteConnection::setAsideCount();
    auto& contacts = TOSQDBContactsDataModel::sharedInstance();
    contacts.upDataToDataBaseWithContactsModel(friendNamed(QStringLiteral("7")));
    EXPECT_FALSE(contacts.isFriendWithContactId(QStringLiteral("7")));
    EXPECT_EQ(SQLiteConnection::setAsideCount(), before);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

TEST(StoreConnections, AFileInRollbackModeFromAnotherProgramStillOpens)
{
    signIn(QStringLiteral("10001"));
    {
        RawDatabase raw(messageFile(QStringLiteral("10001")));
        ASSERT_TRUE(raw.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
        ASSERT_TRUE(raw.exec(QStringLiteral("CREATE TABLE MessageData (msgId TEXT PRIMARY KEY, content TEXT)")));
        ASSERT_TRUE(raw.exec(QStringLiteral("INSERT INTO MessageData VALUES ('OLD', 'kept')")));
    }
    auto store = TOSQDBMessageDataModel::sharedInstance();
    const auto rows = store->queryDataFromDataBaseWithmsgId(QStringLiteral("OLD"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->content, QStringLiteral("kept"));
    store->upDataToDataBaseWithDic(incoming(QStringLiteral("NEW"), QStringLiteral("new")));
    EXPECT_TRUE(store->isExistWithMsgId(QStringLiteral("NEW")));
}


// A connection that caches its statements runs its writes on SQLite's own statements: every kind
// of value is stored exactly as Qt's driver stores it, the first time and from the cache.
// Rows read straight from SQLite's statement give every column as Qt's driver gives it, the
// same through Qt's query when the statement cannot be taken, and a failure as a failure.
TEST(StoreConnections, RowsReadDirectlyGiveTheValuesOfQtsDriver)
{
    const QString path = documentsFile(QStringLiteral("Reading.db"));
    SQLiteConnection db(path);
    ASSERT_TRUE(db.open());
    db.setShouldCacheStatements(true);
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE t (i INTEGER PRIMARY KEY, k TEXT, v)")));
    const QVariantList values{QVariant(), QStringLiteral(""), QStringLiteral("文本 😀 'x'"), QString(5000, QLatin1Char('y')),
                              42, qint64(-1) << 50, 3.25, -0.5, 1e300, QByteArray(""), QByteArray("\0\1\2", 3),
                              QStringLiteral("12"), QString(QChar(0xd800))};
    for (int i = 0; i < values.size(); ++i)
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO t VALUES(?, 'a', ?)"), {i, values.at(i)})) << i;
    const QString sql = QStringLiteral("SELECT i, k, v FROM t WHERE k = ? ORDER BY i");
    QList<QVariantList> viaQt;
    ASSERT_TRUE(db.executeQueryRows(sql, {QStringLiteral("a")}, [&](const QSqlQuery& row) {
        viaQt.append({row.value(0), row.value(1), row.isNull(2) ? QVariant() : row.value(2)});
        return true;
    }));
    ASSERT_EQ(viaQt.size(), values.size());
    for (const bool cached : {true, false}) {
        db.setShouldCacheStatements(cached);
        QList<QVariantList> direct;
        ASSERT_TRUE(db.executeRows(sql, {QStringLiteral("a")}, [&](const SQLiteConnection::Row& row) {
            direct.append({row.value(0), row.value(1), row.value(2)});
            return true;
        }));
        ASSERT_EQ(direct.size(), viaQt.size());
        for (qsizetype r = 0; r < direct.size(); ++r) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(direct.at(r).at(c).typeId(), viaQt.at(r).at(c).typeId()) << r << "/" << c;
                EXPECT_EQ(direct.at(r).at(c), viaQt.at(r).at(c)) << r << "/" << c;
                EXPECT_EQ(direct.at(r).at(c).toString().isNull(), viaQt.at(r).at(c).toString().isNull()) << r << "/" << c;
            }
        }
    }
    db.setShouldCacheStatements(true);
    // Stopping early, and the same query asked again inside its own rows (read through Qt's).
    int outer = 0;
    int inner = 0;
    ASSERT_TRUE(db.executeRows(sql, {QStringLiteral("a")}, [&](const SQLiteConnection::Row&) {
        EXPECT_TRUE(db.executeRows(sql, {QStringLiteral("a")}, [&](const SQLiteConnection::Row& row) {
            inner += row.value(0).toInt() == 0;
            return true;
        }));
        return ++outer < 2;
    }));
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 2);
    // A statement SQLite refuses, and one given the wrong number of values, fail with a reason.
    EXPECT_FALSE(db.executeRows(QStringLiteral("SELECT x FROM missing"), {}, [](const SQLiteConnection::Row&) { return true; }));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("missing"))) << db.lastError().toStdString();
    db.clearLastError();
    EXPECT_FALSE(db.executeRows(sql, {}, [](const SQLiteConnection::Row&) { return true; }));
    EXPECT_FALSE(db.lastError().isEmpty());
}

TEST(StoreConnections, CachedWritesStoreEveryValueAsQtsDriverDoes)
{
    const QString path = documentsFile(QStringLiteral("Binding.db"));
    RawDatabase reference(path);
    ASSERT_TRUE(reference.exec(QStringLiteral("CREATE TABLE qt (i INTEGER PRIMARY KEY, v)")));
    ASSERT_TRUE(reference.exec(QStringLiteral("CREATE TABLE own (i INTEGER PRIMARY KEY, v)")));
    const QVariantList values{
        QVariant(), QVariant(QMetaType::fromType<QString>()), QString(), QStringLiteral(""), QStringLiteral("文本 😀 'x'"),
        QString(100000, QLatin1Char('y')), 42, -7, true, false, 3.25, -0.5, qint64(1) << 40, uint(4000000000u),
        qulonglong(18000000000000000000ull), QByteArray(), QByteArray(""), QByteArray("\0\1\2", 3),
        QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10), Qt::UTC), QDateTime(), QTime(1, 2, 3, 4), QTime(),
        QDate(2024, 1, 2), QDate(), QUuid(), QUuid::fromString(QStringLiteral("{12345678-1234-4234-8234-123456789abc}")),
        QVariant(QChar(u'字')), QVariant::fromValue(short(5)),
    };
    SQLiteConnection own(path);
    ASSERT_TRUE(own.open());
    own.setShouldCacheStatements(true);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < values.size(); ++i) {
            const int row = round * 1000 + i;
            ASSERT_TRUE(reference.exec(QStringLiteral("INSERT INTO qt VALUES(?, ?)"), {row, values.at(i)})) << i;
            ASSERT_TRUE(own.executeUpdate(QStringLiteral("INSERT INTO own VALUES(?, ?)"), {row, values.at(i)})) << i;
        }
    }
    const QString read = QStringLiteral("SELECT i, typeof(v), quote(v) FROM %1 ORDER BY i");
    const auto expected = reference.rows(read.arg(QStringLiteral("qt")));
    const auto stored = reference.rows(read.arg(QStringLiteral("own")));
    ASSERT_EQ(expected.size(), 2 * values.size());
    ASSERT_EQ(stored.size(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r)
        EXPECT_EQ(stored.at(r), expected.at(r)) << "value " << r % values.size() << ": " << expected.at(r).value(2).toString().left(40).toStdString();

    // A refused write fails with the reason and leaves the statement usable.
    EXPECT_FALSE(own.executeUpdate(QStringLiteral("INSERT INTO own VALUES(?, ?)"), {0, 1}));
    EXPECT_TRUE(own.lastError().contains(QStringLiteral("UNIQUE"))) << own.lastError().toStdString();
    EXPECT_TRUE(own.executeUpdate(QStringLiteral("INSERT INTO own VALUES(?, ?)"), {5000, 1}));
    // Row checks run the same way, found or not, bound by every kind of value.
    for (const QVariant& value : {QVariant(5000), QVariant(QStringLiteral("5000")), QVariant(qint64(5000))})
        EXPECT_TRUE(own.hasRow(QStringLiteral("SELECT 1 FROM own WHERE i = ?"), {value}));
    EXPECT_FALSE(own.hasRow(QStringLiteral("SELECT 1 FROM own WHERE i = ?"), {5001}));
    EXPECT_FALSE(own.hasRow(QStringLiteral("SELECT 1 FROM missing WHERE i = ?"), {1}));
    EXPECT_FALSE(own.lastError().isEmpty());
    own.close();
    EXPECT_EQ(reference.rows(QStringLiteral("SELECT v FROM own WHERE i = 5000")).value(0).value(0).toInt(), 1);
}

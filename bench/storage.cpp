// The message store as the message engine uses it (one sharedInstance call and one operation,
// each write committed when it returns) against the same work on one open connection in one
// transaction; and the reads of a chat of 100 000 stored messages (TAVRENDO_BENCH_CHAT) through
// the store, on an open connection, and on a copy of the table without the index on the
// session column. TAVRENDO_BENCH_MESSAGES (default 10 000) sets how many messages are stored
// one by one, TAVRENDO_BENCH_SESSIONS the number of conversation rows. TAVRENDO_BENCH_SMALL=1
// stores 300, reads a chat of 2 000 and lists 300 conversations.
#include "BenchSize.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/SQLiteConnection.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

int messageCount()
{
    return BenchSize::pick(10000, 300, "TAVRENDO_BENCH_MESSAGES");
}

int chatSize()
{
    return BenchSize::pick(100000, 2000, "TAVRENDO_BENCH_CHAT");
}

// The chat that is read: its own user, so that the stores written one by one stay apart.
const QString kChatUser = QStringLiteral("10009");

int sessionCount()
{
    return BenchSize::pick(5000, 300, "TAVRENDO_BENCH_SESSIONS");
}

const QString kSession = QStringLiteral("10000010002");

void signIn(const QString& id)
{
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), id}}, QStringLiteral("userInfo"));
}

TOMessageModel message(int i)
{
    TOMessageModel m;
    m.msgId = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
    m.fromType = QStringLiteral("1");
    const bool own = i % 2 == 0;
    m.fromId = own ? QStringLiteral("10001") : QStringLiteral("10002");
    m.destId = own ? QStringLiteral("10002") : QStringLiteral("10001");
    m.version = QStringLiteral("-1");
    m.messageType = QStringLiteral("2");
    m.content = QStringLiteral("message number %1 with a little text in it").arg(i);
    m.status = QStringLiteral("0");
    m.sendTime = QString::number(1700000000000LL + i);
    m.devType = QStringLiteral("2");
    m.sessionId = kSession;
    m.fromName = QStringLiteral("sender");
    m.language_type = QStringLiteral("3");
    m.sendStatus = 1;
    return m;
}

QVariantList insertValues(const TOMessageModel& m)
{
    return {m.fromType, m.destId, m.fromId, m.version, m.msgId, m.messageType, m.content, m.durantion,
            m.status, m.sendTime, m.devType, m.translateContent, m.audioLocationPath, m.sessionId,
            m.fromName, m.imageIconUrl, m.language_type, m.sendStatus};
}

const QString kInsertMessage = QStringLiteral(
    "INSERT INTO MessageData (fromType,destId,fromId,version,msgId,messageType,content,durantion,status,sendTime,"
    "devType,translateContent,audioLocationPath,sessionId,fromName,imageIconUrl,language_type,sendStatus) "
    "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");

std::map<std::string, double> g_seconds;

void record(benchmark::State& state, const std::string& name, double seconds, int items)
{
    g_seconds[name] = seconds;
    state.SetIterationTime(seconds);
    state.counters["items"] = items;
    state.counters["us_per_item"] = items > 0 ? seconds * 1e6 / items : 0;
}

// Storing: what the engine does per message (a new store object that sets the file up, a
// lookup by msgId, then the insert; each opens and closes the file).
void StoreOneByOne(benchmark::State& state)
{
    for (auto _ : state) {
        signIn(QStringLiteral("10001"));
        const int n = messageCount();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i)
            TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(message(i));
        record(state, "store", timer.nsecsElapsed() / 1e9, n);
    }
}

// The limit: the same lookups and inserts on one open connection in one transaction.
void StoreOneTransaction(benchmark::State& state)
{
    for (auto _ : state) {
        signIn(QStringLiteral("20001"));
        (void)TOSQDBMessageDataModel::sharedInstance();  // creates the file and tables
        const int n = messageCount();
        QElapsedTimer timer;
        timer.start();
        SQLiteConnection db(TOSQDBMessageDataModel::databasePathForUser(QStringLiteral("20001")));
        db.open();
        db.setShouldCacheStatements(true);
        db.beginTransaction();
        for (int i = 0; i < n; ++i) {
            const TOMessageModel m = message(i);
            bool exists = false;
            db.executeQuery(QStringLiteral("select msgId from MessageData where msgId = ?"), {m.msgId},
                            [&exists](const QSqlRecord&) {
                                exists = true;
                                return false;
                            });
            if (!exists)
                db.executeUpdate(kInsertMessage, insertValues(m));
        }
        db.commit();
        db.close();
        record(state, "store-limit", timer.nsecsElapsed() / 1e9, n);
    }
}

const QString kCreateMessageData = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS MessageData (msgId TEXT PRIMARY KEY,fromType TEXT, destId TEXT, fromId TEXT, "
    "version TEXT, messageType TEXT, content TEXT, durantion TEXT, status TEXT, sendTime TEXT, fromName TEXT, "
    "imageIconUrl TEXT, devType TEXT, translateContent TEXT, audioLocationPath TEXT, isRead TEXT,sessionId TEXT,"
    "language_type INT , sendStatus INT1)");

void fill(SQLiteConnection& db)
{
    qint64 stored = 0;
    db.executeQuery(QStringLiteral("select count(*) from MessageData"), {}, [&stored](const QSqlRecord& record) {
        stored = record.value(0).toLongLong();
        return false;
    });
    if (stored >= chatSize())
        return;
    db.beginTransaction();
    for (int i = 0; i < chatSize(); ++i)
        db.executeUpdate(kInsertMessage, insertValues(message(i)));
    db.commit();
}

// The chat of kChatUser, filled on one connection; the store then sets the file up as it
// does for every user (whatever indexes it keeps are made here, outside the timings).
void ensureMessages()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    signIn(kChatUser);
    {
        SQLiteConnection db(TOSQDBMessageDataModel::databasePathForUser(kChatUser));
        db.open();
        db.executeUpdate(kCreateMessageData);
        fill(db);
        db.close();
    }
    (void)TOSQDBMessageDataModel::sharedInstance();
}

// The same rows in a table with the declared schema only (no index on the session column).
QString plainCopy()
{
    const QString path = TOSQDBMessageDataModel::databasePathForUser(QStringLiteral("plain"));
    static bool done = false;
    if (!done) {
        done = true;
        SQLiteConnection db(path);
        db.open();
        db.executeUpdate(kCreateMessageData);
        fill(db);
        db.close();
    }
    return path;
}

void readPage(SQLiteConnection& db, QList<std::shared_ptr<TOMessageModel>>& page)
{
    db.executeQuery(QStringLiteral("select * from MessageData where sessionId = ? ORDER BY sendTime DESC limit 20"),
                    {kSession}, [&page](const QSqlRecord& record) {
                        page.append(TOMessageModel::initWithSQResultSet(SQLiteConnection::rowMap(record)));
                        return true;
                    });
}

void LoadNewestPage(benchmark::State& state)
{
    ensureMessages();
    signIn(kChatUser);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto page = TOSQDBMessageDataModel::sharedInstance()->queryDataFromeDataBaseWithDicSessionId(kSession, 0);
        record(state, "page", timer.nsecsElapsed() / 1e9, int(page.size()));
    }
}

void LoadNewestPageOpenConnection(benchmark::State& state)
{
    ensureMessages();
    SQLiteConnection db(TOSQDBMessageDataModel::databasePathForUser(kChatUser));
    db.open();
    db.setShouldCacheStatements(true);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QList<std::shared_ptr<TOMessageModel>> page;
        readPage(db, page);
        record(state, "page-limit", timer.nsecsElapsed() / 1e9, int(page.size()));
    }
}

void LoadNewestPageWithoutIndex(benchmark::State& state)
{
    SQLiteConnection db(plainCopy());
    db.open();
    db.setShouldCacheStatements(true);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QList<std::shared_ptr<TOMessageModel>> page;
        readPage(db, page);
        record(state, "page-noindex", timer.nsecsElapsed() / 1e9, int(page.size()));
    }
}

void LoadWholeHistory(benchmark::State& state)
{
    ensureMessages();
    signIn(kChatUser);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto all = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(kSession);
        record(state, "history", timer.nsecsElapsed() / 1e9, int(all.size()));
    }
}

void LoadWholeHistoryOpenConnection(benchmark::State& state)
{
    ensureMessages();
    SQLiteConnection db(TOSQDBMessageDataModel::databasePathForUser(kChatUser));
    db.open();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QList<std::shared_ptr<TOMessageModel>> all;
        db.executeQuery(QStringLiteral("select * from MessageData where sessionId = ? ORDER BY sendTime DESC"),
                        {kSession}, [&all](const QSqlRecord& record) {
                            all.append(TOMessageModel::initWithSQResultSet(SQLiteConnection::rowMap(record)));
                            return true;
                        });
        record(state, "history-limit", timer.nsecsElapsed() / 1e9, int(all.size()));
    }
}

void FillSessionList()
{
    signIn(QStringLiteral("10001"));
    (void)TOSQDBMessageDataModel::sharedInstance();
    SQLiteConnection db(TOSQDBMessageDataModel::databasePathForUser(QStringLiteral("10001")));
    db.open();
    db.beginTransaction();
    for (int i = 0; i < sessionCount(); ++i) {
        db.executeUpdate(QStringLiteral("INSERT OR REPLACE INTO SessionList (sessionId,destId,fromType,lastTime,topFlag,"
                                        "disturbFlag,lastMsg,name,headImg,unReadMessageNum,messageType,version,fromId) "
                                        "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                         {QStringLiteral("1000003%1").arg(i, 5, 10, QLatin1Char('0')), QString::number(30000 + i),
                          QStringLiteral("1"), QString::number(1700000000000LL + (i * 7919) % 100000),
                          i % 50 == 0 ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("1"),
                          QStringLiteral("last message %1").arg(i), QStringLiteral("friend %1").arg(i),
                          QStringLiteral("http://127.0.0.1/a.png"), QString::number(i % 4), 2, 1,
                          QString::number(30000 + i)});
    }
    db.commit();
}

void ConversationList(benchmark::State& state)
{
    signIn(QStringLiteral("10001"));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromSessionAllList();
        record(state, "list", timer.nsecsElapsed() / 1e9, int(rows.size()));
    }
}

void ConversationListOpenConnection(benchmark::State& state)
{
    signIn(QStringLiteral("10001"));
    SQLiteConnection db(TOSQDBMessageDataModel::databasePathForUser(QStringLiteral("10001")));
    db.open();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QList<std::shared_ptr<TOMessageListModel>> pinned;
        QList<std::shared_ptr<TOMessageListModel>> others;
        db.executeQuery(QStringLiteral("select * from SessionList ORDER BY lastTime DESC "), {},
                        [&](const QSqlRecord& record) {
                            auto row = TOMessageListModel::initWithSQResultSet(SQLiteConnection::rowMap(record));
                            (row->topFlag == QLatin1String("1") ? pinned : others).append(row);
                            return true;
                        });
        record(state, "list-limit", timer.nsecsElapsed() / 1e9, int(pinned.size() + others.size()));
    }
}

void printComparison(const char* what, const std::string& each, const std::string& limit)
{
    const double a = g_seconds[each];
    const double b = g_seconds[limit];
    std::printf("%-44s %12.3f ms %12.3f ms %10.1fx\n", what, a * 1e3, b * 1e3, b > 0 ? a / b : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    Sandbox::setHome(home.path());
    FillSessionList();

    benchmark::Initialize(&argc, argv);
    auto add = [](const char* name, void (*function)(benchmark::State&), int iterations) {
        benchmark::RegisterBenchmark(name, function)
            ->Iterations(BenchSize::iterations(iterations))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    add("store_messages/one_by_one", StoreOneByOne, 1);
    add("store_messages/one_transaction", StoreOneTransaction, 1);
    add("newest_page/per_operation", LoadNewestPage, 20);
    add("newest_page/open_connection", LoadNewestPageOpenConnection, 20);
    add("newest_page/without_session_index", LoadNewestPageWithoutIndex, 20);
    add("whole_history/per_operation", LoadWholeHistory, 3);
    add("whole_history/open_connection", LoadWholeHistoryOpenConnection, 3);
    add("conversation_list/per_operation", ConversationList, 10);
    add("conversation_list/open_connection", ConversationListOpenConnection, 10);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%d messages stored one by one; a chat of %d messages; %d conversation rows (last run of each)\n",
                messageCount(), chatSize(), sessionCount());
    std::printf("%-44s %15s %15s %11s\n", "", "per operation", "one connection", "ratio");
    printComparison("store every message (one by one / one txn)", "store", "store-limit");
    printComparison("load the newest page of 20", "page", "page-limit");
    printComparison("newest page: open connection / no session index", "page-limit", "page-noindex");
    printComparison("load the whole history", "history", "history-limit");
    printComparison("load the conversation list", "list", "list-limit");
    return 0;
}

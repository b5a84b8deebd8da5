// A disk that refuses the message store's writes for a while (an I/O error, a full disk) while
// messages arrive: the user is told once, nothing is acknowledged unstored, and as soon as writes
// succeed again the refused messages are stored, in order, before the newer ones, without a
// reconnection; a message and its conversation row's unread count are stored together.
#include "SignedInClient.h"
#include "PeerProcess.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/RCDNavigationViewController.h"
#include "conversations/Model.h"
#include "conversations/TOMessageViewController.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageListModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/NotificationCenter.h"
#include "storage/SQLiteStore.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace failing_disk {

using testsupport::DevServer;
using testsupport::waitUntil;

namespace {

// Searched for on the screen by its text, so it must match the application's wording exactly.
const QString kNotice = QStringLiteral("新消息无法保存，请检查设备存储空间");
// The conversation with user 10002, who sends every message in these tests.
const QString kSession = QStringLiteral("10000010002");

// A file system under SQLite that refuses every write to the message store's files (the
// database and its journal) with the chosen result while one is set, as a failing or full disk
// answers the system's own file layer.
namespace refusing {

// SQLITE_OK lets writes through; any other value is what a refused write returns. It is atomic so
// that the store may write on a thread other than the test's.
std::atomic<int> g_refusal{SQLITE_OK};
// Counts refused writes and is never reset, so a test compares it with an earlier reading.
std::atomic<int> g_refused{0};
// The file system that was the default before, to which the calls are passed on. Null also means
// that the tables below are not filled yet.
sqlite3_vfs* g_real = nullptr;
// SQLite keeps the pointer it is given at registration, so this has to be static storage.
sqlite3_vfs g_vfs{};
sqlite3_io_methods g_methods{};

// What SQLite sees as one open file. The base must stay the first member, because SQLite passes a
// pointer to it and the functions below cast that back to File. The real file's own structure lies
// in the same block of memory, directly after this one.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool watched;
};

// Holds for files set up by open below; no others carry this method table.
sqlite3_file* real(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

// Only the real file is closed. The memory of both structures belongs to SQLite, so nothing is
// freed here.
int close(sqlite3_file* f)
{
    return real(f)->pMethods->xClose(real(f));
}
int read(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    return real(f)->pMethods->xRead(real(f), b, n, o);
}
// The one call that can be refused. Reads, locks, truncation and syncing go through even then, so
// rows already stored can still be read while the disk fails. Files other than the message store's
// are written as usual.
int write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    const int refusal = g_refusal.load();
    if (reinterpret_cast<File*>(f)->watched && refusal != SQLITE_OK) {
        // Counted before the result is returned, which lets a test see that the store tried again
        // although no write succeeded.
        ++g_refused;
        return refusal;
    }
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
// Passed on even while writes are refused, as are sync below and the removal of files.
int truncate(sqlite3_file* f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}
int sync(sqlite3_file* f, int flags)
{
    return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int lock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int unlock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int checkReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int sectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
// The real device's properties are reported, so SQLite chooses the same way of writing as it would
// without this layer.
int deviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// The four shared memory calls serve write-ahead logging and belong to version 2 of the method
// table.
int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int shmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shmBarrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int shmUnmap(sqlite3_file* f, int deleteFlag)
{
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
// This and unfetch belong to version 3. They are called on the real file without a look at its
// version, so the real file system has to offer version 3 as well.
int fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

// The first argument is this file system itself and is left unused; the real one is passed on in
// its place, as it expects its own structure.
int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<File*>(f);
    // Points just past our structure, into the room that szOsFile reserves for the real one.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // The name is null for a temporary file, which is then not watched. SQLite names a journal
    // after its database with a suffix, so one search covers both.
    file->watched = name && std::strstr(name, "MessageData_");
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    // SQLite calls a file's close only when its method table is set, so the table is left null
    // when the open failed.
    file->base.pMethods = rc == SQLITE_OK && file->real->pMethods ? &g_methods : nullptr;
    return rc;
}
// Deleting a journal is how SQLite may finish a transaction; it is not refused.
int remove(sqlite3_vfs*, const char* name, int syncDir)
{
    return g_real->xDelete(g_real, name, syncDir);
}
int access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g_real->xAccess(g_real, name, flags, out);
}
int fullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return g_real->xFullPathname(g_real, name, n, out);
}
void* dlOpen(sqlite3_vfs*, const char* name)
{
    return g_real->xDlOpen(g_real, name);
}
void dlError(sqlite3_vfs*, int n, char* out)
{
    g_real->xDlError(g_real, n, out);
}
// Reads as a function that returns a pointer to a function, the shape SQLite prescribes for
// xDlSym.
void (*dlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return g_real->xDlSym(g_real, handle, symbol);
}
void dlClose(sqlite3_vfs*, void* handle)
{
    g_real->xDlClose(g_real, handle);
}
int randomness(sqlite3_vfs*, int n, char* out)
{
    return g_real->xRandomness(g_real, n, out);
}
int sleep(sqlite3_vfs*, int us)
{
    return g_real->xSleep(g_real, us);
}
int currentTime(sqlite3_vfs*, double* out)
{
    return g_real->xCurrentTime(g_real, out);
}
int lastError(sqlite3_vfs*, int n, char* out)
{
    return g_real->xGetLastError(g_real, n, out);
}
int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return g_real->xCurrentTimeInt64(g_real, out);
}

// Made the default file system; the connections open anew through it.
void install()
{
    // Filled once for the whole process. Were the default looked up again while this layer is
    // registered, it would find itself and pass each call to itself without end.
    if (!g_real) {
        g_real = sqlite3_vfs_find(nullptr);
        // The leading 3 is the table's version; the functions follow by position, so their order
        // must be that of sqlite3_io_methods.
        g_methods = {3,          close,      read,       write,       truncate, sync,
                     fileSize,   lock,       unlock,     checkReservedLock, fileControl, sectorSize,
                     deviceCharacteristics,  shmMap,     shmLock,    shmBarrier,  shmUnmap, fetch,
                     unfetch};
        // Version 2 reaches as far as xCurrentTimeInt64; the system call members of version 3 stay
        // null and are not used.
        g_vfs.iVersion = 2;
        // SQLite allocates this many bytes for each open file: our structure and, after it, the
        // real one. Without the second part the real open would write past the end.
        g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = "refusing";
        g_vfs.xOpen = open;
        g_vfs.xDelete = remove;
        g_vfs.xAccess = access;
        g_vfs.xFullPathname = fullPathname;
        g_vfs.xDlOpen = dlOpen;
        g_vfs.xDlError = dlError;
        g_vfs.xDlSym = dlSym;
        g_vfs.xDlClose = dlClose;
        g_vfs.xRandomness = randomness;
        g_vfs.xSleep = sleep;
        g_vfs.xCurrentTime = currentTime;
        g_vfs.xGetLastError = lastError;
        g_vfs.xCurrentTimeInt64 = currentTimeInt64;
    }
    // Connections already open would go on using the real file system and never be refused.
    SQLiteStore::closeAllConnections();
    // The 1 makes it the default, which a connection gets when it names no file system.
    sqlite3_vfs_register(&g_vfs, 1);
}

void uninstall()
{
    // Cleared first, so that closing the connections can still write what it has to.
    g_refusal = SQLITE_OK;
    // Must come before the unregistering: an open connection still calls into this layer.
    SQLiteStore::closeAllConnections();
    sqlite3_vfs_unregister(&g_vfs);
}

}  // namespace refusing

// A voice message whose content names a file to fetch and a length of 3. It goes another way than
// a text, as it is stored only after the fetch.
QVariantMap voiceFromLi(const QString& msgId, qint64 sendTime, const QString& url)
{
    return {{QStringLiteral("msgId"), msgId}, {QStringLiteral("messageType"), QStringLiteral("16")},
            {QStringLiteral("fromId"), 10002}, {QStringLiteral("destId"), QStringLiteral("10001")},
            {QStringLiteral("fromType"), QStringLiteral("1")},
            {QStringLiteral("content"), QStringLiteral("{\"url\":\"%1\",\"time\":\"3\"}").arg(url)},
            {QStringLiteral("sendTime"), QString::number(sendTime)}};
}

// The text is derived from the id, so "TOGETHER-1" arrives as "text TOGETHER-1", which the last
// test looks for in the row.
QVariantMap fromLi(const QString& msgId, qint64 sendTime)
{
    return textFrom(10002, msgId, sendTime, QStringLiteral("text ") + msgId);
}

class FailingDisk : public SignedInClient {
protected:
    void SetUp() override
    {
        SignedInClient::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it has to be
        // asked for here. The layer goes in after the base SetUp, which therefore runs on the real
        // file system.
        if (!HasFatalFailure())
            refusing::install();
    }
    // Together with beforeConnecting this puts one observer before the list's and one after it, so
    // a test can act on both sides of the moment when the list handles a message.
    void beforeTheList() override
    {
        // Announcements are seen in order, before the list handles them.
        NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                                                        [this](const Notification& n) {
                                                            announced << n.object.toMap().value(QStringLiteral("msgId")).toString();
                                                            // Checked because calling an empty std::function
                                                            // throws, and most of the time no hook is set.
                                                            if (beforeList)
                                                                beforeList(n);
                                                        });
        // Counts how often the client says that messages could not be saved.
        NotificationCenter::defaultCenter().addObserver(&owner, QString::fromLatin1(TOSocketManager::kMessagesNotSavedNotification),
                                                        [this](const Notification&) { ++told; });
    }
    void beforeConnecting() override
    {
        NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                                                        [this](const Notification& n) {
                                                            if (afterList)
                                                                afterList(n);
                                                        });
    }
    void TearDown() override
    {
        // The client is taken down first, while the file system its store uses is still
        // registered.
        SignedInClient::TearDown();
        refusing::uninstall();
    }

    // Counts the connections in the server's log since it started, so an unchanged number means
    // that the client never reconnected.
    [[nodiscard]] int connections() const { return int(server.log().count(QStringLiteral("user 10001 connected"))); }

    QObject owner;
    QStringList announced;
    int told = 0;
    std::function<void(const Notification&)> beforeList;
    std::function<void(const Notification&)> afterList;
};

}  // namespace

TEST_F(FailingDisk, RefusedMessagesAreToldOnceAndStoredBeforeNewerOnesOnceWritesSucceed)
{
    const struct {
        const char* name;
        int refusal;
    } cases[] = {
        {"an I/O error", SQLITE_IOERR_WRITE},
        {"a full disk", SQLITE_FULL},
    };
    // The notice stays up on a clock the test holds until it is read.
    ManualClock clock;
    auto store = TOSQDBMessageDataModel::sharedInstance();
    const qint64 base = justNow();
    // Goes into the ids and times, so the second round meets no message of the first. In round 1
    // the texts are sent at base + 10, 11 and 12, in round 2 at base + 20, 21 and 22.
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        // The store, the log and the counters carry over from round to round, so each check is
        // made against a reading taken here.
        const qint64 countBefore = store->getNumberFromDataBase(kSession);
        const int connectionsBefore = connections();
        const int toldBefore = told;
        announced.clear();
        const QString first = QStringLiteral("DISK-%1-a").arg(round);
        const QString second = QStringLiteral("DISK-%1-b").arg(round);
        const QString newer = QStringLiteral("DISK-%1-c").arg(round);
        // Stored only once its file is fetched, by work of its own.
        const QString voice = QStringLiteral("DISK-%1-v").arg(round);
        const QString file = server.baseUrl() + QStringLiteral("/_control/raw?contentType=audio/wav&body=RIFFDATA&x=.wav");

        // Set before the pushes, so that none of the three can be stored.
        refusing::g_refusal = c.refusal;
        const quint64 failuresBefore = TOChatMessageManager::storeFailures();
        push(voiceFromLi(voice, base + round * 10, file));
        push(fromLi(first, base + round * 10));
        push(fromLi(second, base + 1 + round * 10));
        // Told, in words, while the writes fail; told once however often they are tried again.
        ASSERT_TRUE(waitUntil([] { return testsupport::findByText(kNotice) != nullptr; }, 15000));
        if (round == 1)
            testsupport::screenshot(QStringLiteral("messaging-messages-not-saved-notice"));
        // A count that rises after the notice is up shows that the client tries again by itself
        // while the disk still fails.
        const int refusedAtNotice = refusing::g_refused;
        ASSERT_TRUE(waitUntil([&] { return refusing::g_refused > refusedAtNotice; }, 15000)) << "tried again";
        // The voice has a failure counter of its own, since it is refused only after its file was
        // fetched.
        ASSERT_TRUE(waitUntil([&] { return TOChatMessageManager::storeFailures() > failuresBefore; }, 15000)) << "the voice refused";
        EXPECT_EQ(told, toldBefore + 1);
        // Nothing unstored is acknowledged.
        EXPECT_TRUE(pending(first));
        // Still queued at the server, which could hand it out again if the client were lost now.
        EXPECT_TRUE(pending(second));
        EXPECT_TRUE(pending(voice));
        EXPECT_FALSE(store->isExistWithMsgId(first));
        EXPECT_FALSE(store->isExistWithMsgId(voice));

        // Writes succeed again: the two come in, before the newer one, on the same connection.
        refusing::g_refusal = SQLITE_OK;
        push(fromLi(newer, base + 2 + round * 10));
        // Acknowledged, and the voice (kept while its file is fetched again) stored too.
        ASSERT_TRUE(waitUntil([&] { return allSettled(); }, 15000))
            << "acknowledged: " << QJsonDocument(server.pendingMessages(10001)).toJson().toStdString();
        for (const QString& id : {first, second, newer, voice})
            EXPECT_TRUE(store->isExistWithMsgId(id)) << id.toStdString();
        // The voice message may come at any place, as its file does.
        EXPECT_TRUE(announced.removeOne(voice));
        // removeOne above takes out a single entry, so a voice announced twice would leave one
        // behind and fail here. The exact list also shows that each text was announced once.
        EXPECT_EQ(announced, (QStringList{first, second, newer}));
        EXPECT_EQ(connections(), connectionsBefore) << "no reconnection";
        // The four are the voice, the two refused texts and the newer one; a retry that counted
        // again would give more.
        EXPECT_EQ(store->getNumberFromDataBase(kSession), countBefore + 4) << "each counted once";
        // The notice has to be gone before the next round, or that round would find this one's and
        // take it for its own.
        testsupport::elapse(3000);
        EXPECT_EQ(testsupport::findByName(QStringLiteral("TOShowMessage")), nullptr);
    }
}

TEST_F(FailingDisk, AMessageAndItsUnreadCountAreStoredTogether)
{
    auto store = TOSQDBMessageDataModel::sharedInstance();
    const qint64 countBefore = store->getNumberFromDataBase(kSession);
    // The disk fails just after the message was committed, while the list takes it in, and
    // works again after: whatever was stored then holds the message and its count together.
    beforeList = [](const Notification&) { refusing::g_refusal = SQLITE_IOERR_WRITE; };
    afterList = [](const Notification&) { refusing::g_refusal = SQLITE_OK; };
    push(fromLi(QStringLiteral("TOGETHER-1"), justNow()));
    ASSERT_TRUE(waitUntil([&] { return server.pendingMessages(10001).isEmpty(); }, 15000)) << "acknowledged";
    // The hooks are taken out so that no later announcement makes the disk fail again.
    beforeList = {};
    afterList = {};
    EXPECT_TRUE(store->isExistWithMsgId(QStringLiteral("TOGETHER-1")));
    // Read from the store, so this is the saved count and not one the list holds in memory.
    EXPECT_EQ(store->getNumberFromDataBase(kSession), countBefore + 1);

    // The list shows the row with its count.
    testsupport::settle();
    // Kept in a variable, so that both iterators of the search belong to the same list.
    const auto rows = list->dataModel()->dataSourceArray();
    const auto li = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row->sessionId == kSession; });
    // Fatal, because the lines below read through the iterator.
    ASSERT_NE(li, rows.end());
    EXPECT_EQ((*li)->unReadMessageNum, QString::number(countBefore + 1));
    EXPECT_EQ((*li)->lastMsg, QStringLiteral("text TOGETHER-1"));
}

}  // namespace failing_disk

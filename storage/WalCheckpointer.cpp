/*
 * Collects the paths of database files with fresh commits and checkpoints them in batches on one
 * background thread. noteCommit puts a path into the dirty set and starts the thread at the first
 * commit; the loop waits a moment, takes the whole set and works through it with the lock
 * released. flush and stop cut the wait short through the hurry flag. All of them share one state
 * object, whose plain fields are touched only under its mutex.
 */
#include "storage/WalCheckpointer.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct CheckpointerState {
    std::mutex mutex;
    std::condition_variable wake;     // work, a flush or the stop
    std::condition_variable settled;  // the pending copies are done
    // A set, so many commits to one file before the copy cost a single checkpoint.
    QSet<QString> dirty;
    std::thread thread;
    // Stays true from the start of the thread until stop has joined it.
    bool running = false;
    bool stopping = false;
    bool hurry = false;  // a flush waits: no delay
    bool busy = false;   // copies of a taken set are under way
    bool postRoutineAdded = false;
    quint64 nextName = 1;
    QAtomicInteger<quint64> checkpoints{0};
};

CheckpointerState& checkpointerState()
{
    // Allocated once and never deleted, because stop still needs the mutex when it is called from
    // a static object's destructor.
    static auto* state = new CheckpointerState;
    return *state;
}

// The thread ends before static objects go away, when no application object ended it before.
struct CheckpointerExitGuard {
    ~CheckpointerExitGuard() { WalCheckpointer::stop(); }
};
CheckpointerExitGuard g_checkpointerExitGuard;

void checkpointStoppedAtExit()
{
    WalCheckpointer::stop();
}

// Runs on the checkpointer thread without the lock. A path whose open or checkpoint fails is not
// put back; the next commit to that file marks it again.
void checkpointFile(CheckpointerState& state, const QString& path, quint64 serial)
{
    // A file that has gone is not made again by opening it ("mode=rw" never creates).
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const QString name = QStringLiteral("tavrendo-checkpoint-%1").arg(serial);
    {
        // The inner block ends the lives of the query and the database handle before
        // removeDatabase, which otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // The URI option is needed for SQLite to read "mode=rw" from the name instead of taking it
        // as part of a file name.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=100"));
        QUrl address = QUrl::fromLocalFile(path);
        address.setQuery(QStringLiteral("mode=rw"));
        // Full encoding keeps a character such as "?" or "#" in the path from being read as the
        // start of the query or fragment.
        db.setDatabaseName(address.toString(QUrl::FullyEncoded));
        if (db.open()) {
            QSqlQuery query(db);
            // Passive: copies what no reader still needs, waits for nobody; the rest next time.
            if (query.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")))
                state.checkpoints.fetchAndAddRelaxed(1);
            else
                qWarning().noquote() << "sqlite:" << path << "checkpoint:" << query.lastError().text();
            query.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void checkpointerLoop()
{
    CheckpointerState& state = checkpointerState();
    std::unique_lock lock(state.mutex);
    for (;;) {
        // The condition is tested under the lock before sleeping, so a notification sent while the
        // thread was busy is not lost.
        state.wake.wait(lock, [&] { return state.stopping || state.hurry || !state.dirty.isEmpty(); });
        // Stopping ends the loop only here, with nothing dirty, so the paths already noted are
        // copied first.
        if (state.dirty.isEmpty()) {
            state.hurry = false;
            state.settled.notify_all();
            if (state.stopping)
                break;
            continue;
        }
        // Commits of the next moment join this copy.
        if (!state.stopping && !state.hurry)
            state.wake.wait_for(lock, std::chrono::milliseconds(WalCheckpointer::kDelayMs),
                                [&] { return state.stopping || state.hurry; });
        // Taking the whole set at once leaves an empty one behind: a commit during the copying
        // marks its path again and gets another round.
        QSet<QString> paths;
        paths.swap(state.dirty);
        // With the set already emptied, this flag alone tells flush that copies are still under
        // way.
        state.busy = true;
        // Reserves one connection name for each path: from 5 with three paths, the names end in 5,
        // 6 and 7, and the next round starts at 8.
        const quint64 serial = state.nextName;
        state.nextName += quint64(paths.size());
        // Released during the file work, so a thread that reports a commit does not wait for the
        // disk.
        lock.unlock();
        quint64 n = serial;
        for (const QString& path : std::as_const(paths))
            checkpointFile(state, path, n++);
        lock.lock();
        state.busy = false;
        // If commits arrived meanwhile, hurry stays set and a waiting flush gets the next round
        // without the delay.
        if (state.dirty.isEmpty()) {
            state.hurry = false;
            state.settled.notify_all();
        }
    }
}

}  // namespace

namespace WalCheckpointer {

void noteCommit(const QString& path)
{
    if (path.isEmpty())
        return;
    CheckpointerState& state = checkpointerState();
    std::lock_guard lock(state.mutex);
    if (state.stopping)
        return;
    if (!state.running) {
        state.running = true;
        // The new thread blocks on the mutex held here, so it first looks at the set after the
        // path below is in it.
        state.thread = std::thread(checkpointerLoop);
        // With an application object the thread ends while it is still there.
        if (!state.postRoutineAdded && QCoreApplication::instance()) {
            state.postRoutineAdded = true;
            qAddPostRoutine(checkpointStoppedAtExit);
        }
    }
    if (state.dirty.contains(path))
        return;
    state.dirty.insert(path);
    state.wake.notify_one();
}

void flush()
{
    CheckpointerState& state = checkpointerState();
    std::unique_lock lock(state.mutex);
    if (!state.running || (state.dirty.isEmpty() && !state.busy))
        return;
    state.hurry = true;
    state.wake.notify_one();
    // Also ends when the thread has been stopped, since nobody would settle the work after that.
    state.settled.wait(lock, [&] { return !state.running || (state.dirty.isEmpty() && !state.busy); });
}

void stop()
{
    CheckpointerState& state = checkpointerState();
    std::thread thread;
    {
        std::lock_guard lock(state.mutex);
        if (!state.running)
            return;
        state.stopping = true;
        state.hurry = true;
        thread = std::move(state.thread);
        state.wake.notify_one();
    }
    // Joined with the lock released: the loop needs the lock to finish, and holding it here would
    // deadlock.
    if (thread.joinable())
        thread.join();
    std::lock_guard lock(state.mutex);
    // Clearing the flags lets a later commit start a new thread.
    state.running = false;
    state.stopping = false;
    state.hurry = false;
    state.postRoutineAdded = false;
    state.settled.notify_all();
}

quint64 checkpointCount()
{
    return checkpointerState().checkpoints.loadRelaxed();
}

}  // namespace WalCheckpointer

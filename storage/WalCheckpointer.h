#pragma once

#include <QString>

// Copies what the write-ahead logs hold back into their database files on a thread of its own,
// so that the fsync a copy ends with mostly falls outside the thread that wrote. The connections
// report each commit here; a little later the checkpointer opens the file on its own connection
// (never creating it), runs a passive checkpoint (it waits for no reader or writer) and closes
// it again. A writer that then finds the log copied starts it again, before SQLite's own copy
// at commit (kept as the bound when writes never pause) comes due. Durability is unchanged: a
// commit is durable in the log when it returns; the copy only keeps the log short.
namespace WalCheckpointer {

// How long after a commit the copy is made; commits meanwhile join the same copy.
constexpr int kDelayMs = 200;

// A commit went into the log of the file at path (cheap; any thread).
void noteCommit(const QString& path);
// Runs the pending copies now and waits until they are done (tests, closing a file).
void flush();
// Stops the thread after the pending copies (at exit; later commits are copied at close).
void stop();
// Checkpoints made so far (tests and diagnostics).
[[nodiscard]] quint64 checkpointCount();

}  // namespace WalCheckpointer

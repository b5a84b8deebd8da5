#pragma once

#include <QtGlobal>

// Groups the writes this thread makes while it lives into one transaction a database file:
// each shared connection that writes joins it (BEGIN IMMEDIATE at its first write; a store's
// own transactions nest as savepoints) and commit() makes them all durable at once. A batch
// made inside another joins the outer one. What a batch wrote is durable only once commit()
// returned true; the destructor commits what commit() did not. Other threads see the writes
// at the commit.
class StoreBatch final {
public:
    StoreBatch();
    ~StoreBatch();
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;
    // Commits every joined connection; false when one refuses (that one and the rest are rolled
    // back). An inner batch's commit() leaves the work to the outer one and returns true.
    bool commit();
    // Names the outermost batch open on this thread (a number never used before), 0 when none:
    // what a caller checked about a file while that batch lives stays true for its length.
    [[nodiscard]] static quint64 openSerial();

    // While one lives, statements of connections that have not joined this thread's batch stay
    // out of it and are committed as they run (the tables of a file made anew).
    class Outside final {
    public:
        Outside();
        ~Outside();
        Outside(const Outside&) = delete;
        Outside& operator=(const Outside&) = delete;

    private:
        int m_depth = 0;
    };

private:
    bool m_outer = false;
};

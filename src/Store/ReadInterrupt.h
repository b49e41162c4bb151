#pragma once

#include <mutex>
#include <vector>

struct sqlite3;

namespace store {

namespace db {
class Database;
}

// Lets one thread stop a read that another thread runs. A read made with this
// handle ends with SQLite's interrupt error (SQLITE_INTERRUPT) soon after
// interrupt() is called, or at once when it was called before the read began;
// other reads are not touched. One read at a time uses a handle; interrupt()
// is safe from any thread, any number of times.
class ReadInterrupt {
public:
    ReadInterrupt() = default;
    ReadInterrupt(const ReadInterrupt &) = delete;
    ReadInterrupt &operator=(const ReadInterrupt &) = delete;

    void interrupt();
    bool isInterrupted() const;

private:
    friend class db::Database;
    // The connections the read runs on, while it runs; attaching to an
    // interrupted handle throws.
    void attach(sqlite3 *connection);
    void detach(sqlite3 *connection);

    mutable std::mutex m_mutex;
    std::vector<sqlite3 *> m_connections;
    bool m_interrupted = false;
};

} // namespace store

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {
class ReadInterrupt;
}

// Our thin access layer over the SQLite C API: connections with a cache of
// prepared statements, statements that bind every value as a parameter, an
// RAII transaction, the connection pool and ordered named migrations.
// Every SQLite failure is thrown as a StoreError carrying SQLite's code and
// message. A Connection is used by one thread at a time; Database hands them out.
namespace store::db {

class Connection {
public:
    enum class Mode { readWrite, readOnly, memory };

    // Opens (and for readWrite creates) the database at `path` with foreign keys
    // enforced and a busy timeout; `path` is ignored for `memory`.
    Connection(const QString &path, Mode mode);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Runs SQL without parameters (pragmas, schema, transaction control).
    void execute(std::string_view sql);
    qint64 lastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 changes() const;
    sqlite3 *handle() const { return m_db; }

    [[noreturn]] void throwError(int resultCode) const;

private:
    friend class Statement;
    sqlite3_stmt *acquire(std::string_view sql);
    void release(sqlite3_stmt *statement);

    sqlite3 *m_db = nullptr;
    // Idle prepared statements by SQL text; one in use is taken out, so the
    // same text can run nested without sharing a statement.
    std::unordered_map<std::string, sqlite3_stmt *> m_idle;
};

// One prepared statement, reset and returned to its connection's cache when
// it goes out of scope. Parameters are numbered from 1, or named (":limit").
class Statement {
public:
    Statement(Connection &connection, std::string_view sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, std::nullptr_t);
    void bind(int index, qint64 value);
    void bind(int index, int value) { bind(index, static_cast<qint64>(value)); }
    void bind(int index, const QString &value);
    void bind(int index, const QByteArray &value);
    // As the stored date text; an invalid date binds NULL.
    void bind(int index, const QDateTime &value);
    template <typename T> void bind(int index, const std::optional<T> &value)
    {
        if (value)
            bind(index, *value);
        else
            bind(index, nullptr);
    }
    // Truth values go in as 1/0 through bindBool; a C string would silently turn
    // into one, so both overloads are refused.
    void bind(int index, bool) = delete;
    void bind(int index, const char *) = delete;
    void bindBool(int index, bool value) { bind(index, static_cast<qint64>(value ? 1 : 0)); }
    // An object for a function of the statement, under its `type`; it must
    // outlive the statement's run.
    void bindPointer(int index, void *pointer, const char *type);

    // A named parameter; one the statement lacks is a fault of the caller,
    // thrown as SQLITE_RANGE.
    template <typename T> void bind(const char *name, const T &value) { bind(parameterIndex(name), value); }
    void bindBool(const char *name, bool value) { bindBool(parameterIndex(name), value); }
    void bindPointer(const char *name, void *pointer, const char *type)
    {
        bindPointer(parameterIndex(name), pointer, type);
    }
    int parameterIndex(const char *name) const;

    template <typename... Values> Statement &bindAll(const Values &...values)
    {
        int index = 1;
        (bind(index++, values), ...);
        return *this;
    }

    // Steps once: true when a row is ready, false when the statement is done.
    bool step();
    // Steps to the end, ignoring rows.
    void run();

    int columnCount() const;
    const char *columnName(int column) const;
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    // The column's raw UTF-8 text; valid until the next step.
    std::string_view utf8(int column) const;
    // As isNull then utf8 or int64, in one look-up of the column: none when NULL.
    std::optional<std::string_view> optionalUtf8(int column) const;
    std::optional<qint64> optionalInt64(int column) const;

private:
    Connection &m_connection;
    sqlite3_stmt *m_statement;
};

// Begins in its constructor; rolls back in its destructor unless committed.
// The destructor never throws: a failed rollback there is ignored (SQLite has
// then already rolled back or the connection is gone).
class Transaction {
public:
    enum class Mode { deferred, immediate };

    Transaction(Connection &connection, Mode mode);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Connection &m_connection;
    bool m_open = true;
};

// A pool over a database file (one writer connection whose transactions run
// one at a time, up to `maxReaders` read-only connections in WAL mode) or a
// single connection over a private in-memory database that serves both.
// Safe to call from any thread at once.
class Database {
public:
    static constexpr int maxReaders = 5;
    // Readers map the library file while they read, and let go of the map
    // once they have been idle this long: a search keeps its map from one
    // keystroke to the next, an idle app holds none.
    static constexpr std::chrono::milliseconds unmapAfter{5000};

    // Opens the writer at `path` in WAL mode with synchronous NORMAL.
    static std::unique_ptr<Database> openPool(const QString &path);
    static std::unique_ptr<Database> openInMemory();
    ~Database();

    // Runs `body` in one read transaction: every query in it sees one snapshot.
    template <typename Body> auto read(Body &&body) -> std::invoke_result_t<Body, Connection &>
    {
        return run(Access::read, std::forward<Body>(body));
    }
    // The same, stopped by `interrupt` when given.
    template <typename Body>
    auto read(ReadInterrupt *interrupt, Body &&body) -> std::invoke_result_t<Body, Connection &>
    {
        return run(Access::read, std::forward<Body>(body), interrupt);
    }
    // Runs `body` in one write transaction on the writer, committing when it
    // returns and rolling back when it throws.
    template <typename Body> auto write(Body &&body) -> std::invoke_result_t<Body, Connection &>
    {
        return run(Access::write, std::forward<Body>(body));
    }
    // Runs `body` on the writer with writes held off but no transaction (the
    // body manages its own, as migrations do).
    template <typename Body> auto exclusive(Body &&body) -> std::invoke_result_t<Body, Connection &>
    {
        return run(Access::exclusive, std::forward<Body>(body));
    }

    // Whether SQLite found the file damaged (a corrupt or not-a-database error
    // from any call, or markDamaged()). From then on every write is refused
    // before it reaches the file.
    bool damaged() const { return m_damaged.load(); }
    void markDamaged() { m_damaged = true; }

    // Every idle reader lets go of its map now (one that reads meanwhile, later).
    void unmapIdleReaders();
    // How long readers stay idle before they let go of their map; for tests.
    void setUnmapAfter(std::chrono::milliseconds idle);

private:
    enum class Access { read, write, exclusive };

    Database(QString path, std::unique_ptr<Connection> writer, bool pooled);

    template <typename Body>
    auto run(Access access, Body &&body, ReadInterrupt *interrupt = nullptr)
        -> std::invoke_result_t<Body, Connection &>
    {
        using Result = std::invoke_result_t<Body, Connection &>;
        if constexpr (std::is_void_v<Result>) {
            runErased(access, interrupt, [&](Connection &c) { body(c); });
        } else {
            std::optional<Result> result;
            runErased(access, interrupt, [&](Connection &c) { result.emplace(body(c)); });
            return std::move(*result);
        }
    }

    struct BodyRef {
        void *object;
        void (*call)(void *, Connection &);
    };
    template <typename Fn> void runErased(Access access, ReadInterrupt *interrupt, Fn &&fn)
    {
        BodyRef ref{&fn, [](void *o, Connection &c) { (*static_cast<std::remove_reference_t<Fn> *>(o))(c); }};
        runBody(access, ref, interrupt);
    }
    void runBody(Access access, BodyRef body, ReadInterrupt *interrupt);
    void runUnchecked(Access access, BodyRef body, ReadInterrupt *interrupt);
    static void runInterruptible(Connection &connection, BodyRef body, ReadInterrupt *interrupt);

    void noteDamage(const std::exception_ptr &error);
    std::unique_ptr<Connection> leaseReader();
    std::unique_ptr<Connection> openReader(std::unique_lock<std::mutex> &lock);
    void returnReader(std::unique_ptr<Connection> reader, bool mapped = true);
    // Hands the writer's page cache back unless a write runs.
    void releaseWriterCache();
    void unmapWhenIdle();

    QString m_path;
    bool m_pooled;
    std::atomic<bool> m_damaged{false};
    std::mutex m_writerMutex;
    std::unique_ptr<Connection> m_writer;

    struct IdleReader {
        std::unique_ptr<Connection> connection;
        std::chrono::steady_clock::time_point since;
        bool mapped;
    };
    std::mutex m_readersMutex;
    std::condition_variable m_readerReturned;
    std::condition_variable m_unmapperWake;
    std::vector<IdleReader> m_idleReaders;
    int m_openReaders = 0;
    std::chrono::milliseconds m_unmapAfter = unmapAfter;
    bool m_stopping = false;
    bool m_unmapperAsleep = false; // waiting with no time to wake
    // Unmaps readers idle for m_unmapAfter; one for the pool's life, asleep
    // while no idle reader holds a map.
    std::thread m_unmapper;
};

// One named schema change: its statements run in one transaction together
// with recording its identifier.
struct Migration {
    QString identifier;
    std::vector<std::string_view> statements;
};

// Whether any of `migrations` is not yet recorded in the database.
bool hasPendingMigrations(Connection &connection, const std::vector<Migration> &migrations);
// Applies, in order, every migration not yet recorded, each in its own
// transaction; one that fails leaves no trace while those before it stay.
// Recorded identifiers the list does not name are ignored.
void migrate(Database &database, const std::vector<Migration> &migrations);

// Copies the whole database of `source` into a new file at `path` (created
// 0600; an existing file is never overwritten) with SQLite's online backup.
void backup(Connection &source, const QString &path);

} // namespace store::db

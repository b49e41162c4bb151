#include "Store/Database.h"

#include "Store/DateText.h"
#include "Store/ReadInterrupt.h"
#include "Store/SearchRank.h"
#include "Store/StoreError.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace store::db {

namespace {

// Readers and the writer wait this long for a lock held by another
// connection (a checkpoint, another process) instead of failing with SQLITE_BUSY.
constexpr int busyTimeoutMs = 5000;

// Readers map the file rather than copy each page in: a 5,000-row list reads
// thousands of table pages, and copying them through SQLite's small page cache
// costs a third of its time. 256 MiB holds a library of 100,000 screenshots
// whole; past that the rest is read as before. The file is never truncated
// under a reader (nothing vacuums it), which is what mapping needs.
// Each reader's map counts the pages it read in the app's resident memory once
// more, so an idle reader lets go of it (mapped again when it next reads).
constexpr const char *readerMapSize = "PRAGMA mmap_size = 268435456";
constexpr const char *readerUnmapped = "PRAGMA mmap_size = 0";

const char *bookkeepingTable = "applied_migration";

// SQLite counts every allocation in statistics guarded by one mutex for the
// whole process, which the readers of a search in parts, each allocating as
// it ranks, then wait on: a broad search took a sixth longer for it. Nothing
// here reads the statistics. It can only be turned off before SQLite starts,
// so before the first connection; later (another part of the process started
// it) the call changes nothing.
void leaveAllocationsUncounted()
{
    static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)once;
}

StoreError errorOf(sqlite3 *db, int resultCode)
{
    const int extended = db ? sqlite3_extended_errcode(db) : resultCode;
    const char *message = db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
    // sqlite3_errmsg can lag behind for codes returned outside a statement.
    if (db && (extended & 0xff) != (resultCode & 0xff))
        return StoreError::database(resultCode, QString::fromUtf8(sqlite3_errstr(resultCode)));
    return StoreError::database(extended, QString::fromUtf8(message));
}

} // namespace

// --- Connection ---

Connection::Connection(const QString &path, Mode mode)
{
    leaveAllocationsUncounted();
    int flags = SQLITE_OPEN_NOMUTEX; // one thread at a time, guaranteed by Database
    QByteArray name;
    switch (mode) {
    case Mode::readWrite:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        name = QFile::encodeName(path);
        break;
    case Mode::readOnly:
        flags |= SQLITE_OPEN_READONLY;
        name = QFile::encodeName(path);
        break;
    case Mode::memory:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY;
        name = ":memory:";
        break;
    }
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const StoreError error = errorOf(m_db, rc);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw error;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    try {
        execute("PRAGMA foreign_keys = ON");
        if (mode == Mode::readOnly)
            execute(readerMapSize);
        if (const int registered = searchrank::registerOn(m_db); registered != SQLITE_OK)
            throwError(registered);
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

Connection::~Connection()
{
    for (auto &[sql, statement] : m_idle)
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

void Connection::throwError(int resultCode) const
{
    throw errorOf(m_db, resultCode);
}

void Connection::execute(std::string_view sql)
{
    const std::string text(sql);
    const int rc = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwError(rc);
}

qint64 Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

qint64 Connection::changes() const
{
    return sqlite3_changes64(m_db);
}

sqlite3_stmt *Connection::acquire(std::string_view sql)
{
    std::string key(sql);
    if (auto it = m_idle.find(key); it != m_idle.end()) {
        sqlite3_stmt *statement = it->second;
        m_idle.erase(it);
        return statement;
    }
    sqlite3_stmt *statement = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, key.data(), static_cast<int>(key.size()),
                                      SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK)
        throwError(rc);
    return statement;
}

void Connection::release(sqlite3_stmt *statement)
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    std::string key(sqlite3_sql(statement));
    if (!m_idle.try_emplace(std::move(key), statement).second)
        sqlite3_finalize(statement);
}

// --- Statement ---

Statement::Statement(Connection &connection, std::string_view sql)
    : m_connection(connection), m_statement(connection.acquire(sql))
{
}

Statement::~Statement()
{
    m_connection.release(m_statement);
}

void Statement::bind(int index, std::nullptr_t)
{
    if (const int rc = sqlite3_bind_null(m_statement, index); rc != SQLITE_OK)
        m_connection.throwError(rc);
}

int Statement::parameterIndex(const char *name) const
{
    const int index = sqlite3_bind_parameter_index(m_statement, name);
    if (index == 0)
        throw StoreError::database(SQLITE_RANGE, QStringLiteral("No parameter %1 in %2")
                                                     .arg(QString::fromUtf8(name),
                                                          QString::fromUtf8(sqlite3_sql(m_statement))));
    return index;
}

void Statement::bindPointer(int index, void *pointer, const char *type)
{
    if (const int rc = sqlite3_bind_pointer(m_statement, index, pointer, type, nullptr); rc != SQLITE_OK)
        m_connection.throwError(rc);
}

void Statement::bind(int index, qint64 value)
{
    if (const int rc = sqlite3_bind_int64(m_statement, index, value); rc != SQLITE_OK)
        m_connection.throwError(rc);
}

void Statement::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    if (const int rc =
            sqlite3_bind_text64(m_statement, index, utf8.constData(),
                                static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        rc != SQLITE_OK)
        m_connection.throwError(rc);
}

void Statement::bind(int index, const QByteArray &value)
{
    // A null QByteArray has no data pointer; SQLite would store NULL for it.
    static const char empty = 0;
    const char *data = value.isNull() ? &empty : value.constData();
    if (const int rc = sqlite3_bind_blob64(m_statement, index, data,
                                           static_cast<sqlite3_uint64>(value.size()), SQLITE_TRANSIENT);
        rc != SQLITE_OK)
        m_connection.throwError(rc);
}

void Statement::bind(int index, const QDateTime &value)
{
    if (value.isValid())
        bind(index, datetext::format(value));
    else
        bind(index, nullptr);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_connection.throwError(rc);
}

void Statement::run()
{
    while (step()) {
    }
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

const char *Statement::columnName(int column) const
{
    return sqlite3_column_name(m_statement, column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 Statement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

std::string_view Statement::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    return text ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view();
}

// The value of a column is read where SQLite keeps it: each sqlite3_column_*
// call checks the statement and the column again, which a long list feels.
// The connection is used by one thread at a time, so the value needs no mutex.
std::optional<std::string_view> Statement::optionalUtf8(int column) const
{
    sqlite3_value *value = sqlite3_column_value(m_statement, column);
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    if (!text)
        m_connection.throwError(SQLITE_NOMEM); // not NULL, so the conversion failed
    return std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

std::optional<qint64> Statement::optionalInt64(int column) const
{
    sqlite3_value *value = sqlite3_column_value(m_statement, column);
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_value_int64(value);
}

QString Statement::text(int column) const
{
    const std::string_view raw = utf8(column);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

QByteArray Statement::blob(int column) const
{
    const void *data = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return data ? QByteArray(static_cast<const char *>(data), size) : QByteArray("");
}

// --- Transaction ---

// Begun and committed with prepared statements from the connection's cache:
// parsing them anew each time was a third of a quick search's own cost.
Transaction::Transaction(Connection &connection, Mode mode) : m_connection(connection)
{
    Statement(m_connection, mode == Mode::immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED").run();
}

Transaction::~Transaction()
{
    if (m_open && !sqlite3_get_autocommit(m_connection.handle()))
        sqlite3_exec(m_connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    Statement(m_connection, "COMMIT").run();
    m_open = false;
}

// --- Database ---

Database::Database(QString path, std::unique_ptr<Connection> writer, bool pooled)
    : m_path(std::move(path)), m_pooled(pooled), m_writer(std::move(writer))
{
    if (m_pooled)
        m_unmapper = std::thread([this] { unmapWhenIdle(); });
}

Database::~Database()
{
    {
        std::lock_guard lock(m_readersMutex);
        m_stopping = true;
    }
    m_unmapperWake.notify_all();
    if (m_unmapper.joinable())
        m_unmapper.join();
}

std::unique_ptr<Database> Database::openPool(const QString &path)
{
    auto writer = std::make_unique<Connection>(path, Connection::Mode::readWrite);
    // Reading the journal mode back is the first access to the file, so a file
    // that is not a database fails here, before anything is written to it.
    Statement mode(*writer, "PRAGMA journal_mode = WAL");
    if (!mode.step() || mode.text(0).compare(u"wal", Qt::CaseInsensitive) != 0)
        throw StoreError::database(SQLITE_ERROR, QStringLiteral("Could not switch the database to WAL mode"));
    mode.run();
    writer->execute("PRAGMA synchronous = NORMAL");
    return std::unique_ptr<Database>(new Database(path, std::move(writer), true));
}

std::unique_ptr<Database> Database::openInMemory()
{
    auto connection = std::make_unique<Connection>(QString(), Connection::Mode::memory);
    return std::unique_ptr<Database>(new Database(QString(), std::move(connection), false));
}

std::unique_ptr<Connection> Database::leaseReader()
{
    std::unique_lock lock(m_readersMutex);
    for (;;) {
        // The one used last, whose map is the most likely to be warm.
        if (!m_idleReaders.empty()) {
            auto reader = std::move(m_idleReaders.back().connection);
            m_idleReaders.pop_back();
            return reader;
        }
        if (m_openReaders < maxReaders)
            return openReader(lock);
        m_readerReturned.wait(lock);
    }
}

std::unique_ptr<Connection> Database::openReader(std::unique_lock<std::mutex> &lock)
{
    ++m_openReaders;
    lock.unlock();
    try {
        return std::make_unique<Connection>(m_path, Connection::Mode::readOnly);
    } catch (...) {
        lock.lock();
        --m_openReaders;
        m_readerReturned.notify_one();
        throw;
    }
}

void Database::returnReader(std::unique_ptr<Connection> reader, bool mapped)
{
    bool wakeUnmapper = false;
    {
        std::lock_guard lock(m_readersMutex);
        IdleReader idle{std::move(reader), std::chrono::steady_clock::now(), mapped};
        // An unmapped one is leased last: those still mapped read sooner.
        m_idleReaders.insert(mapped ? m_idleReaders.end() : m_idleReaders.begin(), std::move(idle));
        // Woken only when it sleeps without a time to wake: one already set
        // comes before this reader's, and waking it on every read cost a
        // quick search a tenth of its time.
        wakeUnmapper = mapped && m_unmapperAsleep;
    }
    m_readerReturned.notify_one();
    if (wakeUnmapper)
        m_unmapperWake.notify_one();
}

namespace {

void unmap(Connection &reader)
{
    try {
        reader.execute(readerUnmapped);
        reader.execute(readerMapSize);
    } catch (const StoreError &) {
        // It keeps or lacks its map: memory or time, not correctness.
    }
    // And its page cache, which keeps what it copied in until it closes.
    sqlite3_db_release_memory(reader.handle());
}

} // namespace

void Database::unmapWhenIdle()
{
    std::unique_lock lock(m_readersMutex);
    while (!m_stopping) {
        const auto now = std::chrono::steady_clock::now();
        auto due = std::chrono::steady_clock::time_point::max();
        auto next = m_idleReaders.end();
        for (auto it = m_idleReaders.begin(); it != m_idleReaders.end(); ++it) {
            if (it->mapped && it->since + m_unmapAfter < due) {
                due = it->since + m_unmapAfter;
                next = it;
            }
        }
        if (next == m_idleReaders.end()) {
            m_unmapperAsleep = true;
            m_unmapperWake.wait(lock);
            m_unmapperAsleep = false;
        } else if (due > now) {
            m_unmapperWake.wait_until(lock, due);
        } else {
            // Leased out while it unmaps, so no read runs on it meanwhile.
            std::unique_ptr<Connection> reader = std::move(next->connection);
            m_idleReaders.erase(next);
            lock.unlock();
            releaseWriterCache();
            unmap(*reader);
            returnReader(std::move(reader), false);
            lock.lock();
        }
    }
}

void Database::releaseWriterCache()
{
    // Reads follow writes (the lists shown after a rename), so the writer is
    // as quiet as the readers by now; one in use keeps its cache.
    std::unique_lock writer(m_writerMutex, std::try_to_lock);
    if (writer.owns_lock())
        sqlite3_db_release_memory(m_writer->handle());
}

void Database::unmapIdleReaders()
{
    std::vector<std::unique_ptr<Connection>> mapped;
    {
        std::lock_guard lock(m_readersMutex);
        for (auto it = m_idleReaders.begin(); it != m_idleReaders.end();) {
            if (it->mapped) {
                mapped.push_back(std::move(it->connection));
                it = m_idleReaders.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (std::unique_ptr<Connection> &reader : mapped) {
        unmap(*reader);
        returnReader(std::move(reader), false);
    }
}

void Database::setUnmapAfter(std::chrono::milliseconds idle)
{
    {
        std::lock_guard lock(m_readersMutex);
        m_unmapAfter = idle;
    }
    m_unmapperWake.notify_one();
}

void Database::noteDamage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const StoreError &storeError) {
        const int primary = storeError.code() & 0xff;
        if (storeError.kind() == StoreError::Kind::database &&
            (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB))
            m_damaged = true;
    } catch (...) {
    }
}

void Database::runBody(Access access, BodyRef body, ReadInterrupt *interrupt)
{
    if (access != Access::read && m_damaged)
        throw StoreError::database(SQLITE_CORRUPT,
                                   QStringLiteral("The library is damaged; nothing is written to it"));
    try {
        runUnchecked(access, body, interrupt);
    } catch (const StoreError &) {
        noteDamage(std::current_exception());
        throw;
    }
}

void Database::runUnchecked(Access access, BodyRef body, ReadInterrupt *interrupt)
{
    if (access == Access::read && m_pooled) {
        std::unique_ptr<Connection> reader = leaseReader();
        struct Lease {
            Database *database;
            std::unique_ptr<Connection> &reader;
            ~Lease() { database->returnReader(std::move(reader)); }
        } lease{this, reader};
        Transaction transaction(*reader, Transaction::Mode::deferred);
        runInterruptible(*reader, body, interrupt);
        transaction.commit();
        return;
    }
    std::lock_guard lock(m_writerMutex);
    if (access == Access::exclusive) {
        body.call(body.object, *m_writer);
        return;
    }
    Transaction transaction(*m_writer, access == Access::write ? Transaction::Mode::immediate
                                                               : Transaction::Mode::deferred);
    runInterruptible(*m_writer, body, interrupt);
    transaction.commit();
}

void Database::runInterruptible(Connection &connection, BodyRef body, ReadInterrupt *interrupt)
{
    if (!interrupt) {
        body.call(body.object, connection);
        return;
    }
    // Attached only while the body runs, so an interrupt never reaches the
    // transaction's end or whoever uses the connection next.
    interrupt->attach(connection.handle());
    struct Attached {
        ReadInterrupt *interrupt;
        sqlite3 *connection;
        ~Attached() { interrupt->detach(connection); }
    } attached{interrupt, connection.handle()};
    try {
        body.call(body.object, connection);
    } catch (const StoreError &) {
        // An interrupt can surface as another error (a full-text table stopped
        // while it opens says its constructor failed); the caller asked to stop,
        // so it must read as a stop, never as a fault of the library.
        if (interrupt->isInterrupted())
            throw errorOf(nullptr, SQLITE_INTERRUPT);
        throw;
    }
    // Interrupted between two statements: SQLite saw nothing to stop.
    if (interrupt->isInterrupted())
        throw errorOf(nullptr, SQLITE_INTERRUPT);
}

// --- Migrations ---

namespace {

bool hasBookkeepingTable(Connection &connection)
{
    Statement query(connection, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bindAll(QString::fromLatin1(bookkeepingTable));
    return query.step() && query.int64(0) > 0;
}

std::vector<QString> appliedMigrations(Connection &connection)
{
    std::vector<QString> applied;
    if (!hasBookkeepingTable(connection))
        return applied;
    Statement query(connection, std::string("SELECT identifier FROM ") + bookkeepingTable);
    while (query.step())
        applied.push_back(query.text(0));
    return applied;
}

bool isApplied(const std::vector<QString> &applied, const QString &identifier)
{
    return std::find(applied.begin(), applied.end(), identifier) != applied.end();
}

} // namespace

bool hasPendingMigrations(Connection &connection, const std::vector<Migration> &migrations)
{
    const std::vector<QString> applied = appliedMigrations(connection);
    return std::any_of(migrations.begin(), migrations.end(),
                       [&](const Migration &m) { return !isApplied(applied, m.identifier); });
}

void migrate(Database &database, const std::vector<Migration> &migrations)
{
    database.exclusive([&](Connection &connection) {
        {
            Transaction transaction(connection, Transaction::Mode::immediate);
            connection.execute(std::string("CREATE TABLE IF NOT EXISTS ") + bookkeepingTable +
                               " (identifier TEXT NOT NULL PRIMARY KEY)");
            transaction.commit();
        }
        const std::vector<QString> applied = appliedMigrations(connection);
        for (const Migration &migration : migrations) {
            if (isApplied(applied, migration.identifier))
                continue;
            Transaction transaction(connection, Transaction::Mode::immediate);
            for (std::string_view sql : migration.statements)
                connection.execute(sql);
            Statement record(connection,
                             std::string("INSERT INTO ") + bookkeepingTable + " (identifier) VALUES (?)");
            record.bindAll(migration.identifier);
            record.run();
            transaction.commit();
        }
    });
}

// --- Backup ---

void backup(Connection &source, const QString &path)
{
    // Claim the name first so an existing file is never overwritten and the
    // copy, which holds recognized text, is readable by its owner only.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int code = errno == EEXIST ? SQLITE_CANTOPEN : SQLITE_IOERR;
        throw StoreError::database(code, QStringLiteral("Could not create the backup file %1: %2")
                                             .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::close(fd);

    Connection copy(path, Connection::Mode::readWrite);
    sqlite3_backup *job = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
    if (!job)
        copy.throwError(sqlite3_errcode(copy.handle()));
    sqlite3_backup_step(job, -1);
    const int rc = sqlite3_backup_finish(job);
    if (rc != SQLITE_OK)
        copy.throwError(rc);
}

} // namespace store::db

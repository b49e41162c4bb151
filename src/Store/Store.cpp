#include "Store/Store.h"

#include "Store/Database.h"
#include "Store/LibraryLock.h"
#include "Store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

[[noreturn]] void throwFileError(const QString &what, const QString &path)
{
    throw StoreError::database(
        SQLITE_CANTOPEN,
        QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))));
}

// An empty file is an empty database to SQLite; making it ourselves gives it
// mode 0600, which SQLite passes on to its -wal and -shm files.
void createPrivateFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
        throwFileError(QStringLiteral("Could not create the library file"), path);
    if (fd >= 0)
        ::close(fd);
}

QString backupPath(const QString &libraryPath)
{
    const QFileInfo library(libraryPath);
    QString stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    stamp.replace(u':', u'-');
    return library.absoluteDir().filePath(library.completeBaseName() + QStringLiteral("-backup-") + stamp +
                                          QStringLiteral(".sqlite"));
}

} // namespace

void makeLibraryFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    qsizetype next = 1;
    for (;;) {
        const qsizetype slash = clean.indexOf(u'/', next);
        const QString prefix = slash < 0 ? clean : clean.left(slash);
        if (::mkdir(QFile::encodeName(prefix).constData(), 0700) != 0 && errno != EEXIST)
            throwFileError(QStringLiteral("Could not create the folder"), prefix);
        if (slash < 0)
            break;
        next = slash + 1;
    }
    if (!QFileInfo(clean).isDir())
        throw StoreError::database(SQLITE_CANTOPEN, QStringLiteral("Not a folder: %1").arg(clean));
}

Store::Store(std::unique_ptr<db::Database> pool) : m_pool(std::move(pool))
{
    db::migrate(*m_pool, schema::migrations());
}

Store::~Store() = default;

bool Store::quickCheck()
{
    bool ok = false;
    try {
        ok = m_pool->read([](db::Connection &c) {
            db::Statement query(c, "PRAGMA quick_check");
            QStringList lines;
            while (query.step())
                lines.append(query.text(0));
            return lines == QStringList{QStringLiteral("ok")};
        });
    } catch (const StoreError &) {
        // Too damaged to be checked at all.
        if (!m_pool->damaged())
            throw;
    }
    // It read every page of the file: none of them is kept mapped for it.
    m_pool->unmapIdleReaders();
    if (!ok)
        m_pool->markDamaged();
    return ok;
}

void Store::probeWrite()
{
    m_pool->write([](db::Connection &c) {
        // Rewriting the header's version with its own value commits a page,
        // as a real write would.
        db::Statement query(c, "PRAGMA user_version");
        query.step();
        const qint64 version = query.int64(0);
        c.execute(QStringLiteral("PRAGMA user_version = %1").arg(version).toStdString());
    });
}

bool Store::damaged() const
{
    return m_pool->damaged();
}

std::shared_ptr<Store> Store::openStore(const QString &path)
{
    makeLibraryFolder(QFileInfo(path).absolutePath());
    const bool existed = QFileInfo::exists(path);
    if (existed) {
        std::unique_ptr<db::Database> pool = db::Database::openPool(path);
        pool->read([&](db::Connection &connection) {
            if (db::hasPendingMigrations(connection, schema::migrations()))
                db::backup(connection, backupPath(path));
        });
        return std::shared_ptr<Store>(new Store(std::move(pool)));
    }

    // A first open that fails takes the files it made with it, so the next
    // start opens a new library instead of backing up an empty one.
    const QStringList sidecars{path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
    QStringList made{path};
    for (const QString &sidecar : sidecars)
        if (!QFileInfo::exists(sidecar))
            made.append(sidecar);
    createPrivateFile(path);
    try {
        return std::shared_ptr<Store>(new Store(db::Database::openPool(path)));
    } catch (...) {
        for (const QString &file : made)
            if (QFileInfo(file).isFile())
                QFile::remove(file);
        throw;
    }
}

std::shared_ptr<Store> Store::inMemoryStore()
{
    return std::shared_ptr<Store>(new Store(db::Database::openInMemory()));
}

} // namespace store

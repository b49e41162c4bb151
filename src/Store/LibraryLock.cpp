#include "Store/LibraryLock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

// An address is a path; anything longer is not one we wrote.
constexpr qint64 kMaxAddressBytes = 4096;

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A name beside `file` that nothing holds.
QString freeNameBeside(const QString &file)
{
    const QString base = file + QStringLiteral(".unusable");
    QString candidate = base;
    struct stat st {};
    for (int n = 2; ::lstat(QFile::encodeName(candidate).constData(), &st) == 0; ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

// What the lock's name holds, when it is not what a lock can be: a FIFO, a
// folder, a link (even dangling or to a device), or another user's file.
// Empty when it holds nothing or a regular file of this user's.
QString unfitLockFile(const QString &file)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
        return QString();
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("is not a regular file");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("belongs to another user");
    return QString();
}

} // namespace

LibraryLock::LibraryLock(const QString &libraryFile) : m_lockFile(libraryFile + QStringLiteral(".lock")) {}

LibraryLock::~LibraryLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

LibraryLock::Outcome LibraryLock::take()
{
    if (m_fd >= 0)
        return Outcome::taken;
    try {
        makeLibraryFolder(QFileInfo(m_lockFile).absolutePath());
    } catch (const std::exception &error) {
        m_error = QString::fromUtf8(error.what());
        return Outcome::unavailable;
    }
    // A lock on something else than our own file proves nothing: another
    // start could lock its own. It is kept aside, as an unreadable settings
    // file is, and made again.
    if (const QString why = unfitLockFile(m_lockFile); !why.isEmpty()) {
        const QString aside = freeNameBeside(m_lockFile);
        if (::rename(QFile::encodeName(m_lockFile).constData(), QFile::encodeName(aside).constData()) != 0) {
            m_error = QStringLiteral("the lock file %1 and cannot be moved aside (%2)")
                          .arg(why, systemMessage(errno));
            return Outcome::unavailable;
        }
        m_setAside = QStringLiteral("the lock file %1; kept as %2").arg(why, QFileInfo(aside).fileName());
    }
    const int fd = ::open(QFile::encodeName(m_lockFile).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("the lock file cannot be opened (%1)").arg(systemMessage(errno));
        return Outcome::unavailable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        m_error = QStringLiteral("the lock file is not a regular file of this user's");
        return Outcome::unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Outcome::heldElsewhere;
        m_error = QStringLiteral("the lock file cannot be locked (%1)").arg(systemMessage(error));
        return Outcome::unavailable;
    }
    m_fd = fd;
    return Outcome::taken;
}

void LibraryLock::setHolderAddress(const QString &address)
{
    if (m_fd < 0)
        return;
    const QByteArray bytes = QFile::encodeName(address);
    if (::ftruncate(m_fd, 0) != 0)
        return;
    [[maybe_unused]] const ssize_t written =
        ::pwrite(m_fd, bytes.constData(), static_cast<size_t>(bytes.size()), 0);
}

QString LibraryLock::holderAddress() const
{
    const int fd = ::open(QFile::encodeName(m_lockFile).constData(),
                          O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return QString();
    QByteArray bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxAddressBytes) {
        bytes.resize(st.st_size);
        const ssize_t n = ::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), 0);
        bytes.truncate(n < 0 ? 0 : n);
    }
    ::close(fd);
    return QFile::decodeName(bytes);
}

} // namespace store

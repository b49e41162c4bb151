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
    const int fd = ::open(QFile::encodeName(m_lockFile).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        m_error = systemMessage(errno);
        return Outcome::unavailable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_error = QStringLiteral("the lock file is not a regular file");
        return Outcome::unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Outcome::heldElsewhere;
        m_error = systemMessage(error);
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

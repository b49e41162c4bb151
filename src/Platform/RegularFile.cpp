/*
 * Binds a file to one open descriptor, so that later work concerns the file first opened and not
 * whatever its name comes to hold. open() checks the type on the descriptor and takes device,
 * inode, size and modification time from the same fstat; later reads and checks rely on that
 * snapshot. The object owns the descriptor: a move hands it over and leaves -1 behind, and the
 * destructor closes it.
 */
#include "Platform/RegularFile.h"

#include "Platform/ExtendedAttributes.h"
#include "Platform/FileSystemError.h"
#include "Platform/Files.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

std::optional<RegularFile> RegularFile::open(const QString &path, int *errorNumber)
{
    const auto failed = [errorNumber](int error) -> std::optional<RegularFile> {
        if (errorNumber)
            *errorNumber = error;
        return std::nullopt;
    };
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failed(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A folder opens without error under O_RDONLY, so it is caught only here, as EISDIR; a
        // FIFO or a device gives EINVAL.
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return failed(error);
    }
    return RegularFile(fd, path, st);
}

RegularFile::RegularFile(int fd, QString path, const struct stat &opened)
    : m_fd(fd), m_path(std::move(path)), m_device(opened.st_dev), m_inode(opened.st_ino),
      m_size(static_cast<qint64>(opened.st_size)), m_modifiedSeconds(opened.st_mtim.tv_sec),
      m_modifiedNanoseconds(opened.st_mtim.tv_nsec)
{
}

RegularFile::RegularFile(RegularFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_device(other.m_device),
      m_inode(other.m_inode), m_size(other.m_size), m_modifiedSeconds(other.m_modifiedSeconds),
      m_modifiedNanoseconds(other.m_modifiedNanoseconds)
{
}

RegularFile &RegularFile::operator=(RegularFile &&other) noexcept
{
    // Without this test a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_device = other.m_device;
        m_inode = other.m_inode;
        m_size = other.m_size;
        m_modifiedSeconds = other.m_modifiedSeconds;
        m_modifiedNanoseconds = other.m_modifiedNanoseconds;
    }
    return *this;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Good only within this process and while this object holds the descriptor; descriptor 7 gives
// /proc/self/fd/7.
QString RegularFile::throughPath() const
{
    return QStringLiteral("/proc/self/fd/") + QString::number(m_fd);
}

QByteArray RegularFile::readAll() const
{
    QByteArray bytes(m_size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < m_size) {
        // pread takes its own offset, so the descriptor's position stays put and a second
        // readAll() starts at the beginning again. A short read just loops: of 10 bytes, 6 may
        // come first, then 4 from offset 6.
        const ssize_t n = ::pread(m_fd, bytes.data() + done, static_cast<size_t>(m_size - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw FileSystemError(QStringLiteral("read"), m_path, errno);
        if (n == 0)
            break; // shrunk since it was opened
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

int RegularFile::writeAttribute(const QString &name, const QByteArray &value) const
{
    return xattr::write(m_fd, name, value);
}

int RegularFile::removeAttribute(const QString &name) const
{
    return xattr::remove(m_fd, name);
}

bool RegularFile::unchangedSinceOpened() const
{
    struct stat opened {};
    opened.st_size = static_cast<off_t>(m_size);
    opened.st_mtim.tv_sec = static_cast<time_t>(m_modifiedSeconds);
    opened.st_mtim.tv_nsec = m_modifiedNanoseconds;
    return files::unchangedSince(m_fd, opened);
}

// The open descriptor keeps the inode from being freed and its number reused, so equal device and
// inode mean this very file.
bool RegularFile::stillAt(const QString &path) const
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_dev == m_device && st.st_ino == m_inode;
}

} // namespace platform

#include "Platform/Files.h"

#include "Platform/FileSystemError.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimeZone>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace platform::files {

namespace {

std::function<void(std::string_view)> &moveStepHook()
{
    static std::function<void(std::string_view)> hook;
    return hook;
}

void moveStep(std::string_view step)
{
    if (moveStepHook())
        moveStepHook()(step);
}

QDateTime toDateTime(const struct statx_timestamp &t)
{
    return QDateTime::fromMSecsSinceEpoch(t.tv_sec * 1000 + t.tv_nsec / 1000000, Qt::UTC);
}

// A file's creation instant, in milliseconds since 1970 UTC as decimal text,
// kept on the copy a move across file systems makes: the kernel gives every
// new file its own birth time and offers no way to set it.
constexpr char kBirthTimeAttribute[] = "user.app.plimrook.created";

std::optional<QDateTime> keptBirthTime(const QByteArray &path)
{
    char text[32];
    const ssize_t length = ::lgetxattr(path.constData(), kBirthTimeAttribute, text, sizeof text);
    if (length <= 0)
        return std::nullopt;
    bool ok = false;
    const qint64 milliseconds = QByteArray(text, length).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now and reports the error close gives (data not written back).
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

int openForReading(const QByteArray &path)
{
    // O_NOATIME is refused (EPERM) on files the process does not own.
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    return fd;
}

[[noreturn]] void fail(const char *operation, const QString &path, int errorNumber = errno)
{
    throw FileSystemError(QString::fromLatin1(operation), path, errorNumber);
}

// Reads an open file to its end in chunks.
void readAll(int fd, const QString &path, qint64 chunkSize,
             const std::function<void(const char *, qint64)> &consume)
{
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::unique_ptr<char[]> buffer(new char[chunkSize]);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), chunkSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("read", path);
        if (n == 0)
            return;
        consume(buffer.get(), n);
    }
}

// Writes all of size bytes; 0 or the error number.
int writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// Copies every user attribute of one open file to another; 0 or the error number.
int copyUserAttributes(int from, int to)
{
    ssize_t listSize = ::flistxattr(from, nullptr, 0);
    if (listSize < 0)
        return errno == ENOTSUP ? 0 : errno;
    QByteArray names(listSize, '\0');
    listSize = ::flistxattr(from, names.data(), names.size());
    if (listSize < 0)
        return errno;
    for (qsizetype at = 0; at < listSize;) {
        const char *name = names.constData() + at;
        at += static_cast<qsizetype>(std::strlen(name)) + 1;
        if (std::strncmp(name, "user.", 5) != 0)
            continue;
        const ssize_t size = ::fgetxattr(from, name, nullptr, 0);
        if (size < 0)
            return errno;
        QByteArray value(size, '\0');
        const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
        if (got < 0)
            return errno;
        if (::fsetxattr(to, name, value.constData(), got, 0) != 0)
            // A destination without user attributes takes the file without them.
            return errno == ENOTSUP ? 0 : errno;
    }
    return 0;
}

// Renames without replacing; where the file system does not know the flag,
// a hard link (which never replaces either) and an unlink do the same.
int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    if (::unlink(from.constData()) != 0) {
        // Never leave the file under two names: take the new one back.
        const int error = errno;
        ::unlink(to.constData());
        return error;
    }
    return 0;
}

int syncFolder(const QByteArray &folder)
{
    Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return errno;
    return ::fsync(dir.get()) == 0 ? 0 : errno;
}

void moveAcross(const QString &source, const QString &destination)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    const QString folder = QFileInfo(destination).absolutePath();
    const QByteArray folderName = QFile::encodeName(folder);

    Descriptor in(openForReading(from));
    if (in.get() < 0)
        fail("read", source);
    struct stat sourceStatus {};
    if (::fstat(in.get(), &sourceStatus) != 0)
        fail("read", source);

    // Hidden, so a watcher on the destination folder ignores the half-copied file.
    QByteArray temporary;
    Descriptor out;
    for (int attempt = 0; attempt < 100 && out.get() < 0; ++attempt) {
        temporary = folderName + "/.plimvale-move-" +
                    QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        out.reset(::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (out.get() < 0 && errno != EEXIST)
            fail("create a file in", folder);
    }
    if (out.get() < 0)
        fail("create a file in", folder, EEXIST);

    // From here on every failure removes the temporary file.
    struct Cleanup {
        const QByteArray &path;
        bool armed = true;
        ~Cleanup()
        {
            if (armed)
                ::unlink(path.constData());
        }
    } cleanup{temporary};

    bool copying = false;
    readAll(in.get(), source, 1 << 20, [&](const char *data, qint64 size) {
        if (const int error = writeAll(out.get(), data, size))
            fail("write", destination, error);
        if (!std::exchange(copying, true))
            moveStep("copying");
    });
    if (const int error = copyUserAttributes(in.get(), out.get()))
        fail("copy the attributes of", source, error);
    // Keeps the creation date the library knows the file by; one kept by an
    // earlier move came along with the attributes above.
    struct statx birth {};
    if (::fgetxattr(out.get(), kBirthTimeAttribute, nullptr, 0) < 0 &&
        ::statx(in.get(), "", AT_EMPTY_PATH, STATX_BTIME, &birth) == 0 && (birth.stx_mask & STATX_BTIME)) {
        const QByteArray text = QByteArray::number(toDateTime(birth.stx_btime).toMSecsSinceEpoch());
        // A file system without user attributes cannot keep it; the move still goes ahead.
        if (::fsetxattr(out.get(), kBirthTimeAttribute, text.constData(), text.size(), 0) != 0 &&
            errno != ENOTSUP)
            fail("copy the attributes of", source);
    }
    if (::fchmod(out.get(), sourceStatus.st_mode & 07777) != 0)
        fail("set the permissions of", destination);
    const struct timespec times[2] = {sourceStatus.st_atim, sourceStatus.st_mtim};
    if (::futimens(out.get(), times) != 0)
        fail("set the dates of", destination);
    if (::fsync(out.get()) != 0)
        fail("write", destination);
    if (const int error = out.close())
        fail("write", destination, error);

    if (const int error = renameNoReplace(temporary, to))
        fail("move to", destination, error);
    cleanup.armed = false;
    if (const int error = syncFolder(folderName)) {
        ::unlink(to.constData());
        fail("write", folder, error);
    }
    moveStep("linked");
    // A writer that paused long enough to look finished would go on writing
    // into a removed file: the rest of the screenshot would be lost.
    if (!unchangedSince(in.get(), sourceStatus)) {
        ::unlink(to.constData());
        syncFolder(folderName);
        throw FileSystemError::stillBeingWritten(source);
    }
    if (::unlink(from.constData()) != 0) {
        // The source stays; take the copy back so the file is in one place only.
        const int error = errno;
        ::unlink(to.constData());
        syncFolder(folderName);
        fail("move", source, error);
    }
    syncFolder(QFile::encodeName(QFileInfo(source).absolutePath()));
}

// The access mode in /proc/PID/fdinfo/N ("flags:\t0100002", octal).
bool fdinfoOpenForWriting(int fdinfoDir, const char *name)
{
    Descriptor info(::openat(fdinfoDir, name, O_RDONLY | O_CLOEXEC));
    if (info.get() < 0)
        return false;
    char text[512];
    const ssize_t length = ::read(info.get(), text, sizeof text - 1);
    if (length <= 0)
        return false;
    text[length] = '\0';
    const char *flags = std::strstr(text, "flags:");
    if (!flags)
        return false;
    const unsigned long mode = std::strtoul(flags + 6, nullptr, 8) & O_ACCMODE;
    return mode == O_WRONLY || mode == O_RDWR;
}

bool processHoldsForWriting(int procDir, const char *pid, const struct stat &target)
{
    const QByteArray fdPath = QByteArray(pid) + "/fd";
    const QByteArray infoPath = QByteArray(pid) + "/fdinfo";
    // Another user's process, or one that has just ended.
    const int fdDir = ::openat(procDir, fdPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdDir < 0)
        return false;
    DIR *fds = ::fdopendir(fdDir);
    if (!fds) {
        ::close(fdDir);
        return false;
    }
    bool holds = false;
    while (const struct dirent *entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.')
            continue;
        // From the kernel's cache: a file on a server that stopped answering
        // must not hold the move up.
        struct statx sx {};
        if (::statx(fdDir, entry->d_name, AT_STATX_DONT_SYNC, STATX_INO, &sx) != 0 ||
            sx.stx_ino != target.st_ino || makedev(sx.stx_dev_major, sx.stx_dev_minor) != target.st_dev)
            continue;
        Descriptor infoDir(::openat(procDir, infoPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (infoDir.get() >= 0 && fdinfoOpenForWriting(infoDir.get(), entry->d_name)) {
            holds = true;
            break;
        }
    }
    ::closedir(fds);
    return holds;
}

} // namespace

bool heldOpenForWriting(int fd)
{
    // A lease (F_SETLEASE) would ask the kernel directly, but it is refused on
    // files of other owners and on network and FUSE file systems, and its
    // break sends a signal that ends the process by default; /proc only reads.
    struct stat target {};
    if (::fstat(fd, &target) != 0)
        return false;
    Descriptor procDir(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (procDir.get() < 0)
        return false;
    DIR *proc = ::fdopendir(::dup(procDir.get()));
    if (!proc)
        return false;
    bool held = false;
    while (const struct dirent *entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        if (processHoldsForWriting(procDir.get(), entry->d_name, target)) {
            held = true;
            break;
        }
    }
    ::closedir(proc);
    return held;
}

bool unchangedSince(int fd, const struct stat &before)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    return now.st_size == before.st_size && now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == before.st_mtim.tv_nsec && !heldOpenForWriting(fd);
}

std::optional<FileStatus> status(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct statx sx {};
    if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return std::nullopt;
    FileStatus result;
    result.device = (static_cast<quint64>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    result.inode = sx.stx_ino;
    result.size = static_cast<qint64>(sx.stx_size);
    result.isDirectory = S_ISDIR(sx.stx_mode);
    result.isRegularFile = S_ISREG(sx.stx_mode);
    if (std::optional<QDateTime> kept = keptBirthTime(name))
        result.birthTime = kept;
    else if (sx.stx_mask & STATX_BTIME)
        result.birthTime = toDateTime(sx.stx_btime);
    result.modificationTime = toDateTime(sx.stx_mtime);
    result.accessTime = toDateTime(sx.stx_atime);
    result.changeTime = toDateTime(sx.stx_ctime);
    return result;
}

bool exists(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

void readChunks(const QString &path, qint64 chunkSize,
                const std::function<void(const char *, qint64)> &consume)
{
    Descriptor fd(openForReading(QFile::encodeName(path)));
    if (fd.get() < 0)
        fail("read", path);
    readAll(fd.get(), path, chunkSize, consume);
}

void makePath(const QString &path)
{
    const QString clean = QFileInfo(path).absoluteFilePath();
    const QByteArray name = QFile::encodeName(clean);
    if (::mkdir(name.constData(), 0777) == 0)
        return;
    if (errno == EEXIST) {
        struct stat st {};
        if (::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            return;
        fail("create the folder", clean, EEXIST);
    }
    if (errno != ENOENT)
        fail("create the folder", clean);
    const QString parent = QFileInfo(clean).path();
    if (parent == clean)
        fail("create the folder", clean, ENOENT);
    makePath(parent);
    if (::mkdir(name.constData(), 0777) != 0 && errno != EEXIST)
        fail("create the folder", clean);
}

void moveNoReplace(const QString &source, const QString &destination)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    const int error = renameNoReplace(from, to);
    if (error == 0)
        return;
    if (error == EXDEV) {
        moveAcross(source, destination);
        return;
    }
    fail("move", source, error);
}

void renameOntoItself(const QString &source, const QString &destination)
{
    // Two renames that never replace, through a hidden name: a plain rename()
    // would silently replace a file put at the destination meanwhile, and does
    // nothing at all between two hard links of one file.
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    const QByteArray folder = QFile::encodeName(QFileInfo(destination).absolutePath());
    QByteArray temporary;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temporary =
            folder + "/.plimvale-rename-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        error = renameNoReplace(from, temporary);
    }
    if (error != 0)
        fail("move", source, error);
    if (const int second = renameNoReplace(temporary, to)) {
        // Back under the name it had, which nothing can have taken from a file
        // that held it a moment ago unless another program raced for it.
        if (const int back = renameNoReplace(temporary, from))
            fail("move", source, back);
        fail("move", source, second);
    }
}

QStringList childNames(const QString &folder, QList<QByteArray> *undecodable)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const struct dirent *entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        const QString name = QFile::decodeName(raw);
        if (QFile::encodeName(name) == raw)
            names.append(name);
        else if (undecodable)
            undecodable->append(raw);
    }
    ::closedir(dir);
    return names;
}

void setMoveStepHook(std::function<void(std::string_view step)> hook)
{
    moveStepHook() = std::move(hook);
}

} // namespace platform::files

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// A file taken up by name exactly once: opened without following a symbolic
// link at the end of the path and without waiting on a FIFO or a device, and
// kept only when it is a regular file. Reads and attribute writes go through
// the descriptor, so a name swapped afterwards (for a link out of the folder,
// a FIFO, /dev/zero) is never followed; stillAt() tells whether the name
// still holds this file before it is moved.
class RegularFile {
public:
    // None when nothing is at `path`, or it is a symbolic link, a FIFO, a
    // device, a folder or otherwise not a regular file; `errorNumber` says why.
    static std::optional<RegularFile> open(const QString &path, int *errorNumber = nullptr);

    RegularFile(RegularFile &&other) noexcept;
    RegularFile &operator=(RegularFile &&other) noexcept;
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;
    ~RegularFile();

    int descriptor() const { return m_fd; }
    QString path() const { return m_path; }
    // The size when it was opened.
    qint64 size() const { return m_size; }

    // A path that opens this very file again, whatever its name holds now
    // (/proc/self/fd/N), for readers that take a path.
    QString throughPath() const;
    // From the start, never more than the size it had when opened. Throws
    // FileSystemError.
    QByteArray readAll() const;
    // The user attribute through the descriptor: 0, or the system's error number.
    int writeAttribute(const QString &name, const QByteArray &value) const;
    int removeAttribute(const QString &name) const;
    // Whether the file is as it was when opened: same size and modification
    // time, and held open for writing by no process this one can see.
    bool unchangedSinceOpened() const;
    // Whether `path` names this very file (same device and inode), not
    // following a link at its end.
    bool stillAt(const QString &path) const;

private:
    RegularFile(int fd, QString path, const struct stat &opened);

    int m_fd = -1;
    QString m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    qint64 m_size = 0;
    qint64 m_modifiedSeconds = 0;
    long m_modifiedNanoseconds = 0;
};

} // namespace platform

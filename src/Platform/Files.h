#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string_view>

struct stat;

// File facts and file moves over Linux system calls. Callable from any thread;
// nothing here keeps state.
namespace platform::files {

struct FileStatus {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    bool isDirectory = false;
    // A plain file: no folder, no symbolic link, no device or pipe.
    bool isRegularFile = false;
    // None where the file system records no birth time. A move across file
    // systems keeps the moved file's birth time with it.
    std::optional<QDateTime> birthTime;
    QDateTime modificationTime;
    QDateTime accessTime;
    // Last change of data or metadata; set by the kernel, never by a program.
    QDateTime changeTime;
};

// The status of the item at path; a symbolic link at the end of the path is
// itself described (not followed). None when it cannot be read.
std::optional<FileStatus> status(const QString &path);
// Whether anything (even a dangling symbolic link) is at path.
bool exists(const QString &path);

// The names of the folder's direct children ("." and ".." aside); a name that
// is not valid UTF-8 goes to `undecodable` raw instead, since no path can be
// made of it. Empty when the folder cannot be read.
QStringList childNames(const QString &folder, QList<QByteArray> *undecodable = nullptr);

// Reads the file from start to end in chunks of chunkSize bytes, handing each
// to consume. Opened without updating its access time where the kernel allows
// it, so the program's own reads never count as a use.
// Throws FileSystemError.
void readChunks(const QString &path, qint64 chunkSize,
                const std::function<void(const char *, qint64)> &consume);

// Creates the folder and any missing parents; an existing folder is fine.
// Throws FileSystemError.
void makePath(const QString &path);

// Moves a file to a path where nothing is, never replacing what is there
// (throws FileSystemError with EEXIST then). Across file systems the data,
// user attributes (where the destination keeps them), permissions and times
// (the birth time too) are copied to a hidden temporary name in the
// destination's folder, flushed, linked into place and only then is the
// source removed; any failure leaves just the untouched source. A source that
// changed while it was copied, or that another process holds open for
// writing, is not removed: the copy is, and FileSystemError::
// stillBeingWritten is thrown.
// Throws FileSystemError.
void moveNoReplace(const QString &source, const QString &destination);

// A seam for tests that kill a process in the middle of a move across file
// systems: called with "copying" once part of the data is copied, and with
// "linked" once the copy is in place, before the source is removed. None by
// default; set it before any move runs.
void setMoveStepHook(std::function<void(std::string_view step)> hook);

// Whether a process holds the open file `fd` names open for writing, as far
// as this process can see: every process's descriptors under /proc are
// compared with its device and inode. Processes of other users (unless this
// one is root) and writable mappings whose descriptor was closed are not seen.
bool heldOpenForWriting(int fd);

// Whether the open file is still as `before` (an fstat of it) described it:
// the same size and modification time, and no one holds it open for writing.
bool unchangedSince(int fd, const struct stat &before);

// Renames onto a path that names the source file itself (a change of letter
// case on a case-insensitive folder), through a hidden temporary name and
// never replacing anything: throws FileSystemError with EEXIST, the file back
// at its source, when the destination is another directory entry.
void renameOntoItself(const QString &source, const QString &destination);

} // namespace platform::files

#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace platform {

// A failed file-system call. what() is the description shown to the user: the
// operation, the path and the system's own message for the error number.
class FileSystemError : public std::runtime_error {
public:
    FileSystemError(const QString &operation, const QString &path, int errorNumber);
    // "The destination folder PATH is not available (REASON)": a folder the
    // program files into and never creates itself.
    static FileSystemError unavailableFolder(const QString &path, int errorNumber);
    // A move across file systems found its source changed, or held open for
    // writing, once it was copied: the copy is gone and the source is where it was.
    static FileSystemError stillBeingWritten(const QString &path);

    bool isStillBeingWritten() const { return m_stillBeingWritten; }

    int errorNumber() const { return m_errorNumber; }
    QString path() const { return m_path; }
    QString description() const { return QString::fromUtf8(what()); }
    // The system's message for the error number alone.
    QString reason() const;

private:
    struct Described {};
    FileSystemError(Described, const std::string &description, const QString &path, int errorNumber);

    QString m_path;
    int m_errorNumber;
    bool m_stillBeingWritten = false;
};

// Whether a failed call's error number says the disk, or the user's quota
// on it, has no room left: what passes once files are removed.
bool meansFull(int errorNumber);

} // namespace platform

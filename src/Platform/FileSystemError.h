#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// A failed file-system call. what() is the description shown to the user: the
// operation, the path and the system's own message for the error number.
class FileSystemError : public std::runtime_error {
public:
    FileSystemError(const QString &operation, const QString &path, int errorNumber);

    int errorNumber() const { return m_errorNumber; }
    QString path() const { return m_path; }
    QString description() const { return QString::fromUtf8(what()); }
    // The system's message for the error number alone.
    QString reason() const;

private:
    QString m_path;
    int m_errorNumber;
};

} // namespace platform

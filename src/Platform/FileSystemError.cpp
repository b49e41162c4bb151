/*
 * Builds the exceptions for failed file operations. The public constructor composes a full
 * sentence, while the two factories word their own and pass it through the private constructor.
 * Either way the text becomes what(), and the path and error number stay readable separately.
 */
#include "Platform/FileSystemError.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
QString systemMessage(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

std::string describe(const QString &operation, const QString &path, int errorNumber)
{
    // Filling all three places in one arg() call keeps a path that itself contains "%3" intact.
    // "read", "/a/b" and ENOENT give "Could not read /a/b: No such file or directory".
    return QStringLiteral("Could not %1 %2: %3")
        .arg(operation, path, systemMessage(errorNumber))
        .toStdString();
}
} // namespace

FileSystemError::FileSystemError(const QString &operation, const QString &path, int errorNumber)
    : std::runtime_error(describe(operation, path, errorNumber)), m_path(path), m_errorNumber(errorNumber)
{
}

FileSystemError::FileSystemError(Described, const std::string &description, const QString &path,
                                 int errorNumber)
    : std::runtime_error(description), m_path(path), m_errorNumber(errorNumber)
{
}

FileSystemError FileSystemError::unavailableFolder(const QString &path, int errorNumber)
{
    return FileSystemError(Described{},
                           QStringLiteral("The destination folder %1 is not available (%2)")
                               .arg(path, systemMessage(errorNumber))
                               .toStdString(),
                           path, errorNumber);
}

FileSystemError FileSystemError::stillBeingWritten(const QString &path)
{
    // No system call failed here, so EBUSY is supplied for callers that look at errorNumber().
    FileSystemError error(Described{},
                          QStringLiteral("Could not move %1: it was still being written").arg(path).toStdString(),
                          path, EBUSY);
    error.m_stillBeingWritten = true;
    return error;
}

bool meansFull(int errorNumber)
{
    return errorNumber == ENOSPC || errorNumber == EDQUOT;
}

QString FileSystemError::reason() const
{
    return systemMessage(m_errorNumber);
}

} // namespace platform

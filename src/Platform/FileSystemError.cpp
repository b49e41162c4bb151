#include "Platform/FileSystemError.h"

#include <cstring>

namespace platform {

namespace {
std::string describe(const QString &operation, const QString &path, int errorNumber)
{
    return QStringLiteral("Could not %1 %2: %3")
        .arg(operation, path, QString::fromLocal8Bit(std::strerror(errorNumber)))
        .toStdString();
}
} // namespace

FileSystemError::FileSystemError(const QString &operation, const QString &path, int errorNumber)
    : std::runtime_error(describe(operation, path, errorNumber)), m_path(path), m_errorNumber(errorNumber)
{
}

} // namespace platform

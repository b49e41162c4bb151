/*
 * Turns a local folder URL into bytes that can be stored, and such bytes back into a URL. Both
 * directions go through isReadableDirectory(), so the folder is checked when it is bookmarked and
 * again when the bookmark is used. create() throws on failure, while resolve() answers none
 * without a reason.
 */
#include "Platform/Bookmarks.h"

#include "Platform/FileSystemError.h"

#include <QDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::bookmarks {

namespace {

bool isReadableDirectory(const QString &path, int *errorNumber)
{
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &info) != 0) {
        *errorNumber = errno;
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *errorNumber = ENOTDIR;
        return false;
    }
    // Listing the names takes read permission, reaching the entries takes search (execute)
    // permission; both are required.
    if (::access(native.constData(), R_OK | X_OK) != 0) {
        *errorNumber = errno;
        return false;
    }
    return true;
}

} // namespace

QByteArray create(const QUrl &folder)
{
    // A URL that is not local becomes an empty path and ends in EINVAL below; /a/b/../c/ is stored
    // as /a/c.
    const QString path = folder.isLocalFile() ? QDir::cleanPath(folder.toLocalFile()) : QString();
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        throw FileSystemError(QStringLiteral("keep access to"), folder.toString(), EINVAL);
    int errorNumber = 0;
    if (!isReadableDirectory(path, &errorNumber))
        throw FileSystemError(QStringLiteral("keep access to"), path, errorNumber);
    return path.toUtf8();
}

std::optional<QUrl> resolve(const QByteArray &bookmark)
{
    const QString path = QString::fromUtf8(bookmark);
    // Bytes that do not survive the round trip are not one of our paths.
    if (path.isEmpty() || path.toUtf8() != bookmark || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return std::nullopt;
    int errorNumber = 0;
    if (!isReadableDirectory(path, &errorNumber))
        return std::nullopt;
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

} // namespace platform::bookmarks

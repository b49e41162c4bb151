#include "Platform/FolderAccess.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool deniedOnTheWay(const QString &file)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
        return errno == EACCES;
    // The name is there; its folder may still refuse to be listed.
    return ::access(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), R_OK | X_OK) != 0 &&
           errno == EACCES;
}

bool takesWrites(const QString &folder)
{
    // AT_EACCESS: access() alone asks for the real user, which for root
    // ignores a drop of the capabilities the process acts with.
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool refusesWrites(int errorNumber)
{
    return errorNumber == EACCES || errorNumber == EROFS;
}

} // namespace platform

#include "Platform/FolderAccess.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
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

} // namespace platform

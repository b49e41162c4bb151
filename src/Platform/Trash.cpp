#include "Platform/Trash.h"

#include "Platform/FileSystemError.h"
#include "Platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace platform {

namespace {

QString canonical(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : resolved;
}

// The Trash folder ("files" and "info" below it) that holds a trashed file,
// when it is one the freedesktop Trash knows: the home Trash, or a volume's
// "$topdir/.Trash/$uid" or "$topdir/.Trash-$uid".
bool isTrashFolder(const QString &folder, const QString &homeTrash)
{
    if (folder == canonical(homeTrash))
        return true;
    const QString uid = QString::number(::getuid());
    const QFileInfo info(folder);
    return info.fileName() == u".Trash-"_s + uid ||
           (info.fileName() == uid && QFileInfo(info.absolutePath()).fileName() == u".Trash"_s);
}

} // namespace

TrashError::TrashError(const QString &path, const QString &reason)
    : std::runtime_error(u"Could not move %1 to the Trash: %2"_s.arg(path, reason).toStdString()),
      m_path(path)
{
}

QString moveToTrash(const QString &path)
{
    if (!files::exists(path))
        throw TrashError(path, u"there is no file at that path"_s);
    // Without its data folder Qt 6.4 "trashes" into files/ and info/ of the
    // working folder and reports success.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        throw TrashError(path, u"there is no data folder for the Trash"_s);
    try {
        files::makePath(dataHome);
    } catch (const FileSystemError &error) {
        throw TrashError(path, error.description());
    }

    QFile file(path);
    if (!file.moveToTrash())
        throw TrashError(path, file.errorString());

    const QString inTrash = canonical(file.fileName());
    const QFileInfo trashed(inTrash);
    const QDir filesFolder = trashed.absoluteDir();
    const QString trashFolder = QFileInfo(filesFolder.absolutePath()).absolutePath();
    const QString infoFile = trashFolder + u"/info/"_s + trashed.fileName() + u".trashinfo"_s;
    if (filesFolder.dirName() == u"files"_s && isTrashFolder(trashFolder, dataHome + u"/Trash"_s) &&
        files::exists(inTrash) && files::exists(infoFile) && !files::exists(path))
        return inTrash;

    // Moved somewhere that is no Trash: put it back.
    if (files::exists(inTrash) && !files::exists(path)) {
        try {
            files::moveNoReplace(inTrash, path);
            QFile::remove(infoFile);
            // Only empty folders go; rmdir leaves anything else alone.
            QDir().rmdir(filesFolder.absolutePath());
            QDir().rmdir(trashFolder + u"/info"_s);
        } catch (const FileSystemError &) {
            throw TrashError(path, u"the file was moved to %1 instead"_s.arg(inTrash));
        }
    }
    throw TrashError(path, u"the Trash could not be reached"_s);
}

} // namespace platform

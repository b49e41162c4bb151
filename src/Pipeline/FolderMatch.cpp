/*
 * Finds a file's watched folder by reducing its parent and each folder to one comparable path and
 * returning the first exact match.
 */
#include "Pipeline/FolderMatch.h"

#include <QDir>
#include <QFileInfo>

namespace pipeline {

namespace {
QString resolvedFolder(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, so a missing folder is still
    // compared by its cleaned text.
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}
} // namespace

std::optional<store::WatchedFolder> watchedFolderFor(const QUrl &file,
                                                     const QList<store::WatchedFolder> &folders)
{
    const QString parent = resolvedFolder(QFileInfo(file.toLocalFile()).absolutePath());
    for (const store::WatchedFolder &folder : folders)
        if (resolvedFolder(folder.path) == parent)
            return folder;
    return std::nullopt;
}

} // namespace pipeline

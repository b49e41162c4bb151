#include "Platform/Paths.h"

#include <QStandardPaths>

namespace platform::paths {

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Plimrook");
}

QString libraryFile() { return dataFolder() + QStringLiteral("/Plimrook.sqlite"); }

QString thumbnailFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/Plimrook/Thumbnails");
}

} // namespace platform::paths

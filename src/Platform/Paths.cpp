/*
 * Composes paths from Qt's generic locations, which carry no application folder, so the functions
 * append it themselves; they create nothing on disk.
 */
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

// Returned without the application's folder, which settingsFile() adds.
QString configHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

QString settingsFile() { return configHome() + QStringLiteral("/Plimrook/Plimvale.json"); }

} // namespace platform::paths

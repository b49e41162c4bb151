#pragma once

#include <QString>

// Where Plimvale keeps its files (XDG locations).
namespace platform::paths {

// <XDG_DATA_HOME>/Plimrook: the library database and its backups.
QString dataFolder();
// <XDG_DATA_HOME>/Plimrook/Plimrook.sqlite
QString libraryFile();
// <XDG_CACHE_HOME>/Plimrook/Thumbnails
QString thumbnailFolder();
// <XDG_CONFIG_HOME>: the settings and the autostart entries live below it.
QString configHome();
// <XDG_CONFIG_HOME>/Plimrook/Plimvale.json: the user defaults.
QString settingsFile();

} // namespace platform::paths

#pragma once

#include <QString>

namespace platform {

// Where screenshot tools are set to save. Which folder a user's captures land
// in is decided above this layer (it counts files with screenshot names).

// gnome-screenshot's setting as far as the background read has answered:
// empty until then, and when unset. Starts that read.
QString gnomeScreenshotFolderSoFar();

// Starts reading gnome-screenshot's setting on a pool thread, once; later calls
// do nothing. gnomeScreenshotFolderSoFar() starts it too, so calling this
// early only gives the answer more time.
void readScreenshotSettingsInBackground();

// gnome-screenshot's auto-save-directory as a local path, empty when unset,
// not installed or not readable. Runs gsettings: never on the main thread.
QString gnomeScreenshotFolder();
// Where Spectacle and flameshot save, from their configuration files under
// configHome (XDG_CONFIG_HOME); empty when not set. Paths as written, existing
// or not.
QString spectacleFolder(const QString &configHome);
QString flameshotFolder(const QString &configHome);

} // namespace platform

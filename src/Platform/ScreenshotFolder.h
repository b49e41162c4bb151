#pragma once

#include <QString>

namespace platform {

// The folder the user's screenshot tool saves into, as far as it can be found:
// Pictures/Screenshots when it exists; else the first existing folder a tool
// is set to (gnome-screenshot, Spectacle, flameshot, in this order); else
// Pictures; else the home folder. Only an existing folder is returned. Quick:
// gnome-screenshot's setting counts once the background read has answered.
QString screenshotFolder();
// The same, with gnome-screenshot's setting given (empty when not set).
QString screenshotFolder(const QString &gnomeScreenshotFolder);

// Starts reading gnome-screenshot's setting on a pool thread, once; later calls
// do nothing. screenshotFolder() starts it too, so calling this early only
// gives the answer more time.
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

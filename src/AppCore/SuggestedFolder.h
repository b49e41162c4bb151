#pragma once

#include <QString>

namespace appcore {

// Where the user's captures really land, which the guide suggests and the
// folder panels open at: the first existing folder a screenshot tool is set to
// (gnome-screenshot, Spectacle, flameshot, in this order); else whichever of
// Pictures, Pictures/Screenshots, Desktop and the home folder holds the most
// files with screenshot names, the earlier of them on a tie; else Pictures;
// else the home folder. Quick enough for the main thread (four folder
// listings); gnome-screenshot's setting counts once its background read has
// answered.
QString suggestedScreenshotFolder();
// The same, with gnome-screenshot's setting given (empty when not set).
QString suggestedScreenshotFolder(const QString &gnomeScreenshotFolder);

// The files directly in `folder` that carry a screenshot tool's name.
int screenshotNameCount(const QString &folder);

} // namespace appcore

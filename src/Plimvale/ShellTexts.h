#pragma once

#include <QStringView>

// Every text a user can see in the shell's menus, tray icon and windows.
namespace shell::texts {

// Menus of the library window's bar.
inline constexpr QStringView appMenu = u"Plimvale";
inline constexpr QStringView editMenu = u"Edit";
inline constexpr QStringView windowMenu = u"Window";

// Commands.
inline constexpr QStringView about = u"About Plimvale";
inline constexpr QStringView checkForUpdates = u"Check for Updates\u2026";
inline constexpr QStringView installUpdate = u"Install Update\u2026";
inline constexpr QStringView settings = u"Settings\u2026";
inline constexpr QStringView welcomeGuide = u"Welcome Guide\u2026";
inline constexpr QStringView hide = u"Hide Plimvale";
inline constexpr QStringView quit = u"Quit Plimvale";
inline constexpr QStringView undo = u"Undo";
inline constexpr QStringView redo = u"Redo";
inline constexpr QStringView cut = u"Cut";
inline constexpr QStringView copy = u"Copy";
inline constexpr QStringView paste = u"Paste";
inline constexpr QStringView selectAll = u"Select All";
inline constexpr QStringView library = u"Plimvale";
inline constexpr QStringView search = u"Search Screenshots";
inline constexpr QStringView minimize = u"Minimize";
inline constexpr QStringView close = u"Close";

// The about box; %1 is the version.
inline constexpr QStringView aboutMessage = u"Plimvale %1\nGives every new screenshot a descriptive name.";

// The library window.
inline constexpr QStringView libraryWindowTitle = u"Plimvale";

// The tray icon's tooltip and accessible name, by state.
inline constexpr QStringView trayWatching = u"Plimvale, watching";
inline constexpr QStringView trayPaused = u"Plimvale, paused";
inline constexpr QStringView trayAttention = u"Plimvale, needs attention";
inline constexpr QStringView trayUpdateReady = u"Plimvale, update ready";
inline constexpr QStringView trayPlain = u"Plimvale";

} // namespace shell::texts

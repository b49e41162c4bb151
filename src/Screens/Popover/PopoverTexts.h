/*
 * Holds the wording as UTF-16 views fixed at compile time, which callers turn into a QString with
 * toString() where they need one. Being inline constants, they can be included from several source
 * files without clashing.
 */
#pragma once

#include <QStringView>

// Every text a user can see in the naming capsule and the tray popover.
namespace screens::texts {

// Naming capsule.
inline constexpr QStringView capsuleNaming = u"Naming screenshot";
inline constexpr QStringView capsuleUndo = u"Undo";
// Filled in by a single arg() call with the new name first and the old one second. A reworded
// label must keep both markers, in either order.
inline constexpr QStringView capsuleRenamedLabel = u"Renamed to %1, was %2";

// Popover.
inline constexpr QStringView searchPrompt = u"Search names and text on screen";
inline constexpr QStringView noMatchTitle = u"No screenshots match";
inline constexpr QStringView noMatchMessage = u"Try a word that was on the screen.";
inline constexpr QStringView justRenamed = u"Just renamed";
inline constexpr QStringView noScreenshotsTitle = u"No screenshots yet";
inline constexpr QStringView noScreenshotsMessage = u"Press Print Screen to take your first screenshot.";
inline constexpr QStringView pickFolderTitle = u"Pick your screenshot folder";
inline constexpr QStringView pickFolderMessage =
    u"Plimvale renames new screenshots in the folders you choose.";
// The escape is the one-character ellipsis, written so that it does not depend on the encoding the
// source is read in.
inline constexpr QStringView chooseFolder = u"Choose Folder\u2026";
inline constexpr QStringView renaming = u"Renaming";
inline constexpr QStringView paused = u"Paused";
inline constexpr QStringView automaticRenaming = u"Automatic renaming";
inline constexpr QStringView openLibrary = u"Open Library";
inline constexpr QStringView settings = u"Settings";

// Inline rename.
inline constexpr QStringView renamePlaceholder = u"Name";
inline constexpr QStringView renameLabel = u"New name";

} // namespace screens::texts

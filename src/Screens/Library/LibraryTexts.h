/*
 * Keeps the wording of the library window as compile-time views of string literals, which need no
 * set-up at run time and, being inline, can be included from several sources. Where a widget wants
 * a QString, the caller makes one with toString(). Some entries are pieces that begin with a
 * space, so that they can be joined to the text before them.
 */
#pragma once

#include <QStringView>

// Every text of the library window's screens that a user can see, in one place.
namespace screens::texts {

// Root view and toolbar.
inline constexpr QStringView searchPrompt = u"Names and text on screen";
inline constexpr QStringView searchTitle = u"Search";
// Names the toolbar as a whole and is the tooltip of both size buttons; the next two are their
// accessible names.
inline constexpr QStringView thumbnailSize = u"Thumbnail size";
inline constexpr QStringView smallThumbnails = u"Small thumbnails";
inline constexpr QStringView largeThumbnails = u"Large thumbnails";
inline constexpr QStringView inspector = u"Inspector";
// The tooltip of the inspector button names what a click will do, so this one shows while the
// inspector is open.
inline constexpr QStringView hideInspector = u"Hide inspector";
inline constexpr QStringView showInspector = u"Show inspector";
inline constexpr QStringView batchSubtitle = u"Name older screenshots, with a preview";
inline constexpr QStringView appName = u"Plimvale";
inline constexpr QStringView oneScreenshot = u"1 screenshot";
// The leading space lets a number stand right before it: 12 gives "12 screenshots". One needs the
// whole text above, as the noun differs.
inline constexpr QStringView manyScreenshots = u" screenshots";
// For a search without results; the empty texts below are for when there is nothing to show in the
// first place.
inline constexpr QStringView noMatchTitle = u"No screenshots match";
inline constexpr QStringView noMatchMessage = u"Try a word that was on the screen.";
inline constexpr QStringView emptyTitle = u"No screenshots yet";
inline constexpr QStringView emptyMessage = u"Press Print Screen to take your first screenshot.";
inline constexpr QStringView settingsPlaceholder = u"Settings";

// Cards and day headers.
inline constexpr QStringView basicName = u" \u00b7 basic name";
inline constexpr QStringView menuOpen = u"Open";
inline constexpr QStringView menuQuickLook = u"Quick Look";
inline constexpr QStringView menuShowInFolder = u"Show in Folder";
inline constexpr QStringView menuCopyImage = u"Copy Image";
inline constexpr QStringView menuCopyText = u"Copy Text on Screen";
inline constexpr QStringView menuRenameAgain = u"Rename Again";
inline constexpr QStringView menuUndoRename = u"Undo Rename";
inline constexpr QStringView menuMoveToTrash = u"Move to Trash";
inline constexpr QStringView dayToday = u"Today";
inline constexpr QStringView dayYesterday = u"Yesterday";
// A Qt date pattern: full day name, day without a leading zero, full month name, as in "Friday, 7
// March". The short one below gives "Fri 7 Mar".
inline constexpr QStringView dayDatePattern = u"dddd, d MMMM";
// The same date where the full one does not fit beside the title and count.
inline constexpr QStringView dayDateShortPattern = u"ddd d MMM";
inline constexpr QStringView categoryBadgeOther = u"other";

// Inspector.
inline constexpr QStringView noSelectionTitle = u"No selection";
inline constexpr QStringView noSelectionMessage = u"Select a screenshot to see its details.";
inline constexpr QStringView headerName = u"Name";
inline constexpr QStringView headerOriginalName = u"Original name";
inline constexpr QStringView headerText = u"Text on screen";
inline constexpr QStringView headerTags = u"Tags";
inline constexpr QStringView namePlaceholder = u"Name";
inline constexpr QStringView nameAccessible = u"Screenshot name";
inline constexpr QStringView factRenamed = u"Renamed";
inline constexpr QStringView factCategory = u"Category";
inline constexpr QStringView factApp = u"App";
inline constexpr QStringView factFolder = u"Folder";
inline constexpr QStringView factSize = u"Size";
// The multiplication sign with a space on each side, as in "1920 × 1080".
inline constexpr QStringView sizeSeparator = u" \u00d7 ";
inline constexpr QStringView sensitiveNote = u"Sensitive values were kept out of the name.";
inline constexpr QStringView renameAgain = u"Rename Again";
inline constexpr QStringView undo = u"Undo";
inline constexpr QStringView showInFolder = u"Show in Folder";
// This and the next three begin with a space and a middle dot, to follow other text on the same
// line.
inline constexpr QStringView suffixImageAndText = u" \u00b7 image + text";
inline constexpr QStringView suffixText = u" \u00b7 text";
inline constexpr QStringView suffixBasic = u" \u00b7 basic";
inline constexpr QStringView suffixManual = u" \u00b7 by you";

// Sidebar.
inline constexpr QStringView groupLibrary = u"Library";
inline constexpr QStringView groupTools = u"Tools";
// This header and the next one appear only when their group has at least one row.
inline constexpr QStringView groupCategories = u"Categories";
inline constexpr QStringView groupFolders = u"Folders";
inline constexpr QStringView settings = u"Settings";

} // namespace screens::texts

/*
 * Holds the wording of the batch pages as compile-time UTF-16 views, which the view turns into a
 * QString with toString() where a widget needs one. A text with %1 is a template and has to go
 * through arg() before it is shown. Counted texts come in pairs, since the singular wording has
 * its number written in.
 */
#pragma once

#include <QStringView>

// Every text of batch rename that a user can see, in one place.
namespace screens::batchtexts {

inline constexpr QStringView dropTitle = u"Name a pile of older screenshots";
inline constexpr QStringView dropIntro =
    u"Drop a folder here. Plimvale suggests a name for every screenshot and changes nothing until you press "
    u"Rename. Undo All puts everything back.";
inline constexpr QStringView dropHere = u"Drop a folder or screenshots";
inline constexpr QStringView dropTargeted = u"Drop to preview names";
inline constexpr QStringView chooseFolder = u"Choose Folder\u2026";
inline constexpr QStringView includeAll = u"Include every image, not only screenshots";
inline constexpr QStringView renamedOne = u"Renamed 1 screenshot";
// Used for any count but 1, zero included, so a count that starts at nothing reads "Renamed 0
// screenshots".
inline constexpr QStringView renamedMany = u"Renamed %1 screenshots";
// Takes the number of failures; the label with it is hidden while that number is 0.
inline constexpr QStringView failedLine = u"%1 couldn\u2019t be renamed and kept their names.";
inline constexpr QStringView undoAll = u"Undo All";
inline constexpr QStringView anotherFolder = u"Rename Another Folder";
inline constexpr QStringView showInLibrary = u"Show in Library";
inline constexpr QStringView restoredOne = u"Restored 1 original name";
inline constexpr QStringView restoredMany = u"Restored %1 original names";
inline constexpr QStringView back = u"Back to Batch Rename";
inline constexpr QStringView droppedFiles = u"Dropped files";
inline constexpr QStringView select = u"Select";
inline constexpr QStringView selectAll = u"Select All";
inline constexpr QStringView selectNone = u"Select None";
inline constexpr QStringView startOver = u"Start Over";
inline constexpr QStringView reassurance = u"Old names are kept, so you can undo everything.";
inline constexpr QStringView rename = u"Rename";
// Takes the pending count, so 7 gives "Rename 7"; with nothing pending the button goes back to the
// plain text.
inline constexpr QStringView renameCount = u"Rename %1";
inline constexpr QStringView include = u"Include";
inline constexpr QStringView newName = u"New name";
inline constexpr QStringView newNameFor = u"New name for %1";
inline constexpr QStringView naming = u"Naming\u2026";
inline constexpr QStringView renamedMark = u"Renamed";
inline constexpr QStringView alreadyNamed = u"Already named";

} // namespace screens::batchtexts

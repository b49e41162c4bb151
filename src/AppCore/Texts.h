#pragma once

#include <QStringView>

// Every text of this module that a user can see, in one place.
namespace appcore::texts {

// Shortcut picker.
inline constexpr QStringView hotkeyAltShiftSpace = u"Alt+Shift+Space";
inline constexpr QStringView hotkeyCtrlAltSpace = u"Ctrl+Alt+Space";
inline constexpr QStringView hotkeyAltSuperS = u"Alt+Super+S";
inline constexpr QStringView hotkeyOff = u"Off";

// Appearance picker.
inline constexpr QStringView appearanceSystem = u"Match System";
inline constexpr QStringView appearanceLight = u"Light";
inline constexpr QStringView appearanceDark = u"Dark";

// Library sections.
inline constexpr QStringView sectionAll = u"All Screenshots";
inline constexpr QStringView sectionToday = u"Today";
inline constexpr QStringView sectionFlagged = u"Flagged";
inline constexpr QStringView sectionCleanup = u"Cleanup";
inline constexpr QStringView sectionFolder = u"Folder";
inline constexpr QStringView sectionBatch = u"Batch Rename";
inline constexpr QStringView sectionSettings = u"Settings";

// Category titles by raw value.
inline constexpr QStringView categoryReceipt = u"Receipts";
inline constexpr QStringView categoryCode = u"Code";
inline constexpr QStringView categoryChat = u"Chats";
inline constexpr QStringView categoryChart = u"Charts";
inline constexpr QStringView categoryError = u"Errors";
inline constexpr QStringView categoryDesign = u"Designs";
inline constexpr QStringView categoryDocument = u"Documents";

// Day headers.
inline constexpr QStringView dayToday = u"Today";
inline constexpr QStringView dayYesterday = u"Yesterday";
inline constexpr QStringView dayPattern = u"dddd, d MMMM"; // "EEEE, d MMMM" in TR35

// The autostart entry.
inline constexpr QStringView loginItemName = u"Plimvale";
inline constexpr QStringView loginItemComment = u"Gives every new screenshot a descriptive file name";

// Start-up, folders and filing.
inline constexpr QStringView libraryOpenFailed = u"Couldn't open the Plimvale library: ";
// %1 the library file; then one of the two backup sentences.
inline constexpr QStringView libraryDamaged = u"The Plimvale library at %1 is damaged. Plimvale stopped "
                                              u"renaming screenshots and writes nothing more to it.";
inline constexpr QStringView libraryBackupBeside = u" A backup lies beside it: %1";
inline constexpr QStringView libraryNoBackup = u" No backup lies beside it.";
inline constexpr QStringView folderAccessFailed = u"Couldn't keep access to that folder: ";
inline constexpr QStringView destinationAccessFailed = u"Couldn\u2019t keep access to that folder: ";
// The title of every folder chooser; what it is for is said inside it.
inline constexpr QStringView folderChooserTitle = u"Choose a Folder";
inline constexpr QStringView watchFolderPrompt = u"Watch Folder";
inline constexpr QStringView watchFolderMessage =
    u"Plimvale renames new screenshots in this folder. It doesn't touch any other files.";
inline constexpr QStringView fileHerePrompt = u"File Here";
inline constexpr QStringView fileHereMessage =
    u"Renamed screenshots move here, into a folder for each month.";

// Batch rename.
inline constexpr QStringView batchChooserPrompt = u"Preview Names";
inline constexpr QStringView batchChooserMessage =
    u"Plimvale names the screenshots in this folder and shows you every name before changing anything.";
inline constexpr QStringView batchUnreadableFile = u"Couldn\u2019t read this file";
inline constexpr QStringView batchRenameFailed = u"Couldn\u2019t rename this file";

} // namespace appcore::texts

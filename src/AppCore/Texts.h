#pragma once

#include <QString>

// Every text of this module that a user can see, in one place.
namespace appcore::texts {

// Shortcut picker.
inline QString hotkeyAltShiftSpace() { return QStringLiteral("Alt+Shift+Space"); }
inline QString hotkeyCtrlAltSpace() { return QStringLiteral("Ctrl+Alt+Space"); }
inline QString hotkeyAltSuperS() { return QStringLiteral("Alt+Super+S"); }
inline QString hotkeyOff() { return QStringLiteral("Off"); }

// Appearance picker.
inline QString appearanceSystem() { return QStringLiteral("Match System"); }
inline QString appearanceLight() { return QStringLiteral("Light"); }
inline QString appearanceDark() { return QStringLiteral("Dark"); }

// Library sections.
inline QString sectionAll() { return QStringLiteral("All Screenshots"); }
inline QString sectionToday() { return QStringLiteral("Today"); }
inline QString sectionFlagged() { return QStringLiteral("Flagged"); }
inline QString sectionCleanup() { return QStringLiteral("Cleanup"); }
inline QString sectionFolder() { return QStringLiteral("Folder"); }
inline QString sectionBatch() { return QStringLiteral("Batch Rename"); }
inline QString sectionSettings() { return QStringLiteral("Settings"); }

// Category titles by raw value.
inline QString categoryReceipt() { return QStringLiteral("Receipts"); }
inline QString categoryCode() { return QStringLiteral("Code"); }
inline QString categoryChat() { return QStringLiteral("Chats"); }
inline QString categoryChart() { return QStringLiteral("Charts"); }
inline QString categoryError() { return QStringLiteral("Errors"); }
inline QString categoryDesign() { return QStringLiteral("Designs"); }
inline QString categoryDocument() { return QStringLiteral("Documents"); }

// Day headers.
inline QString dayToday() { return QStringLiteral("Today"); }
inline QString dayYesterday() { return QStringLiteral("Yesterday"); }
inline QString dayPattern() { return QStringLiteral("dddd, d MMMM"); } // "EEEE, d MMMM" in TR35

// The autostart entry.
inline QString loginItemName() { return QStringLiteral("Plimvale"); }
inline QString loginItemComment() { return QStringLiteral("Gives every new screenshot a descriptive file name"); }

} // namespace appcore::texts

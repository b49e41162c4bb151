#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The user-defaults store: QSettings over a JSON file, so that booleans,
// integers and dates read back with the type they were written with
// (the INI format would turn them all into text).
namespace platform {

// The JSON settings format, registered with QSettings on first use.
QSettings::Format jsonSettingsFormat();

// Larger settings files are not read.
inline constexpr qint64 maxUserDefaultsBytes = 1024 * 1024;

// Opens the store at `file` without writing anything. A file that is not a
// JSON object, is larger than maxUserDefaultsBytes or is not a regular file
// at all (a FIFO, a device, a folder) is moved aside (never overwritten) to a
// free name beside it, and the store starts empty.
std::unique_ptr<QSettings> openUserDefaults(const QString &file);

} // namespace platform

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

// Opens the store at `file` without writing anything. A file that is not a
// JSON object is moved aside (never overwritten) to a free name beside it,
// and the store starts empty.
std::unique_ptr<QSettings> openUserDefaults(const QString &file);

} // namespace platform

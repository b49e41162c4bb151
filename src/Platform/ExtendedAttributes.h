#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Extended attributes in the user namespace. Callers name attributes as the
// program knows them ("app.plimrook.original-name"); "user." is added here.
// Symbolic links are followed. Callable from any thread.
namespace platform::xattr {

// The attribute's name as the kernel knows it: "user." + name.
QByteArray systemName(const QString &name);

// The value, or none when the attribute is absent, empty or unreadable.
std::optional<QByteArray> read(const QString &path, const QString &name);
// At most maxBytes of the value (fewer when the value is shorter); none when
// nothing could be read.
std::optional<QByteArray> readAtMost(const QString &path, const QString &name, int maxBytes);
// Sets the value (creating or replacing it); 0 or the system's error number.
int write(const QString &path, const QString &name, const QByteArray &value);
// As write(), on an open file.
int write(int descriptor, const QString &name, const QByteArray &value);
// Removes the attribute; 0 or the system's error number.
int remove(const QString &path, const QString &name);
// As remove(), on an open file.
int remove(int descriptor, const QString &name);

// Whether the file system holding path accepts user attributes (probed by
// writing and removing one on path itself, which must be a writable file).
bool supported(const QString &path);

} // namespace platform::xattr

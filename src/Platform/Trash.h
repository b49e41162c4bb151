#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// A file that could not be moved to the Trash. what() is the text the user sees.
class TrashError : public std::runtime_error {
public:
    TrashError(const QString &path, const QString &reason);

    QString path() const { return m_path; }
    QString description() const { return QString::fromUtf8(what()); }

private:
    QString m_path;
};

// Moves the file at path to the freedesktop Trash: the home Trash under
// XDG_DATA_HOME, or the Trash of the file's own volume. Returns the file's
// path in the Trash, whose "info" folder then holds its ".trashinfo".
// Throws TrashError; the file is then where it was. Callable from any thread.
QString moveToTrash(const QString &path);

} // namespace platform

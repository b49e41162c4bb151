#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

// Lasting access to a folder the user chose. Linux grants access by file
// permissions alone, so a bookmark is just the folder's absolute path as UTF-8
// bytes, and holding access needs no call.
namespace platform::bookmarks {

// The bookmark of a local folder. Throws FileSystemError when the URL is not
// a local absolute path or nothing readable is there.
QByteArray create(const QUrl &folder);

// The folder a bookmark names (cleaned, no trailing slash), when it is an existing,
// readable directory; none otherwise (also for bytes that are not an absolute path).
std::optional<QUrl> resolve(const QByteArray &bookmark);

} // namespace platform::bookmarks

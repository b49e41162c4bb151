#pragma once

#include <QDateTime>
#include <QUrl>

#include <optional>

namespace watcher {

// A file's creation date and whether it is new enough to name.
class FreshAttributes {
public:
    FreshAttributes() = delete;

    // The birth time where the file system records one, else the modification time.
    static std::optional<QDateTime> creationDate(const QUrl &file);
    // Fresh when there is a creation date at most maxAge seconds before now
    // (a date in the future counts as fresh).
    static bool isFresh(const QUrl &file, const QDateTime &now, double maxAge);
};

} // namespace watcher

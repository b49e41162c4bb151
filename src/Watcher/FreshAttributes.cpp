/*
 * Reads a file's status anew at each call, takes a date from it, and measures the age against that
 * date.
 */
#include "Watcher/FreshAttributes.h"

#include "Platform/Files.h"

namespace watcher {

std::optional<QDateTime> FreshAttributes::creationDate(const QUrl &file)
{
    const std::optional<platform::files::FileStatus> status = platform::files::status(file.path());
    if (!status)
        return std::nullopt;
    if (status->birthTime)
        return status->birthTime;
    return status->modificationTime;
}

bool FreshAttributes::isFresh(const QUrl &file, const QDateTime &now, double maxAge)
{
    const std::optional<QDateTime> created = creationDate(file);
    if (!created)
        return false;
    // A date 500 ms ahead gives -0.5, which passes for a maxAge of 0.
    const double age = static_cast<double>(created->msecsTo(now)) / 1000.0;
    return maxAge >= age;
}

} // namespace watcher

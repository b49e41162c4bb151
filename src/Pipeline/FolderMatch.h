#pragma once

#include "Store/Records.h"

#include <QList>
#include <QUrl>

#include <optional>

namespace pipeline {

// The watched folder that directly holds the file, its parent folder and the
// folders' paths compared after resolving symbolic links; none when no folder
// does. A file handed back by recovery is handled with it, so it keeps its
// folder's choices and filing destination.
std::optional<store::WatchedFolder> watchedFolderFor(const QUrl &file,
                                                     const QList<store::WatchedFolder> &folders);

} // namespace pipeline

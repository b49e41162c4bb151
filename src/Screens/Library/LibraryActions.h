#pragma once

#include "AppCore/LibrarySection.h"
#include "Screens/Shared/ScreenshotActions.h"
#include "Store/Records.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <optional>

namespace appcore {
class BatchRenameModel;
class LibraryModel;
} // namespace appcore

namespace screens {

// What the library window's screens need of the application state: its models
// and folders to read, the actions on screenshots, and the window's own
// operations. Every action returns at once; its effect comes back through the
// models. Main thread only.
class LibraryActions : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The current library model; it may be replaced (see libraryChanged).
    virtual appcore::LibraryModel *library() const = 0;
    virtual appcore::BatchRenameModel *batch() const = 0;
    virtual QList<store::WatchedFolder> folders() const = 0;
    virtual QSet<qint64> unavailableFolderIDs() const = 0;
    virtual int cleanupReminderCount() const = 0;
    virtual ScreenshotActions &screenshotActions() = 0;

    virtual void trashCleanupSelection() = 0;
    virtual void revealLibrary(const std::optional<appcore::LibrarySection> &section) = 0;

Q_SIGNALS:
    void libraryChanged();
    void foldersChanged();
    void cleanupReminderCountChanged();
};

} // namespace screens

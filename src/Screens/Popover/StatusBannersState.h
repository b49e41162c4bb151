#pragma once

#include "AppCore/ModelBanner.h"
#include "Store/Records.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace screens {

// What the status banners read and do: the application's condition and one
// operation per banner button. Main thread only. `changed` fires after any
// value read here changed.
class StatusBannersState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual appcore::ModelBanner modelBanner() const = 0;
    virtual std::optional<QString> pendingUpdateVersion() const = 0;
    virtual bool isPaused() const = 0;
    virtual int cleanupReminderCount() const = 0;
    virtual QList<store::WatchedFolder> folders() const = 0;
    virtual QSet<qint64> unavailableFolderIDs() const = 0;
    virtual std::optional<QString> lastError() const = 0;

    // Shows where the local model is set up.
    virtual void openModelSettings() = 0;
    // Starts the update check; nothing without an update checker.
    virtual void installUpdate() = 0;
    virtual void setIsPaused(bool paused) = 0;
    virtual void reviewCleanup() = 0;
    virtual void dismissCleanupReminder() = 0;
    // The general folder chooser.
    virtual void addFolder() = 0;
    virtual void clearLastError() = 0;

Q_SIGNALS:
    void changed();
};

} // namespace screens

/*
 * Implements the banner interface over plain public fields, so a test can set what is read and
 * inspect what was called. The interface is a template parameter, which lets the popover's fake
 * reuse these overrides for its wider interface. Operations that alter a field do so before they
 * signal, so listeners read the new value. Writing a field directly signals nothing.
 */
#pragma once

#include "Screens/Popover/StatusBannersState.h"

#include <QStringList>

namespace testsupport {

// Banner state set by the test; every operation is recorded by name, and the
// ones with a visible effect change the state as the application's would.
template <class Interface = screens::StatusBannersState> class FakeBannersOver : public Interface {
public:
    appcore::ModelBanner modelBanner() const override { return banner; }
    std::optional<QString> pendingUpdateVersion() const override { return updateVersion; }
    bool isPaused() const override { return paused; }
    int cleanupReminderCount() const override { return reminderCount; }
    QList<store::WatchedFolder> folders() const override { return folderList; }
    QSet<qint64> unavailableFolderIDs() const override { return unavailable; }
    std::optional<QString> lastError() const override { return error; }

    void openModelSettings() override { calls << QStringLiteral("openModelSettings"); }
    void installUpdate() override { calls << QStringLiteral("installUpdate"); }
    void setIsPaused(bool value) override
    {
        calls << (value ? QStringLiteral("pause") : QStringLiteral("resume"));
        paused = value;
        // The explicit this is required because the signal belongs to a base class that depends on
        // the template parameter.
        this->changed();
        // A hook for interfaces with a separate paused signal: the popover's fake overrides it to
        // emit pausedChanged.
        onPausedChanged();
    }
    void reviewCleanup() override
    {
        calls << QStringLiteral("reviewCleanup");
        reminderCount = 0;
        this->changed();
    }
    void dismissCleanupReminder() override
    {
        calls << QStringLiteral("dismissCleanupReminder");
        reminderCount = 0;
        this->changed();
    }
    // Only recorded: folderList stays as the test set it.
    void addFolder() override { calls << QStringLiteral("addFolder"); }
    void clearLastError() override
    {
        calls << QStringLiteral("clearLastError");
        error.reset();
        this->changed();
    }

    appcore::ModelBanner banner = appcore::ModelBanner::none;
    std::optional<QString> updateVersion;
    bool paused = false;
    int reminderCount = 0;
    QList<store::WatchedFolder> folderList;
    QSet<qint64> unavailable;
    std::optional<QString> error;
    // Holds the operations in call order. The popover's fake hands this same list to its
    // screenshot actions, so both kinds of call can be checked in one sequence.
    QStringList calls;

protected:
    virtual void onPausedChanged() {}
};

using FakeBannersState = FakeBannersOver<>;

inline store::WatchedFolder watchedFolder(qint64 id, const QString &path)
{
    store::WatchedFolder folder;
    folder.id = id;
    folder.path = path;
    return folder;
}

} // namespace testsupport

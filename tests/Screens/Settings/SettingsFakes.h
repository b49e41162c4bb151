/*
 * Backs the settings pages with plain fields that a test sets and reads directly, while stored
 * settings go through a real PlimSettings over a file in a temporary folder. The recording actions
 * answer the pages from those fields and append what the pages ask for to a list of short texts,
 * so order and arguments can be compared at once. Folder requests change no folder: a test edits
 * the list and emits the signal itself to play the reload.
 */
#pragma once

// Recording stand-ins for what the settings pages act through, over real
// settings in a temporary folder.

#include "AppCore/PlimSettings.h"
#include "AppCore/UpdateChecking.h"
#include "Screens/Settings/SettingsActions.h"

#include <QDir>
#include <QPromise>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace searchsettingstest {

// `written` takes in a value even when it equals the current one, so a test can tell a needless
// write from none.
class RecordingUpdates : public appcore::UpdateChecking {
public:
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool value) override
    {
        automatic = value;
        written.append(value);
    }
    bool canCheckForUpdates() const override { return canCheck; }
    void checkForUpdates() override { ++checks; }

    bool automatic = true;
    bool canCheck = true;
    QList<bool> written;
    int checks = 0;
};

// Settings over a file in a temporary folder, with the login item under it.
class TemporarySettings {
public:
    // Opened in the body, not in an initializer: `settings` is declared before m_dir, so the
    // temporary folder exists only once the members are built.
    TemporarySettings() { settings = open(); }
    // Gives a further settings object over the same file, which lets a test read back what was
    // stored.
    std::unique_ptr<appcore::PlimSettings> open() const
    {
        return std::make_unique<appcore::PlimSettings>(settingsFile(), configHome());
    }
    // Only a path: nothing here creates the folder, so a test that puts a file into it makes the
    // folder first.
    QString configHome() const { return m_dir.filePath(QStringLiteral("config")); }
    QString settingsFile() const { return configHome() + QStringLiteral("/Plimvale.json"); }

    std::unique_ptr<appcore::PlimSettings> settings;

private:
    QTemporaryDir m_dir;
};

class RecordingSettingsActions : public screens::SettingsActions {
public:
    explicit RecordingSettingsActions(appcore::PlimSettings &settings) : m_settings(settings) {}

    appcore::PlimSettings &settings() const override { return m_settings; }
    QString settingsPage() const override { return page; }
    // Records the call even for the page already chosen, but signals only a real change.
    void setSettingsPage(const QString &value) override
    {
        calls.append(QStringLiteral("page ") + value);
        if (value == page)
            return;
        page = value;
        Q_EMIT settingsPageChanged();
    }
    appcore::UpdateChecking *updates() const override { return updateChecker.get(); }
    bool updateFeedSet() const override { return feedSet; }
    bool hotkeyRegistered() const override { return taken; }
    QString localModelLine() const override { return modelLine; }
    // The future is finished from the start and takes its counts at the call, so restoreCounts
    // must be set before the button is clicked.
    QFuture<std::optional<std::pair<qint64, qint64>>> restoreAllOriginalNames() override
    {
        calls.append(QStringLiteral("restore"));
        return QtFuture::makeReadyFuture(restoreCounts);
    }
    QList<store::WatchedFolder> folders() const override { return folderList; }
    QSet<qint64> unavailableFolderIDs() const override { return unavailable; }
    // No name comes back in three cases: a folder without an id, an id missing from the map, and
    // an id mapped to nullopt.
    std::optional<QString> destinationName(const store::WatchedFolder &folder) const override
    {
        return folder.id ? destinations.value(*folder.id) : std::nullopt;
    }
    void addFolder() override { calls.append(QStringLiteral("add")); }
    void removeFolder(const store::WatchedFolder &f) override { record(QStringLiteral("remove"), f); }
    void setAllImages(const store::WatchedFolder &f, bool value) override
    {
        record(QStringLiteral("allImages ") + (value ? QStringLiteral("on") : QStringLiteral("off")), f);
    }
    void chooseDestination(const store::WatchedFolder &f) override { record(QStringLiteral("choose"), f); }
    void stopFiling(const store::WatchedFolder &f) override { record(QStringLiteral("stopFiling"), f); }
    QDateTime now() const override { return clock; }

    void setHotkeyRegistered(bool value)
    {
        taken = value;
        Q_EMIT hotkeyRegisteredChanged();
    }

    QString page = QStringLiteral("general");
    std::shared_ptr<RecordingUpdates> updateChecker;
    bool feedSet = true;
    // True means the shell holds the shortcut, which keeps the page's warning hidden.
    bool taken = true;
    QString modelLine;
    std::optional<std::pair<qint64, qint64>> restoreCounts = std::pair<qint64, qint64>(0, 0);
    QList<store::WatchedFolder> folderList;
    QSet<qint64> unavailable;
    QHash<qint64, std::optional<QString>> destinations;
    // Read once at construction, so now() stands still during a test unless the test sets it.
    QDateTime clock = QDateTime::currentDateTime();
    QStringList calls;

private:
    // Folder 4 with "remove" becomes "remove 4"; a folder without an id is written as -1.
    void record(const QString &what, const store::WatchedFolder &f)
    {
        calls.append(what + QLatin1Char(' ') + QString::number(f.id.value_or(-1)));
    }

    // Held by reference: the settings must outlive these actions.
    appcore::PlimSettings &m_settings;
};

} // namespace searchsettingstest

#pragma once

#include "Store/Records.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace appcore {
class PlimSettings;
class UpdateChecking;
} // namespace appcore

namespace screens {

// What the settings pages read and ask of the rest of the program, beyond the
// settings model itself. Main thread only. The signals tell the pages to draw
// again from the stored values.
class SettingsActions : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The application's settings; they outlive the actions.
    virtual appcore::PlimSettings &settings() const = 0;

    // The library window's chosen page, as raw text; kept in memory only.
    virtual QString settingsPage() const = 0;
    // A different text notifies settingsPageChanged; the same text nothing.
    virtual void setSettingsPage(const QString &page) = 0;

    // The update checker; none while the shell has not handed one over.
    virtual appcore::UpdateChecking *updates() const = 0;
    // Whether an update address is set, without which no check can start.
    virtual bool updateFeedSet() const = 0;
    // Whether the chosen search shortcut could be registered with the desktop.
    virtual bool hotkeyRegistered() const = 0;

    // Puts every renamed screenshot back to its first name: the restored and
    // failed counts, or none when there is no library to restore from.
    virtual QFuture<std::optional<std::pair<qint64, qint64>>> restoreAllOriginalNames() = 0;

    // --- Watched folders ---
    virtual QList<store::WatchedFolder> folders() const = 0;
    virtual QSet<qint64> unavailableFolderIDs() const = 0;
    virtual std::optional<QString> destinationName(const store::WatchedFolder &folder) const = 0;
    virtual void addFolder() = 0;
    virtual void removeFolder(const store::WatchedFolder &folder) = 0;
    virtual void setAllImages(const store::WatchedFolder &folder, bool value) = 0;
    virtual void chooseDestination(const store::WatchedFolder &folder) = 0;
    virtual void stopFiling(const store::WatchedFolder &folder) = 0;

    // The local model in one line (model, server, whether it answers); empty
    // where there is none to tell of. Never waits for the model.
    virtual QString localModelLine() const { return {}; }

    // The moment the filing preview dates its month folder with.
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }

Q_SIGNALS:
    void settingsPageChanged();
    void foldersChanged();
    void hotkeyRegisteredChanged();
    void localModelChanged();
};

} // namespace screens

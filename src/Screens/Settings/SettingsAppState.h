#pragma once

#include "Screens/Settings/SettingsActions.h"
#include "Screens/Settings/SettingsPage.h"

#include <QPointer>
#include <QWidget>

namespace appcore {
class AppState;
}

namespace screens {

class SettingsWindow;
class ShellStatus;

// The settings pages' actions over the application state (which must outlive
// them) and, when given, the shell's status.
class SettingsAppState : public SettingsActions {
    Q_OBJECT

public:
    explicit SettingsAppState(appcore::AppState &state, ShellStatus *shell = nullptr,
                              QObject *parent = nullptr);

    appcore::PlimSettings &settings() const override;
    QString settingsPage() const override;
    void setSettingsPage(const QString &page) override;
    appcore::UpdateChecking *updates() const override;
    bool updateFeedSet() const override;
    bool hotkeyRegistered() const override;
    QFuture<std::optional<std::pair<qint64, qint64>>> restoreAllOriginalNames() override;
    QList<store::WatchedFolder> folders() const override;
    QSet<qint64> unavailableFolderIDs() const override;
    std::optional<QString> destinationName(const store::WatchedFolder &folder) const override;
    void addFolder() override;
    void removeFolder(const store::WatchedFolder &folder) override;
    void setAllImages(const store::WatchedFolder &folder, bool value) override;
    void chooseDestination(const store::WatchedFolder &folder) override;
    void stopFiling(const store::WatchedFolder &folder) override;
    QString localModelLine() const override;

private:
    void followLibrary();

    appcore::AppState &m_state;
    QPointer<ShellStatus> m_shell;
    QMetaObject::Connection m_pageConnection;
};

// The settings screen over the application state, with the shell's status
// when given, for the library window's detail column.
QWidget *makeSettingsView(appcore::AppState &state, ShellStatus *shell, QWidget *parent);

// The settings on `page` in a window of their own over `owner` (made on
// first use and kept with it), raised and focused; for a window that shows
// no settings of its own, such as the welcome guide.
SettingsWindow *showSettingsWindow(appcore::AppState &state, ShellStatus *shell, QWidget *owner,
                                   SettingsPage page);

} // namespace screens

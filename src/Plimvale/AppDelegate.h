#pragma once

#include "AppCore/SettingChoices.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "Platform/HotKey.h"
#include "Plimvale/CapsuleController.h"
#include "Plimvale/MainWindowController.h"
#include "Plimvale/MenuCommands.h"
#include "Plimvale/PanelSightings.h"
#include "Plimvale/SearchPanelController.h"
#include "Plimvale/ShellViews.h"
#include "Plimvale/StatusItemController.h"
#include "Plimvale/UpdateController.h"
#include "Plimvale/Warmups.h"

#include <QAction>
#include <QMenu>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QMenuBar;

namespace appcore {
class AppState;
}

namespace shell {

// Linux has no per-application dock icon: the policy is recorded (and
// read by tests and the settings page), and windows simply show.
enum class ActivationPolicy { regular, accessory };

// The app's answer to reduce motion: its own override, else the desktop's
// setting (or the environment's stand-in for it).
bool appReducesMotion();

// What the shell takes from its surroundings; the defaults are the desktop's.
struct ShellEnvironment {
    ShellViews views = ShellViews::placeholders();
    // The X display for the hot key; empty for $DISPLAY.
    QByteArray hotKeyDisplay;
    // Where window frames are saved; empty keeps none.
    QString framesFile;
    std::function<QList<ScreenArea>()> screens;
    std::function<QPoint()> pointer;
    // Starts one warm-up of naming off the main thread.
    std::function<void()> warmUp;
    std::unique_ptr<ShellTimer> capsuleTimer;
    UpdateController::Options updates;
    // Asks the user for a folder (the folder chooser of the state and the batch
    // model), over `parent` (the active window when null).
    std::function<std::optional<QUrl>(QWidget *parent, const QString &prompt, const QString &message,
                                      bool canCreateFolders, const std::optional<QUrl> &startIn)>
        chooseFolder;
    // Whether the tray icon's pulse and the popover's fade are left out.
    std::function<bool()> reduceMotion = appReducesMotion;
    // Whether a tray host is there; by default what Qt finds.
    std::function<bool()> trayAvailable;
    // Told where the capsule and the popover show, for the pipeline; none
    // tells nobody.
    std::shared_ptr<pipeline::OwnPanels> ownPanels;

    // The screens, pointer and file dialog of the running desktop.
    static ShellEnvironment desktop();
};

// The shell: creates the windows, panels, tray icon, menus, hot key, update
// checks and warm-ups in a fixed order, wires them to the application state
// and applies the shell settings. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate(appcore::AppState &state, ShellEnvironment environment, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Creates everything and starts the application state; returns at once.
    void launch();
    // The user started Plimvale again (or reopened it): the library window.
    void reopen();

    void applySettings();
    void updateActivationPolicy();
    // `keyPressTime`: the X time of the hot-key press, 0 when none.
    void toggleSearchPanel(std::uint32_t keyPressTime = 0);

    // Menu commands.
    void openSettings();
    void openLibrary();
    void openSearch();
    void checkForUpdates();
    void openWelcome();
    void undoAction();
    // Recomputes the titles and enablement of the menu items.
    void validateMenus();

    // Builds the menu bar of the library window.
    void buildMainMenu(QMenuBar &bar);
    QMenu *trayMenu() const { return m_trayMenu.get(); }
    QAction *undoMenuItem() const { return m_undo; }
    QAction *updateMenuItem() const { return m_checkUpdates; }
    // Every command's menu item, in the bar's order.
    QList<QAction *> menuActions() const { return m_allActions; }
    QAction *menuItem(Command command) const;

    ActivationPolicy activationPolicy() const { return m_policy; }
    // The appearance override in force; none follows the system.
    std::optional<appcore::AppearanceMode> appearanceOverride() const { return m_appearance; }
    int appearanceChanges() const { return m_appearanceChanges; }
    // What the last hot-key registration answered (the settings page shows "taken").
    std::optional<platform::HotKey::Result> hotKeyStatus() const { return m_hotKeyStatus; }

    StatusItemController *statusItem() const { return m_statusItem.get(); }
    CapsuleController *capsule() const { return m_capsule.get(); }
    SearchPanelController *searchPanel() const { return m_searchPanel.get(); }
    MainWindowController *mainWindow() const { return m_mainWindow.get(); }
    UpdateController *updates() const { return m_updates.get(); }
    platform::HotKey &hotKey() { return m_hotKey; }
    bool started() const { return m_started; }

Q_SIGNALS:
    void hotKeyStatusChanged();
    void appearanceChanged();
    // The start task finished (settings applied, first window shown).
    void launched();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setActivationPolicy(ActivationPolicy policy) { m_policy = policy; }
    bool popoverClosed() const;
    void autoRenamed(const store::Screenshot &screenshot);
    void namingChanged(bool naming);
    // The steps of launch, in their order.
    void buildMenus();
    void createLibraryWindowAndTray();
    void createPanels();
    void startWarmups();
    void createUpdateController();
    void connectState();
    void startState();

    std::function<void()> commandRun(Command command);
    QMenu &barMenu(BarMenu menu) const;
    QWidget *focusedTextField() const;

    appcore::AppState &m_state;
    ShellEnvironment m_env;
    std::unique_ptr<StatusItemController> m_statusItem;
    std::unique_ptr<CapsuleController> m_capsule;
    std::unique_ptr<SearchPanelController> m_searchPanel;
    std::unique_ptr<PanelSightings> m_panelSightings;
    std::unique_ptr<MainWindowController> m_mainWindow;
    std::shared_ptr<UpdateController> m_updates;
    std::unique_ptr<Warmups> m_warmups;
    platform::HotKey m_hotKey;
    std::optional<platform::HotKey::Result> m_hotKeyStatus;
    ActivationPolicy m_policy = ActivationPolicy::accessory;
    std::optional<appcore::AppearanceMode> m_appearance;
    int m_appearanceChanges = 0;
    bool m_started = false;
    bool m_noTrayLogged = false;

    std::unique_ptr<QMenu> m_appMenu;
    std::unique_ptr<QMenu> m_editMenu;
    std::unique_ptr<QMenu> m_windowMenu;
    std::unique_ptr<QMenu> m_trayMenu;
    QAction *m_checkUpdates = nullptr;
    QAction *m_undo = nullptr;
    QList<QAction *> m_allActions;
    QList<QKeySequence> m_commandKeys;
};

} // namespace shell

/*
 * Assembles the desktop shell around the application state: menus, library window, tray item,
 * panels, update controller and global hot key. launch() builds them in a fixed order, hooks them
 * to the state's callbacks and starts the state; once that has finished, the settings are applied
 * and the library window is shown if needed. Menu and tray commands share one set of actions made
 * from the command table, while the hot key goes straight to the search panel. Changes in the
 * state come back through the callbacks, which update the capsule, the tray item and the settings
 * in force.
 */
#include "Plimvale/AppDelegate.h"

#include "AppCore/AppState.h"
#include "AppCore/BatchRenameModel.h"
#include "AppCore/SuggestedFolder.h"
#include "AppCore/Texts.h"
#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/AppIcon.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "Indexer/ThumbnailCache.h"
#include "Platform/Log.h"
#include "Platform/SleepWatcher.h"
#include "Platform/WhenDone.h"
#include "Plimvale/FolderDialog.h"
#include "Plimvale/ShellTexts.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>
#include <map>

namespace shell {

namespace {

// Covers Qt's three text editors, each asked through its own class because they share no base with
// an undo state. Null, other widgets and read-only fields give false, which leaves undo to the
// rename.
bool canUndo(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return !line->isReadOnly() && line->isUndoAvailable();
    if (auto *text = qobject_cast<QTextEdit *>(field))
        return !text->isReadOnly() && text->document()->isUndoAvailable();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        return !plain->isReadOnly() && plain->document()->isUndoAvailable();
    return false;
}

// Sends an edit command (undo, redo, cut, …) to the focused widget when it
// has one by that name. Asking first keeps Qt from warning about every
// command sent to a widget without it (the grid, a button).
void sendToFocus(const char *slot)
{
    // The lookup needs the full signature, "cut()", while the call takes the bare name, "cut".
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0)
        QMetaObject::invokeMethod(focus, slot);
}

design::SchemeChoice schemeChoice(appcore::AppearanceMode mode)
{
    // There is no default label, so a compiler can warn when a mode is added without a case here.
    switch (mode) {
    case appcore::AppearanceMode::light:
        return design::SchemeChoice::light;
    case appcore::AppearanceMode::dark:
        return design::SchemeChoice::dark;
    case appcore::AppearanceMode::system:
        break;
    }
    return design::SchemeChoice::system;
}

} // namespace

bool appReducesMotion()
{
    return design::ResolvedAppearance::of(nullptr).reduceMotion();
}

// The answers are functions, asked at the time of use, so a screen plugged in later is in the next
// list.
ShellEnvironment ShellEnvironment::desktop()
{
    ShellEnvironment env;
    env.screens = [] {
        QList<ScreenArea> areas;
        for (QScreen *screen : QGuiApplication::screens())
            areas.append({screen->geometry(), screen->availableGeometry()});
        return areas;
    };
    env.pointer = [] { return QCursor::pos(); };
    env.chooseFolder = chooseFolderInDialog;
    env.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    return env;
}

// The hot key reads its display from m_env because `environment` has been moved from by then.
// Members are initialised in the order they are declared, so m_env must be declared before
// m_hotKey.
AppDelegate::AppDelegate(appcore::AppState &state, ShellEnvironment environment, QObject *parent)
    : QObject(parent), m_state(state), m_env(std::move(environment)), m_hotKey(m_env.hotKeyDisplay)
{
    // A refusal can arrive as a signal, apart from what registerKey returned, so the status is
    // corrected here too.
    connect(&m_hotKey, &platform::HotKey::refused, this, [this] {
        m_hotKeyStatus = platform::HotKey::Result::refused;
        Q_EMIT hotKeyStatusChanged();
    });
    // These three are called later without a check, so they must not stay empty. A missing
    // chooseFolder is left as it is: connectState then installs no folder choosers.
    const ShellEnvironment defaults = ShellEnvironment::desktop();
    if (!m_env.screens)
        m_env.screens = defaults.screens;
    if (!m_env.pointer)
        m_env.pointer = defaults.pointer;
    if (!m_env.trayAvailable)
        m_env.trayAvailable = defaults.trayAvailable;
}

AppDelegate::~AppDelegate()
{
    // The state outlives the shell: nothing it calls may reach back here.
    m_state.onAutoRename = nullptr;
    m_state.onNamingChanged = nullptr;
    m_state.onQuiet = nullptr;
    m_state.onShellSettingsChanged = nullptr;
    m_state.onRevealMainWindow = nullptr;
    // Takes the controller back only if it is still ours; one that was set in its place stays.
    if (m_state.updates() == m_updates)
        m_state.setUpdates(nullptr);
}

void AppDelegate::launch()
{
    // The policy at launch is set unconditionally; later changes go through updateActivationPolicy.
    m_policy = m_state.settings()->showDockIcon() ? ActivationPolicy::regular : ActivationPolicy::accessory;
    // Every window carries the app's icon: the installed theme's when there is one, else our own.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("plimvale"), design::appIcon()));
    // The order matters. The window and the tray item are given the menus, the capsule asks the
    // tray item for its place, and the callbacks must be set before the state starts and may call
    // them.
    buildMenus();
    createLibraryWindowAndTray();
    createPanels();
    startWarmups();
    createUpdateController();
    connectState();
    startState();
}

void AppDelegate::reopen()
{
    if (m_mainWindow)
        m_mainWindow->show();
}

// Gives the action to run for a command, which buildMenus connects to its menu item. Edit commands
// other than undo go by name to whatever has the focus when they are triggered, not when the menu
// is built.
std::function<void()> AppDelegate::commandRun(Command command)
{
    switch (command) {
    case Command::about:
        return [this] {
            // A dialog of the library window, whose menu offers it: no taskbar entry of its own.
            QMessageBox about(QMessageBox::NoIcon, texts::about.toString(),
                              texts::aboutMessage.toString().arg(QCoreApplication::applicationVersion()),
                              QMessageBox::Ok, m_mainWindow ? m_mainWindow->window() : nullptr);
            about.setIconPixmap(QApplication::windowIcon().pixmap(64));
            // Shown as plain text, so nothing in the message is read as markup.
            about.setTextFormat(Qt::PlainText);
            about.exec();
        };
    case Command::checkForUpdates:
        return [this] { checkForUpdates(); };
    case Command::settings:
        return [this] { openSettings(); };
    case Command::welcomeGuide:
        return [this] { openWelcome(); };
    case Command::hide:
        return [] {
            // Every window but menus and the tray icon (a window of its own on X11).
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->windowType() != Qt::Popup &&
                    !window->inherits("QSystemTrayIconSys"))
                    window->hide();
        };
    case Command::quit:
        return [] { QCoreApplication::quit(); };
    case Command::undo:
        return [this] { undoAction(); };
    case Command::redo:
        return [] { sendToFocus("redo"); };
    case Command::cut:
        return [] { sendToFocus("cut"); };
    case Command::copy:
        return [] { sendToFocus("copy"); };
    case Command::paste:
        return [] { sendToFocus("paste"); };
    case Command::selectAll:
        return [] { sendToFocus("selectAll"); };
    case Command::library:
        return [this] { openLibrary(); };
    case Command::search:
        return [this] { openSearch(); };
    case Command::minimize:
        return [] {
            // Null while none of the app's windows is active; the command then does nothing.
            if (QWidget *window = QApplication::activeWindow())
                window->showMinimized();
        };
    case Command::close:
        return [] {
            if (QWidget *window = QApplication::activeWindow())
                window->close();
        };
    }
    return {};
}

QMenu &AppDelegate::barMenu(BarMenu menu) const
{
    switch (menu) {
    case BarMenu::edit:
        return *m_editMenu;
    case BarMenu::window:
        return *m_windowMenu;
    case BarMenu::application:
        break;
    }
    return *m_appMenu;
}

// Relies on buildMenus adding one action per table entry in table order, so both lists share an
// index. The size check makes this answer null before the menus are built.
QAction *AppDelegate::menuItem(Command command) const
{
    for (std::size_t i = 0; i < commandTable.size(); ++i)
        if (commandTable[i].command == command && i < std::size_t(m_allActions.size()))
            return m_allActions.at(qsizetype(i));
    return nullptr;
}

void AppDelegate::buildMenus()
{
    // The library window's bar: each command in its menu, in table order.
    m_appMenu = std::make_unique<QMenu>(texts::appMenu.toString());
    m_editMenu = std::make_unique<QMenu>(texts::editMenu.toString());
    m_windowMenu = std::make_unique<QMenu>(texts::windowMenu.toString());
    // The last group seen in each menu. A separator goes in where the group changes within a menu:
    // groups 1, 1, 2 give one, before the third item. It is kept per menu, so entries of different
    // menus may alternate in the table.
    std::map<BarMenu, int> lastGroup;
    for (const CommandEntry &entry : commandTable) {
        QMenu &menu = barMenu(entry.menu);
        const auto last = lastGroup.find(entry.menu);
        if (last != lastGroup.end() && last->second != entry.barGroup)
            menu.addSeparator();
        lastGroup[entry.menu] = entry.barGroup;
        // Owned by the delegate, as a menu does not take over an action added to it. That lets the
        // bar and the tray menu show the same one, so a new text or enabled state reaches both.
        auto *action = new QAction(entry.title.toString(), this);
        if (entry.shortcut)
            action->setShortcut(QKeySequence(*entry.shortcut));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, commandRun(entry.command));
        menu.addAction(action);
        m_allActions.append(action);
        // The commands of the Plimvale and Window menus, which a text field must not claim.
        if (entry.shortcut && entry.menu != BarMenu::edit)
            m_commandKeys.append(action->shortcut());
    }
    m_undo = menuItem(Command::undo);
    m_checkUpdates = menuItem(Command::checkForUpdates);

    // The tray's menu: the commands that make sense without a window.
    QList<std::pair<int, QAction *>> tray;
    // A place of 0 or less keeps a command out of the tray menu.
    for (std::size_t i = 0; i < commandTable.size(); ++i)
        if (commandTable[i].trayPlace > 0)
            tray.append({commandTable[i].trayPlace, m_allActions.at(qsizetype(i))});
    // Places should differ: std::sort does not keep the table's order between equal ones.
    std::sort(tray.begin(), tray.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    m_trayMenu = std::make_unique<QMenu>();
    for (qsizetype i = 0; i < tray.size(); ++i) {
        // The tens of a place are its group and the ones its order within it. Places 11, 12 and 21
        // give a separator before 21, since 21 / 10 is 2 and 12 / 10 is 1.
        if (i > 0 && tray.at(i).first / 10 != tray.at(i - 1).first / 10)
            m_trayMenu->addSeparator();
        m_trayMenu->addAction(tray.at(i).second);
    }

    // Checked again at each opening, since whether an update check is possible may have changed
    // without a signal here.
    for (QMenu *menu : {m_appMenu.get(), m_editMenu.get(), m_windowMenu.get(), m_trayMenu.get()})
        connect(menu, &QMenu::aboutToShow, this, &AppDelegate::validateMenus);
    connect(&m_state, &appcore::AppState::pendingUpdateVersionChanged, this, &AppDelegate::validateMenus);
    // Set on the application, so the filter sees the events of every object on the main thread and
    // has to turn most of them away quickly.
    qApp->installEventFilter(this);
}

void AppDelegate::createLibraryWindowAndTray()
{
    // The window gets its menu bar filled through buildMainMenu, which needs the menus from
    // buildMenus.
    m_mainWindow = std::make_unique<MainWindowController>(
        m_state, m_env.views.mainWindow, [this] { updateActivationPolicy(); },
        MainWindowController::Environment{m_env.framesFile, m_env.screens,
                                          [this](QMainWindow &window) { buildMainMenu(*window.menuBar()); },
                                          [this] { setActivationPolicy(ActivationPolicy::regular); }});
    // The tray menu is passed as a plain pointer; m_trayMenu keeps owning it.
    m_statusItem = std::make_unique<StatusItemController>(
        m_state, [this] { m_state.revealLibrary(); }, [this] { openSettings(); }, m_env.views.popover,
        m_trayMenu.get(),
        StatusItemController::Environment{m_env.screens, m_env.pointer,
                                          [] { return QDateTime::currentDateTimeUtc(); },
                                          m_env.reduceMotion});
    // Uses m_mainWindow without a check, so it is set only once the window exists, and the
    // destructor clears it.
    m_state.onRevealMainWindow = [this] { m_mainWindow->show(); };
}

void AppDelegate::createPanels()
{
    // The capsule asks for the tray button's place through a function and not once for all, so the
    // tray item must exist first. The timer is moved out of m_env and cannot be handed out a
    // second time.
    CapsuleController::Environment capsuleEnv{[this] { return m_statusItem->buttonScreenRect(); },
                                              m_env.screens, m_env.pointer, std::move(m_env.capsuleTimer)};
    m_capsule = std::make_unique<CapsuleController>(
        [this](const store::Screenshot &screenshot) { m_state.undoScreenshot(screenshot); },
        m_env.views.capsule, std::move(capsuleEnv));
    m_searchPanel = std::make_unique<SearchPanelController>(m_state, m_env.views.searchPanel, m_env.screens,
                                                            m_env.pointer);
    // Optional: without ownPanels no sightings are made. The list is put together at each call and
    // may hold a null for a missing tray item.
    if (m_env.ownPanels)
        m_panelSightings = std::make_unique<PanelSightings>(m_env.ownPanels, [this] {
            return QList<QWidget *>{m_capsule->panel(), m_statusItem ? m_statusItem->panel() : nullptr};
        });
}

void AppDelegate::startWarmups()
{
    // After wake and every 30 minutes.
    m_warmups = std::make_unique<Warmups>(m_env.warmUp);
    // Owned by the warmups, so the watcher goes when they do.
    auto *sleep = new platform::SleepWatcher(m_warmups.get());
    connect(sleep, &platform::SleepWatcher::woke, m_warmups.get(), &Warmups::wake);
}

void AppDelegate::createUpdateController()
{
    // A copy, so the defaults filled in below do not alter m_env. A version or an inFront given by
    // the environment wins over the application's own.
    UpdateController::Options updateOptions = m_env.updates;
    if (updateOptions.currentVersion.isEmpty())
        updateOptions.currentVersion = QCoreApplication::applicationVersion();
    if (!updateOptions.inFront)
        updateOptions.inFront = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    // Shared because the state holds it as well; the destructor compares the two to see whether it
    // is still in use there.
    m_updates = std::make_shared<UpdateController>(
        m_state, [this] { setActivationPolicy(ActivationPolicy::regular); },
        [this] { updateActivationPolicy(); }, updateOptions);
    m_state.setUpdates(m_updates);
}

void AppDelegate::connectState()
{
    m_state.onAutoRename = [this](const store::Screenshot &screenshot) { autoRenamed(screenshot); };
    m_state.onNamingChanged = [this](bool naming) { namingChanged(naming); };
    // The capsule shows a thumbnail of every capture named: a series filled
    // the cache's memory (up to 400 images) for the rest of the run. Its
    // hidden window kept the surface it was drawn into and its views.
    m_state.onQuiet = [this] {
        indexer::ThumbnailCache::shared().forgetImages();
        if (m_capsule)
            m_capsule->forgetHiddenPanel();
    };
    m_state.onShellSettingsChanged = [this] {
        // Queued, so the settings are applied from the event loop after the code that changed them
        // has returned. Qt drops the call if the delegate is destroyed before then.
        QMetaObject::invokeMethod(this, &AppDelegate::applySettings, Qt::QueuedConnection);
    };
    // The folder choosers of the state and the batch rename.
    if (m_env.chooseFolder) {
        const auto choose = m_env.chooseFolder;
        m_state.setFolderChooser([this, choose](const appcore::FolderRequest &request) {
            // A hidden library window is no parent for the dialog: the chooser then gets null and
            // is not tied to it. The batch chooser below brings the window up first instead.
            QWidget *over =
                m_mainWindow && m_mainWindow->window()->isVisible() ? m_mainWindow->window() : nullptr;
            return choose(over, request.prompt, request.message, request.canCreateFolders, request.startIn);
        });
        // The batch screen lives in the library window: its chooser stands over
        // it and starts where screenshots land.
        m_state.batch()->setFolderChooser([this, choose] {
            reopen();
            return choose(m_mainWindow ? m_mainWindow->window() : nullptr,
                          appcore::texts::batchChooserPrompt.toString(),
                          appcore::texts::batchChooserMessage.toString(), false,
                          QUrl::fromLocalFile(appcore::suggestedScreenshotFolder()));
        });
    }
    // Gives the update item its text and enabled state now that the controller is set, before a
    // menu is first opened.
    validateMenus();
}

void AppDelegate::startState()
{
    // Asked once and captured below, so the log line and the choice to show the window rest on the
    // same answer.
    const bool tray = m_env.trayAvailable();
    if (!tray && !m_noTrayLogged) {
        m_noTrayLogged = true;
        qCInfo(platform::log::app(), "no tray found: the library window shows at every start");
    }
    // Then apply the settings and show what the first run needs.
    platform::whenDone(m_state.start(), this, [this, tray](const QFuture<void> &) {
        m_started = true;
        applySettings();
        if (!m_state.settings()->onboardingDone() || !tray)
            m_mainWindow->show();
        // Comes last, so a listener finds the settings applied and the window shown if it was
        // needed.
        Q_EMIT launched();
    });
}

void AppDelegate::buildMainMenu(QMenuBar &bar)
{
    // The bar does not own the menus it shows; the delegate's pointers do.
    bar.addMenu(m_appMenu.get());
    bar.addMenu(m_editMenu.get());
    bar.addMenu(m_windowMenu.get());
}

// May run any number of times: at the end of the start and after each change of a shell setting.
// The key is registered anew each time, while the two signals are sent only when the status or the
// appearance differs from the last one.
void AppDelegate::applySettings()
{
    // Hot key.
    const appcore::HotkeyPreset preset = m_state.settings()->hotkey();
    const std::optional<QKeyCombination> combination = appcore::keyCombination(preset);
    // Stays empty when the preset has no key, which sets "none wanted" apart from a key that was
    // refused or is unavailable.
    std::optional<platform::HotKey::Result> status;
    if (!combination) {
        m_hotKey.unregister();
    } else {
        status = m_hotKey.registerKey(*combination, [this](std::uint32_t time) { toggleSearchPanel(time); });
        if (status == platform::HotKey::Result::unavailable)
            qCInfo(platform::log::app(), "no global hot key here: the desktop offers no key grab");
    }
    if (status != m_hotKeyStatus) {
        m_hotKeyStatus = status;
        Q_EMIT hotKeyStatusChanged();
    }

    // Appearance: set only when it differs; none follows the system.
    std::optional<appcore::AppearanceMode> wanted;
    // Going from dark back to system leaves `wanted` empty while m_appearance still holds dark.
    // The two differ, so the scheme is set to system and the change is counted; a second run finds
    // both empty and does nothing.
    if (m_state.settings()->appearance() != appcore::AppearanceMode::system)
        wanted = m_state.settings()->appearance();
    if (wanted != m_appearance) {
        m_appearance = wanted;
        ++m_appearanceChanges;
        design::AppearanceSource::instance().setChoice(schemeChoice(m_state.settings()->appearance()));
        Q_EMIT appearanceChanged();
    }

    // The dock icon setting may be among those that changed.
    updateActivationPolicy();
}

// Accessory needs both: the library window hidden or not there, and the dock icon turned off. With
// the icon off, showing the window makes the app regular and hiding it makes it accessory again.
// The window controller calls this through the callback given to it, so it must cope with having
// no window yet.
void AppDelegate::updateActivationPolicy()
{
    const bool libraryVisible = m_mainWindow && m_mainWindow->window() && m_mainWindow->window()->isVisible();
    const ActivationPolicy wanted = !libraryVisible && !m_state.settings()->showDockIcon()
                                        ? ActivationPolicy::accessory
                                        : ActivationPolicy::regular;
    if (wanted != m_policy)
        m_policy = wanted;
}

// Called by the hot key. The time of the key press is passed on to the panel, which openSearch,
// coming from a menu, shows without one.
void AppDelegate::toggleSearchPanel(std::uint32_t keyPressTime)
{
    if (!m_searchPanel)
        return;
    if (m_searchPanel->isVisible())
        m_searchPanel->close();
    else
        m_searchPanel->show(keyPressTime);
}

void AppDelegate::openSettings()
{
    // The guide holds the library window until it is done and shows no
    // settings of its own: they come up in their window over it.
    if (!m_state.settings()->onboardingDone() && m_env.views.settingsOverGuide && m_mainWindow) {
        m_mainWindow->show();
        m_env.views.settingsOverGuide(m_state, m_mainWindow->window());
        return;
    }
    // Also the way before the guide is done when the environment has no settingsOverGuide view.
    m_state.revealSettings();
}

void AppDelegate::openLibrary()
{
    m_state.revealLibrary();
}

void AppDelegate::openSearch()
{
    if (m_searchPanel)
        m_searchPanel->show();
}

void AppDelegate::checkForUpdates()
{
    // Goes through the state and not m_updates, so a controller set there in place of ours is the
    // one that checks. validateMenus asks the same one.
    if (m_state.updates())
        m_state.updates()->checkForUpdates();
}

void AppDelegate::openWelcome()
{
    // Until the mark is set again, openSettings takes its guide branch and each start shows the
    // library window.
    m_state.settings()->setOnboardingDone(false);
    if (m_mainWindow)
        m_mainWindow->show();
}

// Narrower than its name: null also for a text field with nothing to undo, which is what lets
// undoAction go on to the rename.
QWidget *AppDelegate::focusedTextField() const
{
    QWidget *focus = QApplication::focusWidget();
    return canUndo(focus) ? focus : nullptr;
}

void AppDelegate::undoAction()
{
    // Text editing wins over undoing a rename.
    if (QWidget *field = focusedTextField()) {
        // Called by name because the three editor classes have no common base that declares undo;
        // in each of them it is a slot.
        QMetaObject::invokeMethod(field, "undo");
        return;
    }
    m_state.undoLastRename();
}

void AppDelegate::validateMenus()
{
    // Null until buildMenus has run.
    if (m_checkUpdates) {
        // One item serves both purposes: it offers the install while a version is pending and the
        // check otherwise. It is disabled when the state has no controller.
        m_checkUpdates->setText(m_state.pendingUpdateVersion() ? texts::installUpdate.toString()
                                                               : texts::checkForUpdates.toString());
        m_checkUpdates->setEnabled(m_state.updates() && m_state.updates()->canCheckForUpdates());
    }
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // A focused line edit claims some keys before the menus see them (Ctrl+H
    // among them), and claims Ctrl+Z even with no typing to undo. In the
    // library window the menu commands win, and Ctrl+Z undoes the newest
    // rename unless the field has typing to undo. Left unclaimed, the key
    // goes to the window's shortcuts.
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType() || !m_mainWindow ||
        !m_mainWindow->window())
        return QObject::eventFilter(watched, event);
    // The cast holds because isWidgetType was checked above; a filter on the application also sees
    // objects that are not widgets.
    auto *widget = static_cast<QWidget *>(watched);
    // The search panel, dialogs and other windows keep Qt's usual handling of keys.
    if (widget->window() != m_mainWindow->window())
        return QObject::eventFilter(watched, event);
    const QKeySequence key(static_cast<QKeyEvent *>(event)->keyCombination());
    // Returning true without accepting the event keeps it from the field, so the key stays
    // unclaimed.
    if (m_commandKeys.contains(key))
        return true;
    // Asks the focused widget, as undoAction does, so the key is withheld from the field exactly
    // when the command would undo a rename.
    if (m_undo && key == m_undo->shortcut() && !canUndo(QApplication::focusWidget()))
        return true;
    return QObject::eventFilter(watched, event);
}

bool AppDelegate::popoverClosed() const
{
    // Without a tray item there is no popover, which counts as closed.
    return !m_statusItem || !m_statusItem->isPopoverOpen();
}

void AppDelegate::autoRenamed(const store::Screenshot &screenshot)
{
    // While the popover is open the capsule stays away; the rename itself is not affected.
    if (!popoverClosed() || !m_capsule)
        return;
    m_capsule->showRenamed(screenshot);
}

void AppDelegate::namingChanged(bool naming)
{
    // The tray item pulses at each start of naming, whatever the toast setting; the capsule also
    // needs the setting on and the popover closed.
    if (naming) {
        if (m_statusItem)
            m_statusItem->pulse();
        if (m_state.settings()->showToast() && popoverClosed() && m_capsule)
            m_capsule->showNaming();
    } else if (m_capsule) {
        // Sent whether or not the capsule was shown: the setting or the popover may have changed
        // since naming began, so it can come without a showNaming before it.
        m_capsule->namingEnded();
    }
}

} // namespace shell

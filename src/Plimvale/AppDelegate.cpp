#include "Plimvale/AppDelegate.h"

#include "AppCore/AppState.h"
#include "AppCore/BatchRenameModel.h"
#include "AppCore/Texts.h"
#include "AppCore/WhenDone.h"
#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "Platform/Log.h"
#include "Platform/ScreenshotFolder.h"
#include "Platform/SleepWatcher.h"
#include "Plimvale/FolderDialog.h"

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

namespace shell {

namespace {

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
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0)
        QMetaObject::invokeMethod(focus, slot);
}

design::SchemeChoice schemeChoice(appcore::AppearanceMode mode)
{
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

AppDelegate::AppDelegate(appcore::AppState &state, ShellEnvironment environment, QObject *parent)
    : QObject(parent), m_state(state), m_env(std::move(environment)), m_hotKey(m_env.hotKeyDisplay)
{
    connect(&m_hotKey, &platform::HotKey::refused, this, [this] {
        m_hotKeyStatus = platform::HotKey::Result::refused;
        Q_EMIT hotKeyStatusChanged();
    });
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
    m_state.onShellSettingsChanged = nullptr;
    m_state.onRevealMainWindow = nullptr;
    if (m_state.updates() == m_updates)
        m_state.setUpdates(nullptr);
}

void AppDelegate::launch()
{
    // 1. The policy at launch, unconditionally.
    m_policy = m_state.settings()->showDockIcon() ? ActivationPolicy::regular : ActivationPolicy::accessory;

    // 2. The menus (the library window's bar and the tray's menu).
    m_appMenu = std::make_unique<QMenu>(QStringLiteral("Plimvale"));
    addAction(*m_appMenu, QStringLiteral("About Plimvale"), {}, [] {
        QMessageBox about(QMessageBox::NoIcon, QStringLiteral("About Plimvale"),
                          QStringLiteral("Plimvale %1\nGives every new screenshot a descriptive name.")
                              .arg(QCoreApplication::applicationVersion()));
        about.setTextFormat(Qt::PlainText);
        about.exec();
    });
    m_checkUpdates =
        addAction(*m_appMenu, QStringLiteral("Check for Updates\u2026"), {}, [this] { checkForUpdates(); });
    m_appMenu->addSeparator();
    addAction(*m_appMenu, QStringLiteral("Settings\u2026"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
              [this] { openSettings(); });
    addAction(*m_appMenu, QStringLiteral("Welcome Guide\u2026"), {}, [this] { openWelcome(); });
    m_appMenu->addSeparator();
    addAction(*m_appMenu, QStringLiteral("Hide Plimvale"), QKeySequence(Qt::CTRL | Qt::Key_H), [] {
        // Every window but menus and the tray icon (a window of its own on X11).
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowType() != Qt::Popup &&
                !window->inherits("QSystemTrayIconSys"))
                window->hide();
    });
    addAction(*m_appMenu, QStringLiteral("Quit Plimvale"), QKeySequence(Qt::CTRL | Qt::Key_Q),
              [] { QCoreApplication::quit(); });

    m_editMenu = std::make_unique<QMenu>(QStringLiteral("Edit"));
    m_undo = addAction(*m_editMenu, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                       [this] { undoAction(); });
    addAction(*m_editMenu, QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
              [] { sendToFocus("redo"); });
    m_editMenu->addSeparator();
    addAction(*m_editMenu, QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X),
              [] { sendToFocus("cut"); });
    addAction(*m_editMenu, QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
              [] { sendToFocus("copy"); });
    addAction(*m_editMenu, QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V),
              [] { sendToFocus("paste"); });
    addAction(*m_editMenu, QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A),
              [] { sendToFocus("selectAll"); });

    m_windowMenu = std::make_unique<QMenu>(QStringLiteral("Window"));
    addAction(*m_windowMenu, QStringLiteral("Plimvale"), QKeySequence(Qt::CTRL | Qt::Key_L),
              [this] { openLibrary(); });
    addAction(*m_windowMenu, QStringLiteral("Search Screenshots"), QKeySequence(Qt::CTRL | Qt::Key_F),
              [this] { openSearch(); });
    m_windowMenu->addSeparator();
    addAction(*m_windowMenu, QStringLiteral("Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), [] {
        if (QWidget *window = QApplication::activeWindow())
            window->showMinimized();
    });
    addAction(*m_windowMenu, QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), [] {
        if (QWidget *window = QApplication::activeWindow())
            window->close();
    });

    // The tray's menu: the commands that make sense without a window.
    m_trayMenu = std::make_unique<QMenu>();
    const auto find = [this](const QString &title) {
        for (QAction *action : m_allActions)
            if (action->text() == title)
                return action;
        return static_cast<QAction *>(nullptr);
    };
    m_trayMenu->addAction(find(QStringLiteral("Plimvale")));
    m_trayMenu->addAction(find(QStringLiteral("Search Screenshots")));
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(m_undo);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(m_checkUpdates);
    m_trayMenu->addAction(find(QStringLiteral("Settings\u2026")));
    m_trayMenu->addAction(find(QStringLiteral("Welcome Guide\u2026")));
    m_trayMenu->addAction(find(QStringLiteral("About Plimvale")));
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(find(QStringLiteral("Quit Plimvale")));
    for (QMenu *menu : {m_appMenu.get(), m_editMenu.get(), m_windowMenu.get(), m_trayMenu.get()})
        connect(menu, &QMenu::aboutToShow, this, &AppDelegate::validateMenus);
    connect(&m_state, &appcore::AppState::pendingUpdateVersionChanged, this, &AppDelegate::validateMenus);
    // The commands of the Plimvale and Window menus, which a text field must not claim.
    for (QMenu *menu : {m_appMenu.get(), m_windowMenu.get()})
        for (QAction *action : menu->actions())
            if (!action->shortcut().isEmpty())
                m_commandKeys.append(action->shortcut());
    qApp->installEventFilter(this);

    // 3–6. The library window and the tray icon.
    m_mainWindow = std::make_unique<MainWindowController>(
        m_state, m_env.views.mainWindow, [this] { updateActivationPolicy(); },
        MainWindowController::Environment{m_env.framesFile, m_env.screens,
                                          [this](QMainWindow &window) { buildMainMenu(*window.menuBar()); },
                                          [this] { setActivationPolicy(ActivationPolicy::regular); }});
    m_statusItem = std::make_unique<StatusItemController>(
        m_state, [this] { m_state.revealLibrary(); }, [this] { m_state.revealSettings(); },
        m_env.views.popover, m_trayMenu.get(),
        StatusItemController::Environment{m_env.screens, m_env.pointer,
                                          [] { return QDateTime::currentDateTimeUtc(); },
                                          m_env.reduceMotion});
    m_state.onRevealMainWindow = [this] { m_mainWindow->show(); };

    // 7–8. The capsule and the search panel.
    CapsuleController::Environment capsuleEnv{[this] { return m_statusItem->buttonScreenRect(); },
                                              m_env.screens, m_env.pointer, std::move(m_env.capsuleTimer)};
    m_capsule = std::make_unique<CapsuleController>(
        [this](const store::Screenshot &screenshot) { m_state.undoScreenshot(screenshot); },
        m_env.views.capsule, std::move(capsuleEnv));
    m_searchPanel = std::make_unique<SearchPanelController>(m_state, m_env.views.searchPanel, m_env.screens,
                                                            m_env.pointer);

    // 9. Warm-ups after wake and every 30 minutes.
    m_warmups = std::make_unique<Warmups>(m_env.warmUp);
    auto *sleep = new platform::SleepWatcher(m_warmups.get());
    connect(sleep, &platform::SleepWatcher::woke, m_warmups.get(), &Warmups::wake);

    // 10. Update checks.
    UpdateController::Options updateOptions = m_env.updates;
    if (updateOptions.currentVersion.isEmpty())
        updateOptions.currentVersion = QCoreApplication::applicationVersion();
    if (!updateOptions.inFront)
        updateOptions.inFront = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    m_updates = std::make_shared<UpdateController>(
        m_state, [this] { setActivationPolicy(ActivationPolicy::regular); },
        [this] { updateActivationPolicy(); }, updateOptions);
    m_state.setUpdates(m_updates);

    // 11. The state's callbacks.
    m_state.onAutoRename = [this](const store::Screenshot &screenshot) { autoRenamed(screenshot); };
    m_state.onNamingChanged = [this](bool naming) { namingChanged(naming); };
    m_state.onShellSettingsChanged = [this] {
        QMetaObject::invokeMethod(this, &AppDelegate::applySettings, Qt::QueuedConnection);
    };
    // The folder choosers of the state and the batch rename.
    if (m_env.chooseFolder) {
        const auto choose = m_env.chooseFolder;
        m_state.setFolderChooser([this, choose](const appcore::FolderRequest &request) {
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
                          QUrl::fromLocalFile(platform::screenshotFolder()));
        });
    }
    validateMenus();

    const bool tray = m_env.trayAvailable();
    if (!tray && !m_noTrayLogged) {
        m_noTrayLogged = true;
        qCInfo(platform::log::app(), "no tray found: the library window shows at every start");
    }

    // 12. Start the state, then apply the settings and show what the first run needs.
    appcore::whenDone(m_state.start(), this, [this, tray](const QFuture<void> &) {
        m_started = true;
        applySettings();
        if (!m_state.settings()->onboardingDone() || !tray)
            m_mainWindow->show();
        Q_EMIT launched();
    });
}

void AppDelegate::reopen()
{
    if (m_mainWindow)
        m_mainWindow->show();
}

QAction *AppDelegate::addAction(QMenu &menu, const QString &title, const QKeySequence &key,
                                const std::function<void()> &run)
{
    auto *action = new QAction(title, this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, run);
    menu.addAction(action);
    m_allActions.append(action);
    return action;
}

void AppDelegate::buildMainMenu(QMenuBar &bar)
{
    bar.addMenu(m_appMenu.get());
    bar.addMenu(m_editMenu.get());
    bar.addMenu(m_windowMenu.get());
}

void AppDelegate::applySettings()
{
    // Hot key.
    const appcore::HotkeyPreset preset = m_state.settings()->hotkey();
    const std::optional<QKeyCombination> combination = appcore::keyCombination(preset);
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
    if (m_state.settings()->appearance() != appcore::AppearanceMode::system)
        wanted = m_state.settings()->appearance();
    if (wanted != m_appearance) {
        m_appearance = wanted;
        ++m_appearanceChanges;
        design::AppearanceSource::instance().setChoice(schemeChoice(m_state.settings()->appearance()));
        Q_EMIT appearanceChanged();
    }

    updateActivationPolicy();
}

void AppDelegate::updateActivationPolicy()
{
    const bool libraryVisible = m_mainWindow && m_mainWindow->window() && m_mainWindow->window()->isVisible();
    const ActivationPolicy wanted = !libraryVisible && !m_state.settings()->showDockIcon()
                                        ? ActivationPolicy::accessory
                                        : ActivationPolicy::regular;
    if (wanted != m_policy)
        m_policy = wanted;
}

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
    if (m_state.updates())
        m_state.updates()->checkForUpdates();
}

void AppDelegate::openWelcome()
{
    m_state.settings()->setOnboardingDone(false);
    if (m_mainWindow)
        m_mainWindow->show();
}

QWidget *AppDelegate::focusedTextField() const
{
    QWidget *focus = QApplication::focusWidget();
    return canUndo(focus) ? focus : nullptr;
}

void AppDelegate::undoAction()
{
    // Text editing wins over undoing a rename.
    if (QWidget *field = focusedTextField()) {
        QMetaObject::invokeMethod(field, "undo");
        return;
    }
    m_state.undoLastRename();
}

void AppDelegate::validateMenus()
{
    if (m_checkUpdates) {
        m_checkUpdates->setText(m_state.pendingUpdateVersion() ? QStringLiteral("Install Update\u2026")
                                                               : QStringLiteral("Check for Updates\u2026"));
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
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_mainWindow->window())
        return QObject::eventFilter(watched, event);
    const QKeySequence key(static_cast<QKeyEvent *>(event)->keyCombination());
    if (m_commandKeys.contains(key))
        return true;
    if (m_undo && key == m_undo->shortcut() && !canUndo(QApplication::focusWidget()))
        return true;
    return QObject::eventFilter(watched, event);
}

bool AppDelegate::popoverClosed() const
{
    return !m_statusItem || !m_statusItem->isPopoverOpen();
}

void AppDelegate::autoRenamed(const store::Screenshot &screenshot)
{
    if (!popoverClosed() || !m_capsule)
        return;
    m_capsule->showRenamed(screenshot);
}

void AppDelegate::namingChanged(bool naming)
{
    if (naming) {
        if (m_statusItem)
            m_statusItem->pulse();
        if (m_state.settings()->showToast() && popoverClosed() && m_capsule)
            m_capsule->showNaming();
    } else if (m_capsule) {
        m_capsule->namingEnded();
    }
}

} // namespace shell

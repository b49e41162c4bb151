#include "ShellFixture.h"

#include "AppCore/BatchRenameModel.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>

using testsupport::ShellFixture;

namespace {

class ShellTest : public ShellFixture {};

QAction *actionTitled(const shell::AppDelegate &delegate, const QString &title)
{
    for (QAction *action : delegate.menuActions())
        if (action->text() == title)
            return action;
    return nullptr;
}

} // namespace

TEST_F(ShellTest, theLibraryWindowOpensOnTheFirstRunOrWithoutATray)
{
    struct Case {
        const char *what;
        bool onboardingDone;
        bool tray;
        bool windowShown;
    };
    for (const Case c : {Case{"first run", false, true, true}, Case{"later run", true, true, false},
                         Case{"no tray", true, false, true}}) {
        SCOPED_TRACE(c.what);
        settings->setOnboardingDone(c.onboardingDone);
        trayAvailable = c.tray;
        ASSERT_TRUE(launch());
        EXPECT_EQ(windowVisible(), c.windowShown);
        EXPECT_EQ(delegate->activationPolicy(),
                  c.windowShown ? shell::ActivationPolicy::regular : shell::ActivationPolicy::accessory);
        if (c.windowShown) {
            QMainWindow *window = delegate->mainWindow()->window();
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Plimvale"));
            EXPECT_EQ(window->objectName(), QStringLiteral("PlimrookLibrary"));
            EXPECT_EQ(window->minimumSize(), QSize(720, 480));
            // Closing it keeps the application and takes the regular policy back.
            window->close();
            EXPECT_EQ(delegate->activationPolicy(), shell::ActivationPolicy::accessory);
            delegate->reopen();
            EXPECT_EQ(delegate->mainWindow()->window(), window) << "the same window comes back";
        }
        delegate.reset();
        state.reset();
    }
}

TEST_F(ShellTest, aLibraryThatCannotOpenShowsTheAttentionState)
{
    ASSERT_TRUE(testsupport::writeFile(path(QStringLiteral("blocker")), "a file, not a folder"));
    appcore::AppStateOptions broken = options();
    broken.libraryPath = path(QStringLiteral("blocker/Plimrook/Plimrook.sqlite"));
    ASSERT_TRUE(launch(broken));
    ASSERT_TRUE(state->lastError().has_value());
    EXPECT_EQ(delegate->statusItem()->shownState(), appcore::MenuBarState::attention);
    EXPECT_EQ(delegate->statusItem()->label(), QStringLiteral("Plimvale, needs attention"));
    EXPECT_EQ(delegate->statusItem()->trayIcon().toolTip(), QStringLiteral("Plimvale, needs attention"));

    // The icon follows the state's parts: pausing wins over attention.
    state->setIsPaused(true);
    EXPECT_EQ(delegate->statusItem()->label(), QStringLiteral("Plimvale, paused"));
}

TEST_F(ShellTest, menusCarryTheirTitlesShortcutsAndEnablement)
{
    settings->setOnboardingDone(false);
    ASSERT_TRUE(launch());
    QMenuBar *bar = delegate->mainWindow()->window()->menuBar();
    QStringList menus;
    for (QAction *menu : bar->actions())
        menus.append(menu->text());
    EXPECT_EQ(menus,
              (QStringList{QStringLiteral("Plimvale"), QStringLiteral("Edit"), QStringLiteral("Window")}));

    const QList<std::pair<QString, QKeySequence>> expected{
        {QStringLiteral("About Plimvale"), {}},
        {QStringLiteral("Check for Updates\u2026"), {}},
        {QStringLiteral("Settings\u2026"), QKeySequence(QStringLiteral("Ctrl+,"))},
        {QStringLiteral("Welcome Guide\u2026"), {}},
        {QStringLiteral("Hide Plimvale"), QKeySequence(QStringLiteral("Ctrl+H"))},
        {QStringLiteral("Quit Plimvale"), QKeySequence(QStringLiteral("Ctrl+Q"))},
        {QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z"))},
        {QStringLiteral("Redo"), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))},
        {QStringLiteral("Cut"), QKeySequence(QStringLiteral("Ctrl+X"))},
        {QStringLiteral("Copy"), QKeySequence(QStringLiteral("Ctrl+C"))},
        {QStringLiteral("Paste"), QKeySequence(QStringLiteral("Ctrl+V"))},
        {QStringLiteral("Select All"), QKeySequence(QStringLiteral("Ctrl+A"))},
        {QStringLiteral("Plimvale"), QKeySequence(QStringLiteral("Ctrl+L"))},
        {QStringLiteral("Search Screenshots"), QKeySequence(QStringLiteral("Ctrl+F"))},
        {QStringLiteral("Minimize"), QKeySequence(QStringLiteral("Ctrl+M"))},
        {QStringLiteral("Close"), QKeySequence(QStringLiteral("Ctrl+W"))},
    };
    QList<std::pair<QString, QKeySequence>> actual;
    for (QAction *action : delegate->menuActions())
        actual.append({action->text(), action->shortcut()});
    EXPECT_EQ(actual, expected);

    // No feed configured: no check can start.
    delegate->validateMenus();
    EXPECT_FALSE(delegate->updateMenuItem()->isEnabled());
    // Nothing to undo: no text field, no rename.
    EXPECT_FALSE(delegate->undoMenuItem()->isEnabled());

    // Ctrl+F shows the search panel with a fresh query, also when it is open.
    const int opens = state->searchPanelOpens();
    actionTitled(*delegate, QStringLiteral("Search Screenshots"))->trigger();
    appcore::SearchModel *first = delegate->searchPanel()->search();
    actionTitled(*delegate, QStringLiteral("Search Screenshots"))->trigger();
    EXPECT_TRUE(delegate->searchPanel()->isVisible());
    EXPECT_NE(delegate->searchPanel()->search(), first);
    EXPECT_EQ(state->searchPanelOpens(), opens + 2);
    // 22 % of the available 772 below its top, centred.
    EXPECT_EQ(delegate->searchPanel()->panel()->pos(), QPoint(300, 198));
    delegate->toggleSearchPanel();
    EXPECT_FALSE(delegate->searchPanel()->isVisible());

    // Welcome Guide brings onboarding back.
    settings->setOnboardingDone(true);
    actionTitled(*delegate, QStringLiteral("Welcome Guide\u2026"))->trigger();
    EXPECT_FALSE(settings->onboardingDone());
    EXPECT_TRUE(windowVisible());
}

TEST_F(ShellTest, undoGoesToATextFieldThatCanUndoElseToTheNewestRename)
{
    auto library = openLibrary();
    library->upsertWatchedFolder(watched(), platform::bookmarks::create(QUrl::fromLocalFile(watched())),
                                 false);
    library.reset();
    settings->setOnboardingDone(false);
    ASSERT_TRUE(launch());
    QMainWindow *window = delegate->mainWindow()->window();
    auto *field = new QLineEdit(window->centralWidget());
    field->show();
    QApplication::setActiveWindow(window);
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 5000));

    const QString dropped = dropScreenshot(watched(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->recent().isEmpty(); }, 60000));
    const store::Screenshot renamed = state->recent().constFirst();
    ASSERT_FALSE(QFileInfo::exists(dropped));
    // The capsule that showed the rename took no focus.
    ASSERT_TRUE(delegate->capsule()->panel() && delegate->capsule()->panel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field);

    // Typing in the field: Ctrl+Z undoes the typing, the rename stays.
    QTest::keyClicks(field, QStringLiteral("harbor"));
    EXPECT_TRUE(delegate->undoMenuItem()->isEnabled());
    delegate->undoMenuItem()->trigger();
    EXPECT_EQ(field->text(), QString());
    EXPECT_TRUE(QFileInfo::exists(renamed.path));

    // Nothing left to undo in the field: the rename is undone.
    delegate->validateMenus();
    EXPECT_TRUE(delegate->undoMenuItem()->isEnabled());
    delegate->undoMenuItem()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(dropped); }, 20000));
    EXPECT_FALSE(QFileInfo::exists(renamed.path));
}

TEST_F(ShellTest, settingsApplyAfterOneHopAndOnlyWhatChanged)
{
    settings->setOnboardingDone(true);
    ASSERT_TRUE(launch());
    EXPECT_EQ(delegate->appearanceOverride(), std::nullopt);
    const int changes = delegate->appearanceChanges();
    // No X server here: the hot key reports that it cannot be had.
    EXPECT_EQ(delegate->hotKeyStatus(), platform::HotKey::Result::unavailable);

    settings->setAppearance(appcore::AppearanceMode::dark);
    EXPECT_EQ(delegate->appearanceOverride(), std::nullopt) << "applied after a hop, not at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->appearanceOverride().has_value(); }, 5000));
    EXPECT_EQ(delegate->appearanceOverride(), appcore::AppearanceMode::dark);
    settings->setAppearance(appcore::AppearanceMode::dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate->appearanceChanges(), changes + 1) << "an unchanged appearance is not set again";
    settings->setAppearance(appcore::AppearanceMode::system);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->appearanceOverride().has_value(); }, 5000));

    // The taskbar entry: wanted, or while the library window shows.
    settings->setShowDockIcon(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return delegate->activationPolicy() == shell::ActivationPolicy::regular; }, 5000));
    delegate->reopen();
    settings->setShowDockIcon(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate->activationPolicy(), shell::ActivationPolicy::regular);
    delegate->mainWindow()->window()->close();
    EXPECT_EQ(delegate->activationPolicy(), shell::ActivationPolicy::accessory);
}

TEST_F(ShellTest, theFolderChoosersGoThroughTheShell)
{
    settings->setOnboardingDone(true);
    ASSERT_TRUE(launch());
    state->batch()->chooseFolder();
    ASSERT_EQ(chooserCalls.size(), 1);
    EXPECT_EQ(
        chooserCalls.constFirst(),
        QStringLiteral("Preview Names|Plimvale names the screenshots in this folder and shows you every "
                       "name before changing anything."));
    EXPECT_TRUE(windowVisible()) << "the batch chooser brings the library forward";

    chosenFolder = QUrl::fromLocalFile(watched());
    state->addFolder();
    EXPECT_EQ(chooserCalls.size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->folders().size() == 1; }, 10000));
}

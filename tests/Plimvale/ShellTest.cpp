/*
 * Runs the desktop shell against a library and settings in the test's own folder and checks what a
 * user would meet: when the library window opens, what the menus, tray, shortcuts and folder
 * choosers do, how settings reach the shell and where windows are placed. A test usually sets its
 * preferences, launches, drives the delegate and reads back windows or state. The fixture's bare
 * views serve unless a test needs the real settings or guide screens. Results that come through
 * the event loop are waited for with a time limit; the others are checked straight after the call.
 * The delegate refers to the state, so a test that launches twice drops the delegate first, then
 * the state.
 */
#include "ShellFixture.h"

#include "AppCore/BatchRenameModel.h"
#include "AppCore/LibraryModel.h"
#include "AppCore/SuggestedFolder.h"
#include "DesignSystem/AppearanceSource.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "Platform/XvfbServer.h"
#include "Plimvale/ScreenViews.h"
#include "Screens/Onboarding/MainWindowView.h"
#include "Screens/Onboarding/OnboardingStage.h"
#include "Screens/Onboarding/OnboardingTexts.h"
#include "Screens/Onboarding/OnboardingView.h"
#include "Screens/Popover/PopoverTexts.h"
#include "Screens/Settings/NamingSettings.h"
#include "Screens/Settings/SettingsView.h"
#include "Screens/Settings/SettingsWindow.h"
#include "Screens/Settings/ShellStatus.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

using testsupport::ShellFixture;

namespace {

// Adds a second way to launch: launch() puts the fixture's bare recording views in the windows,
// launchWithScreens() puts the real ones there. Both fill the same state and delegate, so the
// fixture's TearDown serves either.
class ShellTest : public ShellFixture {
protected:
    // Launches the shell with the real screens in its windows.
    bool launchWithScreens()
    {
        // The state is stored in the fixture before the delegate is made, because the delegate
        // takes a reference to it and is torn down first.
        state = makeState();
        shell::ShellEnvironment env = environment();
        // Replaces the whole set of views, the fixture's recording factories included. After this
        // launch viewLibraries and capsuleUndo are not filled in, so a test that reads them has to
        // use launch() instead.
        env.views = shell::screenViews(&status, nullptr);
        delegate = std::make_unique<shell::AppDelegate>(*state, std::move(env));
        delegate->launch();
        // Launching returns before the start task is done; the wait runs the event loop until the
        // delegate reports it has started, and a false result means 20 seconds went by without
        // that.
        return QTest::qWaitFor([&] { return delegate->started(); }, 20000);
    }

    // Handed to the views by address. TearDown destroys the delegate while this member still
    // exists, so the views cannot outlast it.
    screens::ShellStatus status;
};

QAction *actionTitled(const shell::AppDelegate &delegate, const QString &title)
{
    // Goes through the delegate's own list rather than the menu bar, so an action is found without
    // opening or walking a menu.
    for (QAction *action : delegate.menuActions())
        if (action->text() == title)
            return action;
    return nullptr;
}

} // namespace

TEST_F(ShellTest, theLibraryWindowOpensOnTheFirstRunOrWithoutATray)
{
    // One row is one launch: the first three flags are what the shell is given, windowShown is
    // what must follow. The window opens when onboarding is not done or there is no tray to reach
    // the application from; wanting a taskbar entry does not open it by itself.
    struct Case {
        const char *what;
        bool onboardingDone;
        bool tray;
        bool dockIcon;
        bool windowShown;
    };
    for (const Case c :
         {Case{"first run", false, true, false, true}, Case{"later run", true, true, false, false},
          Case{"no tray", true, false, false, true}, Case{"taskbar entry wanted", true, true, true, false}}) {
        SCOPED_TRACE(c.what);
        // Settings and tray answer are put in place before launch() because the decision to show
        // the window is made while the shell starts.
        settings->setOnboardingDone(c.onboardingDone);
        settings->setShowDockIcon(c.dockIcon);
        trayAvailable = c.tray;
        // Listening has to begin before the launch, since the missing tray is reported during it.
        // A new capture per round keeps the count at 0 or 1 instead of adding up over the rounds.
        testsupport::LogCapture log("app.plimrook.Plimrook.app");
        ASSERT_TRUE(launch());
        EXPECT_EQ(log.count(QStringLiteral("no tray found")), c.tray ? 0 : 1);
        EXPECT_EQ(windowVisible(), c.windowShown);
        // Either reason is enough for the regular policy. The "taskbar entry wanted" row gets it
        // with no window on screen, while "later run" has neither reason and stays accessory.
        EXPECT_EQ(delegate->activationPolicy(), c.windowShown || c.dockIcon
                                                    ? shell::ActivationPolicy::regular
                                                    : shell::ActivationPolicy::accessory);
        if (c.windowShown) {
            QMainWindow *window = delegate->mainWindow()->window();
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Plimvale"));
            EXPECT_EQ(window->objectName(), QStringLiteral("PlimrookLibrary"));
            // At least 720 x 480 of content, below the window's menu bar.
            EXPECT_EQ(window->minimumSize(), QSize(720, 480 + window->menuWidget()->sizeHint().height()));
            // Closing it keeps the application and takes the regular policy back.
            window->close();
            // Both rows that show a window have dockIcon false, so with the window closed no
            // reason for the regular policy is left.
            EXPECT_EQ(delegate->activationPolicy(), shell::ActivationPolicy::accessory);
            delegate->reopen();
            // The pointer is compared to show that closing hid the window rather than destroyed
            // it; a new window would lose whatever the user had open in it.
            EXPECT_EQ(delegate->mainWindow()->window(), window) << "the same window comes back";
        }
        // The next round's launch() assigns a new state before it makes a new delegate. Without
        // this reset the old delegate would still be referring to the state being replaced.
        delegate.reset();
        state.reset();
    }
}

TEST_F(ShellTest, theWindowsViewIsMadeAgainWhenTheLibraryModelIsReplaced)
{
    QList<appcore::LibraryModel *> seen;
    // The view factory looks at this pointer each time it runs, so it is set before the launch to
    // record the first view as well.
    viewLibraries = &seen;
    // A first run opens the window during the launch, which is what makes the first view exist by
    // the next checks.
    settings->setOnboardingDone(false);
    ASSERT_TRUE(launch());
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.constFirst(), state->library());
    QWidget *first = delegate->mainWindow()->window()->centralWidget();

    // The signal is sent by hand while the model stays the same, so the test covers the shell's
    // answer to the signal and not the replacing itself. The new view is expected at once, without
    // running the event loop.
    Q_EMIT state->libraryChanged();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_NE(delegate->mainWindow()->window()->centralWidget(), first);
    EXPECT_EQ(seen.constLast(), state->library());
}

TEST_F(ShellTest, aLibraryThatCannotOpenShowsTheAttentionState)
{
    // An ordinary file stands where the library's parent folder would have to be, so no folder can
    // be made below it and opening the database fails on any file system.
    ASSERT_TRUE(testsupport::writeFile(path(QStringLiteral("blocker")), "a file, not a folder"));
    appcore::AppStateOptions broken = options();
    broken.libraryPath = path(QStringLiteral("blocker/Plimrook/Plimrook.sqlite"));
    settings->setOnboardingDone(false);
    // A library that fails to open does not keep the shell from starting: the launch still
    // succeeds and the failure is found in lastError().
    ASSERT_TRUE(launch(broken));
    ASSERT_TRUE(state->lastError().has_value());
    EXPECT_TRUE(windowVisible()) << "the first run's window opens all the same";
    // The same condition is read in three places, the state shown, the accessible label and the
    // tray's tooltip, so that they cannot drift apart.
    EXPECT_EQ(delegate->statusItem()->shownState(), appcore::MenuBarState::attention);
    EXPECT_EQ(delegate->statusItem()->label(), QStringLiteral("Plimvale, needs attention"));
    EXPECT_EQ(delegate->statusItem()->trayIcon().toolTip(), QStringLiteral("Plimvale, needs attention"));

    // The icon follows the state's parts: pausing wins over attention.
    state->setIsPaused(true);
    // The error is still there at this point; only the pause was added. The label therefore shows
    // which of two conditions that hold together comes first.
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
    // The bar's first menu carries the application's name, and an item in the list below has that
    // name too. They are told apart by where they are read: titles from the bar, items from
    // menuActions().
    EXPECT_EQ(menus,
              (QStringList{QStringLiteral("Plimvale"), QStringLiteral("Edit"), QStringLiteral("Window")}));

    // Title and shortcut are compared as pairs and in order, so moving an action fails as well as
    // renaming it. An empty key sequence means the action must have no shortcut.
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

    // The tray's menu: the commands that need no window, in groups; a separator reads "-".
    QStringList tray;
    for (QAction *action : delegate->trayMenu()->actions())
        tray.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(tray, (QStringList{QStringLiteral("Plimvale"), QStringLiteral("Search Screenshots"),
                                 QStringLiteral("-"), QStringLiteral("Undo"), QStringLiteral("-"),
                                 QStringLiteral("Check for Updates\u2026"), QStringLiteral("Settings\u2026"),
                                 QStringLiteral("Welcome Guide\u2026"), QStringLiteral("About Plimvale"),
                                 QStringLiteral("-"), QStringLiteral("Quit Plimvale")}));
    // The bar's separators too.
    QStringList application;
    // The application menu is taken by its place as the first on the bar, which the check of the
    // menu titles has already settled.
    for (QAction *action : bar->actions().constFirst()->menu()->actions())
        application.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(application,
              (QStringList{QStringLiteral("About Plimvale"), QStringLiteral("Check for Updates\u2026"),
                           QStringLiteral("-"), QStringLiteral("Settings\u2026"),
                           QStringLiteral("Welcome Guide\u2026"), QStringLiteral("-"),
                           QStringLiteral("Hide Plimvale"), QStringLiteral("Quit Plimvale")}));

    // No feed configured: no check can start.
    delegate->validateMenus();
    // The menus were validated just before this, so the enabled state read here reflects the
    // present conditions and not those at launch.
    EXPECT_FALSE(delegate->updateMenuItem()->isEnabled());
    // Undo is always there; with nothing to undo it does nothing.
    EXPECT_TRUE(delegate->undoMenuItem()->isEnabled());
    // There has been no rename and no text field is involved, so this trigger covers the empty
    // case: it has to come back without harm.
    delegate->undoMenuItem()->trigger();

    // Ctrl+F shows the search panel with a fresh query, also when it is open.
    const int opens = state->searchPanelOpens();
    // The count of opens is read before this first trigger, so both triggers are part of the
    // difference checked below.
    actionTitled(*delegate, QStringLiteral("Search Screenshots"))->trigger();
    // Kept as a mark of the first query only. After the second trigger the pointer is compared and
    // not followed, since that model may no longer exist.
    appcore::SearchModel *first = delegate->searchPanel()->search();
    actionTitled(*delegate, QStringLiteral("Search Screenshots"))->trigger();
    EXPECT_TRUE(delegate->searchPanel()->isVisible());
    EXPECT_NE(delegate->searchPanel()->search(), first);
    // Asking for the panel while it is open counts as another opening, hence 2 and not 1.
    EXPECT_EQ(state->searchPanelOpens(), opens + 2);
    // 22 % of the available 772 below its top, centred.
    EXPECT_EQ(delegate->searchPanel()->panel()->pos(), QPoint(300, 198));
    // Unlike the menu action, which shows the panel again, toggling an open panel hides it.
    delegate->toggleSearchPanel();
    EXPECT_FALSE(delegate->searchPanel()->isVisible());

    // Welcome Guide brings onboarding back.
    settings->setOnboardingDone(true);
    // Onboarding was set to done just before, so the false read afterwards can come only from this
    // action.
    actionTitled(*delegate, QStringLiteral("Welcome Guide\u2026"))->trigger();
    EXPECT_FALSE(settings->onboardingDone());
    EXPECT_TRUE(windowVisible());
}

TEST_F(ShellTest, undoGoesToATextFieldThatCanUndoElseToTheNewestRename)
{
    auto library = openLibrary();
    library->upsertWatchedFolder(watched(), platform::bookmarks::create(QUrl::fromLocalFile(watched())),
                                 false);
    // Lets go of the test's hold on the library once the watched folder is stored, before the
    // shell opens the library for itself.
    library.reset();
    settings->setOnboardingDone(false);
    ASSERT_TRUE(launch());
    QMainWindow *window = delegate->mainWindow()->window();
    // The field is a child of the central widget, so the window owns it and nothing here deletes
    // it. A child added to a window already on screen stays hidden until shown, and a hidden
    // widget cannot hold the focus.
    auto *field = new QLineEdit(window->centralWidget());
    field->show();
    QApplication::setActiveWindow(window);
    field->setFocus();
    // Where Undo goes depends on the focused widget, so the rest of the test would prove nothing
    // if the focus had not arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 5000));

    const QString dropped = dropScreenshot(watched(), 1);
    // Covers the whole way from the file appearing in the watched folder to its rename being
    // recorded, which is why the limit is much longer than for the focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->recent().isEmpty(); }, 60000));
    const store::Screenshot renamed = state->recent().constFirst();
    // The file was moved to its new name, not copied, so the old path has to be free. The last
    // step relies on this when it waits for that path to exist again.
    ASSERT_FALSE(QFileInfo::exists(dropped));
    // The capsule that showed the rename took no focus.
    ASSERT_TRUE(delegate->capsule()->panel() && delegate->capsule()->panel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field);

    // Typing in the field: Undo (from the menu or Ctrl+Z) undoes the typing, the rename stays.
    QTest::keyClicks(field, QStringLiteral("harbor"));
    // One undo takes back the whole word because the line edit joins characters typed in a row
    // into a single step.
    delegate->undoMenuItem()->trigger();
    EXPECT_EQ(field->text(), QString());
    QTest::keyClicks(field, QStringLiteral("tide"));
    // The same as the menu's Undo, this time by key, since a key press reaches the field before or
    // instead of the menu action.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    // The file still has its new name, so neither of the two undos went past the field to the
    // rename.
    EXPECT_TRUE(QFileInfo::exists(renamed.path));

    // Nothing left to undo in the field: Ctrl+Z there undoes the rename.
    ASSERT_FALSE(field->isUndoAvailable());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // Putting the name back is not finished when the key press returns, so the original path is
    // waited for. Only then is it meaningful to check that the renamed path is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(dropped); }, 20000));
    EXPECT_FALSE(QFileInfo::exists(renamed.path));
}

// The edit commands reach a focused field that has them and pass over a
// focused widget without them (the grid, a button) without a warning each time.
TEST_F(ShellTest, editCommandsGoOnlyToAFocusedWidgetThatHasThem)
{
    settings->setOnboardingDone(false);
    ASSERT_TRUE(launch());
    QMainWindow *window = delegate->mainWindow()->window();
    auto *field = new QLineEdit(QStringLiteral("harbor"), window->centralWidget());
    auto *button = new QPushButton(QStringLiteral("Plain"), window->centralWidget());
    field->show();
    button->show();
    QApplication::setActiveWindow(window);
    // Looks the action up anew and triggers it. A failed ASSERT inside the lambda leaves only the
    // lambda, so it spares the null action but does not end the test.
    const auto command = [&](const char *title) {
        QAction *action = actionTitled(*delegate, QString::fromLatin1(title));
        ASSERT_NE(action, nullptr) << title;
        action->trigger();
    };
    // Undo is left out because it has a second target: without a field that can undo it goes on to
    // the newest rename.
    const char *const commands[] = {"Redo", "Cut", "Copy", "Paste", "Select All"};

    // Created before the first command so that no warning escapes it. The text searched for is the
    // one Qt logs when a method is invoked by name on an object that does not have it.
    testsupport::LogCapture log;
    button->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == button; }, 5000));
    for (const char *title : commands)
        command(title);
    EXPECT_EQ(log.count(QStringLiteral("No such method")), 0) << log.captured().join(u'\n').toStdString();
    // The field is visible in the same window but has no focus, so a Cut or Paste that looked for
    // some text field instead of the focused one would show up here.
    EXPECT_EQ(field->text(), QStringLiteral("harbor"));

    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 5000));
    // With the selection cleared, the selected text found next can come only from the Select All
    // command.
    field->deselect();
    command("Select All");
    EXPECT_EQ(field->selectedText(), QStringLiteral("harbor"));
    // Depends on the selection made just before: the whole word leaves the field and goes to the
    // clipboard. Two pastes then put it back twice, giving "harborharbor", which also shows that
    // Paste adds at the cursor.
    command("Cut");
    EXPECT_EQ(field->text(), QString());
    command("Paste");
    command("Paste");
    EXPECT_EQ(field->text(), QStringLiteral("harborharbor"));
    EXPECT_EQ(log.count(QStringLiteral("No such method")), 0);
}

TEST_F(ShellTest, settingsApplyAfterOneHopAndOnlyWhatChanged)
{
    settings->setOnboardingDone(true);
    ASSERT_TRUE(launch());
    EXPECT_EQ(delegate->appearanceOverride(), std::nullopt);
    // Taken as a base so that later checks count the changes made by this test and not those made
    // during the launch.
    const int changes = delegate->appearanceChanges();
    // No X server here: the hot key reports that it cannot be had.
    EXPECT_EQ(delegate->hotKeyStatus(), platform::HotKey::Result::unavailable);

    settings->setAppearance(appcore::AppearanceMode::dark);
    // No event has been processed since the setting changed, so the old value must still be in
    // force.
    EXPECT_EQ(delegate->appearanceOverride(), std::nullopt) << "applied after a hop, not at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->appearanceOverride().has_value(); }, 5000));
    EXPECT_EQ(delegate->appearanceOverride(), appcore::AppearanceMode::dark);
    EXPECT_TRUE(design::ResolvedAppearance::of(nullptr).isDark()) << "the app's windows turn dark";
    settings->setAppearance(appcore::AppearanceMode::dark);
    QCoreApplication::processEvents();
    // Dark was set twice and the events were processed after the second time, so a repeated
    // application would have made this changes + 2.
    EXPECT_EQ(delegate->appearanceChanges(), changes + 1) << "an unchanged appearance is not set again";
    settings->setAppearance(appcore::AppearanceMode::light);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !design::ResolvedAppearance::of(nullptr).isDark(); }, 5000));
    EXPECT_EQ(delegate->appearanceOverride(), appcore::AppearanceMode::light);
    settings->setAppearance(appcore::AppearanceMode::system);
    // Following the system is expressed by having no override at all, not by an override that
    // holds the value system.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->appearanceOverride().has_value(); }, 5000));
    EXPECT_EQ(design::AppearanceSource::instance().choice(), design::SchemeChoice::system);

    // The taskbar entry: wanted, or while the library window shows.
    settings->setShowDockIcon(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return delegate->activationPolicy() == shell::ActivationPolicy::regular; }, 5000));
    // The window is brought up before the taskbar entry is switched off, so that one reason for
    // the regular policy takes over from the other. Closing the window then removes the last one.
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
    // chosenFolder is still empty, so this request ends as if the user had cancelled. The
    // fixture's chooser records the call all the same.
    state->batch()->chooseFolder();
    ASSERT_EQ(chooserCalls.size(), 1);
    // The fixture joins the prompt and the message with a bar character, so one string covers both
    // texts.
    EXPECT_EQ(
        chooserCalls.constFirst(),
        QStringLiteral("Preview Names|Plimvale names the screenshots in this folder and shows you every "
                       "name before changing anything."));
    EXPECT_TRUE(windowVisible()) << "the batch chooser brings the library forward";
    EXPECT_EQ(chooserParents.constFirst(), delegate->mainWindow()->window())
        << "it stands over the library window";
    EXPECT_EQ(chooserStarts.constFirst(), QUrl::fromLocalFile(appcore::suggestedScreenshotFolder()));

    // From here on the chooser answers with a real folder. Its call is counted at once, while the
    // folder joins the state's list later and is waited for.
    chosenFolder = QUrl::fromLocalFile(watched());
    state->addFolder();
    EXPECT_EQ(chooserCalls.size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->folders().size() == 1; }, 10000));
}

TEST(MainWindowFrameTest, aSavedFrameComesBackOnAScreenThatExists)
{
    // The free area starts at y = 28 and ends at y = 800, below a top bar 28 pixels high. The
    // expected frames are worked out against this area and not against the full screen.
    const QList<shell::ScreenArea> laptop{{QRect(0, 0, 1280, 800), QRect(0, 28, 1280, 772)}};
    const QList<shell::ScreenArea> twoScreens{laptop.constFirst(),
                                              {QRect(1280, 0, 1920, 1080), QRect(1280, 28, 1920, 1052)}};
    // With nothing saved, 980 x 640 is centred in the free area: x = (1280 - 980) / 2 = 150 and y
    // = 28 + (772 - 640) / 2 = 94. A saved frame keeps its size where it fits and is moved only as
    // far as needed: 1000 x 700 from the lost second screen gets x = 1280 - 1000 = 280 and y = 800
    // - 700 = 100. One that is too small grows to 720 x 480 in place.
    const struct {
        const char *what;
        std::optional<QRect> saved;
        QList<shell::ScreenArea> screens;
        QRect expected;
        // Frames are given without decoration, so the margins shrink the room left for them. At
        // the bottom right, 900 x 600 ends up at x = 1280 - 1 - 900 = 379 and y = 800 - 5 - 600 =
        // 195. On the small screen the size gives way too: 683 - 2 = 681 wide and 354 - 25 = 329
        // high, below the usual minimum. Rows that leave this out have no decoration.
        QMargins decoration = {}; // the window manager's title bar and borders
    } cases[] = {
        {"none saved: default size, centred", std::nullopt, laptop, QRect(150, 94, 980, 640)},
        {"saved and still fits", QRect(100, 100, 900, 600), laptop, QRect(100, 100, 900, 600)},
        {"on the second screen", QRect(1500, 200, 1000, 700), twoScreens, QRect(1500, 200, 1000, 700)},
        {"the second screen is gone", QRect(1500, 200, 1000, 700), laptop, QRect(280, 100, 1000, 700)},
        {"smaller than the minimum", QRect(10, 40, 300, 200), laptop, QRect(10, 40, 720, 480)},
        {"hanging off the top-left", QRect(-400, -300, 980, 640), laptop, QRect(0, 28, 980, 640)},
        {"content at the top: its title bar comes down into the free area", QRect(100, 28, 900, 600), laptop,
         QRect(100, 48, 900, 600), QMargins(1, 20, 1, 5)},
        {"against the bottom-right, borders and all", QRect(600, 400, 900, 600), laptop,
         QRect(379, 195, 900, 600), QMargins(1, 20, 1, 5)},
        {"a screen smaller than the minimum: the window fits it whole",
         std::nullopt,
         {{QRect(0, 0, 683, 384), QRect(0, 0, 683, 354)}},
         QRect(1, 20, 681, 329),
         QMargins(1, 20, 1, 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The placement is a static calculation on plain values, so these cases need no window, no
        // fixture and no running shell.
        EXPECT_EQ(shell::MainWindowController::restoredFrame(c.saved, c.screens, 0, c.decoration),
                  c.expected);
    }
}

TEST_F(ShellTest, theLibraryWindowKeepsItsFrameAcrossRuns)
{
    settings->setOnboardingDone(false);
    ASSERT_TRUE(launch());
    QMainWindow *window = delegate->mainWindow()->window();
    ASSERT_TRUE(window->isVisible());
    // Larger than 720 x 480 and well inside the free area, with its right edge at 860 and its
    // bottom at 640. Nothing in the placement rules has a reason to change it, so it must come
    // back exactly.
    window->setGeometry(QRect(60, 80, 800, 560));
    window->close();
    // Ends the first run completely. What carries the frame over is the frames file in the test's
    // folder, which both launches are pointed at.
    delegate.reset();
    state.reset();

    // Onboarding is still not done, so the second run opens the window by itself and its geometry
    // can be read at once.
    ASSERT_TRUE(launch());
    EXPECT_EQ(delegate->mainWindow()->window()->geometry(), QRect(60, 80, 800, 560));
}

TEST_F(ShellTest, theChosenShortcutTogglesTheSearchPanelAndTheOldOneIsLetGo)
{
    // Key grabs need a real X server, which the fixture's own display setting rules out. This one
    // serves the hot key alone and ends with the test.
    testsupport::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb is not available";
    // Sends a combination from outside the application, so it arrives through the grab and not
    // through Qt's own key events. A null answer from the command counts as a press that failed.
    const auto press = [&](const char *keys) {
        return !server.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)})
                    .isNull();
    };
    settings->setOnboardingDone(true);
    state = makeState();
    // Repeats the steps of launch() by hand, because the display has to be changed after the
    // environment is made and before the delegate takes it.
    shell::ShellEnvironment env = environment();
    env.hotKeyDisplay = server.display();
    delegate = std::make_unique<shell::AppDelegate>(*state, std::move(env));
    delegate->launch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->started(); }, 20000));
    EXPECT_EQ(delegate->hotKeyStatus(), platform::HotKey::Result::registered);

    ASSERT_TRUE(press("alt+shift+space"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->searchPanel()->isVisible(); }, 5000));
    // The panel has to be open before the second press: the combination toggles, so two presses in
    // a row without the wait would leave it unclear which one was handled.
    ASSERT_TRUE(press("alt+shift+space"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->searchPanel()->isVisible(); }, 5000));

    settings->setHotkey(appcore::HotkeyPreset::controlOptionSpace);
    QCoreApplication::processEvents(); // the settings reach the shell after one hop
    const int opens = state->searchPanelOpens();
    // The old combination goes first on purpose. Were it still held, it would open the panel and
    // the new one would close it again, so the wait for a visible panel would fail.
    ASSERT_TRUE(press("alt+shift+space"));
    ASSERT_TRUE(press("ctrl+alt+space"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->searchPanel()->isVisible(); }, 5000));
    EXPECT_EQ(state->searchPanelOpens(), opens + 1) << "only the new combination opens it";

    // Off: no combination at all, and nothing reported as refused.
    settings->setHotkey(appcore::HotkeyPreset::off);
    // Waiting for the registration to go away is needed because the setting arrives later. The
    // empty status differs from unavailable: nothing was asked for, so nothing was refused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->hotKey().isRegistered(); }, 5000));
    EXPECT_EQ(delegate->hotKeyStatus(), std::nullopt);
}

TEST_F(ShellTest, thePopoversOpenLibraryClosesItThenShowsTheWindow)
{
    settings->setOnboardingDone(true);
    ASSERT_TRUE(launch());
    // Onboarding is done and there is a tray, so the library window is not on screen yet; if it is
    // visible at the end, the button brought it up.
    delegate->statusItem()->show(QPoint(600, 10));
    ASSERT_TRUE(delegate->statusItem()->isPopoverOpen());
    QPushButton *open = nullptr;
    for (QPushButton *button : delegate->statusItem()->panel()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Open Library"))
            open = button;
    ASSERT_NE(open, nullptr);
    open->click();
    // Checked straight after the click, without processing events: the popover has to be gone by
    // the time the click returns.
    EXPECT_FALSE(delegate->statusItem()->isPopoverOpen());
    EXPECT_TRUE(windowVisible());
}

TEST_F(ShellTest, theMenuShortcutsWorkFromTheKeyboardWhereverTheFocusIsInTheLibraryWindow)
{
    settings->setOnboardingDone(false);
    ASSERT_TRUE(launch());
    QMainWindow *window = delegate->mainWindow()->window();
    auto *field = new QLineEdit(window->centralWidget());
    auto *plain = new QWidget(window->centralWidget());
    // A bare QWidget starts with the NoFocus policy. With this one it can be focused like a
    // control, but it has no editing of its own to compete for the keys.
    plain->setFocusPolicy(Qt::StrongFocus);
    field->show();
    plain->show();

    struct Case {
        const char *what;
        Qt::Key key;
        std::function<bool()> done;
    };
    // The effect is read right after the key press, so each action has to finish within it. Hiding
    // and closing look the same from here, as both leave the window invisible.
    const Case cases[] = {
        {"Ctrl+, opens the settings", Qt::Key_Comma,
         [&] { return state->library()->section() == appcore::LibrarySection::settings(); }},
        {"Ctrl+F opens the search panel", Qt::Key_F, [&] { return delegate->searchPanel()->isVisible(); }},
        {"Ctrl+H hides the window", Qt::Key_H, [&] { return !window->isVisible(); }},
        {"Ctrl+W closes the window", Qt::Key_W, [&] { return !window->isVisible(); }},
        {"Ctrl+M minimizes the window", Qt::Key_M, [&] { return window->isMinimized(); }},
    };
    // The cast gives both entries one type, which a braced list in a range loop needs. The field
    // matters because a text field may claim key presses before the window's shortcuts see them.
    for (QWidget *focus : {static_cast<QWidget *>(plain), static_cast<QWidget *>(field)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (focus == field ? " from a text field" : ""));
            // Undoes what an earlier round left behind: the settings section from Ctrl+, and the
            // panel from Ctrl+F. Otherwise a later round could find its effect already there and
            // pass without its shortcut working.
            state->library()->setSection(appcore::LibrarySection::all());
            // The panel can only be toggled here, so it is asked for its state first; toggling a
            // hidden one would open it.
            if (delegate->searchPanel()->isVisible())
                delegate->toggleSearchPanel();
            // Hide, close and minimize each leave the window out of reach, and a window that is
            // not on screen cannot take the focus for the next key.
            delegate->reopen();
            ASSERT_TRUE(window->isVisible());
            ASSERT_FALSE(window->isMinimized()) << "reopening brings a minimized window back";
            QApplication::setActiveWindow(window);
            focus->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == focus; }, 5000));
            QTest::keyClick(focus, c.key, Qt::ControlModifier);
            EXPECT_TRUE(c.done());
        }
    }
}

TEST_F(ShellTest, settingsFromTheMenuShowTheSettingsAlsoWhenTheWindowComesBackOnThem)
{
    settings->setOnboardingDone(true);
    ASSERT_TRUE(launchWithScreens());

    // The first round creates the window on the settings. The second opens it while the library is
    // still on the section the first round left, so the request changes nothing in the model and
    // must still end on the settings.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the window was never shown" : "the window was closed on the settings");
        delegate->openSettings();
        QMainWindow *window = delegate->mainWindow()->window();
        ASSERT_TRUE(window->isVisible());
        QApplication::setActiveWindow(window);
        // Activating the window moves the focus, and the sidebar reacts to its rows being chosen.
        // Processing the events first lets such a reaction show itself before the section is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(state->library()->section(), appcore::LibrarySection::settings());
        window->close();
    }

    // Moving through the sidebar with the keys still chooses its rows.
    delegate->openSettings();
    QMainWindow *window = delegate->mainWindow()->window();
    QApplication::setActiveWindow(window);
    auto *sidebar = window->findChild<QListWidget *>();
    ASSERT_NE(sidebar, nullptr);
    sidebar->setFocus();
    QTest::keyClick(sidebar, Qt::Key_Down);
    EXPECT_NE(state->library()->section(), appcore::LibrarySection::settings());
    QTest::keyClick(sidebar, Qt::Key_Up);
    EXPECT_EQ(state->library()->section(), appcore::LibrarySection::all());
}

// The guide shows no settings of its own: with the local model silent its
// style page offers Open Settings, which brings the Naming page (where the
// model is told of) up in a window that belongs to the guide's window, while
// the guide stays on its step. Asked again, the same window comes back.
TEST_F(ShellTest, theGuidesOpenSettingsShowsTheNamingPageInAWindowOverTheGuide)
{
    settings->setOnboardingDone(false);
    ASSERT_TRUE(launchWithScreens());
    // Whether the style page offers the button depends on this banner, which is found out after
    // the launch, so the search for the button has to wait for it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->modelBanner() == appcore::ModelBanner::intelligenceOff; }, 20000))
        << "nothing answers at the model's address";
    QMainWindow *window = delegate->mainWindow()->window();
    ASSERT_TRUE(window && window->isVisible()) << "the first run shows the guide";
    auto *root = qobject_cast<screens::MainWindowView *>(window->centralWidget());
    ASSERT_TRUE(root && root->stage());
    screens::OnboardingState &guide = root->stage()->card()->state();
    // The second condition ends the loop when style is not among the visible steps: with five of
    // them it stops at index 4, as 4 + 1 is not below 5, and the check after the loop then fails
    // instead of the test hanging.
    while (guide.step() != screens::OnboardingState::Step::style &&
           guide.currentIndex() + 1 < guide.visibleSteps().size())
        guide.advance(1);
    ASSERT_EQ(guide.step(), screens::OnboardingState::Step::style);
    // Remembered before the settings are asked for, to show later that the library was not moved
    // to its settings section behind the guide.
    const appcore::LibrarySection section = state->library()->section();

    // Asks for visibility relative to the root, so buttons on guide pages that are not showing are
    // passed over. The result says whether a button was found and clicked.
    const auto openSettings = [&] {
        for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
            if (button->text() == screens::onboardingtexts::openSettings && button->isVisibleTo(root)) {
                button->click();
                return true;
            }
        return false;
    };
    ASSERT_TRUE(openSettings()) << "the style page offers Open Settings";
    // Direct children only: the settings window has to belong to the library window itself, not to
    // some widget inside it.
    const QList<screens::SettingsWindow *> made =
        window->findChildren<screens::SettingsWindow *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(made.size(), 1);
    screens::SettingsWindow *settingsWindow = made.constFirst();
    EXPECT_TRUE(settingsWindow->isVisible());
    // Having a parent does not make it an embedded widget; it must still be a window of its own.
    EXPECT_TRUE(settingsWindow->isWindow());
    ASSERT_TRUE(settingsWindow->windowHandle());
    // The parent of the widget settles who deletes it; this relation between the native windows is
    // what tells the window manager to keep it above the guide. The handle exists once the window
    // has been shown, hence the check before it is used.
    EXPECT_EQ(settingsWindow->windowHandle()->transientParent(), window->windowHandle());
    auto *view = qobject_cast<screens::SettingsView *>(settingsWindow->view());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->selectedPage(), screens::SettingsPage::naming);
    auto *naming = qobject_cast<screens::NamingSettings *>(view->pageWidget());
    ASSERT_TRUE(naming);
    EXPECT_TRUE(naming->localModelLabel()->text().contains(QStringLiteral("127.0.0.1:9")))
        << naming->localModelLabel()->text().toStdString();
    EXPECT_EQ(guide.step(), screens::OnboardingState::Step::style) << "the guide stays where it was";
    EXPECT_TRUE(root->stage()) << "the window still shows the guide";
    EXPECT_EQ(state->library()->section(), section) << "the library behind the guide is left alone";

    // Closed and asked again, from another page: the same window, on Naming.
    state->library()->setSettingsPage(QStringLiteral("privacy"));
    // Closing must hide the window and not delete it, since settingsWindow and view are both used
    // again below.
    settingsWindow->close();
    EXPECT_FALSE(settingsWindow->isVisible());
    ASSERT_TRUE(openSettings());
    EXPECT_TRUE(settingsWindow->isVisible());
    EXPECT_EQ(window->findChildren<screens::SettingsWindow *>(QString(), Qt::FindDirectChildrenOnly).size(),
              1);
    // The last page had been set to privacy in the meantime, so Naming here shows that the guide's
    // button chooses its page itself each time.
    EXPECT_EQ(view->selectedPage(), screens::SettingsPage::naming);
}

// While the guide holds the library window, the tray popover's Settings and
// the menu's Settings… lead to the settings too: the same window over the
// guide that the guide's own Open Settings brings up, on the last page; the
// guide stays where it was. Once the guide is done, the library window shows
// them in place again.
TEST_F(ShellTest, settingsAskedForWhileTheGuideShowsComeUpInTheWindowOverTheGuide)
{
    settings->setOnboardingDone(false);
    ASSERT_TRUE(launchWithScreens());
    QMainWindow *window = delegate->mainWindow()->window();
    ASSERT_TRUE(window && window->isVisible()) << "the first run shows the guide";
    auto *root = qobject_cast<screens::MainWindowView *>(window->centralWidget());
    ASSERT_TRUE(root && root->stage());
    screens::OnboardingState &guide = root->stage()->card()->state();
    // Moves off the first step, so that a guide started over would be noticed by its step.
    guide.advance(1);
    const screens::OnboardingState::Step step = guide.step();
    const appcore::LibrarySection section = state->library()->section();
    // Privacy is picked because the guide's own button leads to Naming; finding Privacy shows that
    // these two entries follow the last page.
    state->library()->setSettingsPage(QStringLiteral("privacy"));

    // Searched again at each call, as the window does not exist before the first entry asks for
    // it.
    const auto settingsWindows = [&] {
        return window->findChildren<screens::SettingsWindow *>(QString(), Qt::FindDirectChildrenOnly);
    };
    // Both entries have to lead to the same result, so they share the checks below. A failed
    // ASSERT inside one of them ends only that lambda, and the checks after the call still run.
    const struct {
        const char *what;
        std::function<void()> ask;
    } entries[] = {
        {"the popover's Settings",
         [&] {
             delegate->statusItem()->show(QPoint(600, 10));
             ASSERT_TRUE(delegate->statusItem()->isPopoverOpen());
             QAbstractButton *gear = nullptr;
             for (QAbstractButton *button :
                  delegate->statusItem()->panel()->findChildren<QAbstractButton *>())
                 if (button->accessibleName() == screens::texts::settings)
                     gear = button;
             ASSERT_NE(gear, nullptr);
             gear->click();
             EXPECT_FALSE(delegate->statusItem()->isPopoverOpen());
         }},
        {"the menu's Settings…",
         [&] { actionTitled(*delegate, QStringLiteral("Settings\u2026"))->trigger(); }},
    };
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.what);
        for (screens::SettingsWindow *open : settingsWindows())
            open->close();
        // With the library window hidden too, its being visible afterwards is the work of the
        // request and not left over from the launch or the round before.
        window->hide();

        entry.ask();
        // Still one in the second round, although the first round's window was closed: it stays a
        // child of the library window and is used again.
        ASSERT_EQ(settingsWindows().size(), 1);
        screens::SettingsWindow *settingsWindow = settingsWindows().constFirst();
        EXPECT_TRUE(window->isVisible()) << "the guide comes up under them";
        EXPECT_TRUE(settingsWindow->isVisible());
        ASSERT_TRUE(settingsWindow->windowHandle());
        EXPECT_EQ(settingsWindow->windowHandle()->transientParent(), window->windowHandle());
        auto *view = qobject_cast<screens::SettingsView *>(settingsWindow->view());
        ASSERT_TRUE(view);
        EXPECT_EQ(view->selectedPage(), screens::SettingsPage::privacy) << "on the last page";
        // The stage found in the window is the one the root knows, so the guide was neither
        // replaced nor put there twice.
        EXPECT_EQ(root->stage(), window->findChild<screens::OnboardingStage *>()) << "the guide still shows";
        EXPECT_EQ(guide.step(), step) << "the guide stays on its step";
        EXPECT_EQ(state->library()->section(), section) << "the library behind the guide is left alone";
    }

    // Done with the guide: the library window shows the settings in place.
    for (screens::SettingsWindow *open : settingsWindows())
        open->close();
    settings->setOnboardingDone(true);
    // The finished guide reaches the shell through the event loop, so without this the next
    // request could still be answered as if the guide were showing.
    QCoreApplication::processEvents();
    actionTitled(*delegate, QStringLiteral("Settings\u2026"))->trigger();
    // The opposite of the rounds above, where the section had to stay as it was: now the library
    // itself moves to the settings.
    EXPECT_EQ(state->library()->section(), appcore::LibrarySection::settings());
    // A settings window from before may still exist as a child, so what counts is that none is
    // visible, not that there is none.
    for (screens::SettingsWindow *open : settingsWindows())
        EXPECT_FALSE(open->isVisible());
}

/*
 * Checks what the settings page says about the search shortcut, against real key grabs on a
 * private X server. A second X client can take the shortcut first; the shell is then launched on a
 * chosen display, and its hot key result is passed on to the status that the settings page shows.
 * The tests compare that result with the labels visible in the main window.
 */
#include "ShellFixture.h"

#include "Platform/XvfbServer.h"
#include "Plimvale/ScreenViews.h"
#include "Screens/Settings/SettingsTexts.h"
#include "Screens/Settings/ShellStatus.h"
#include "Support/Artifacts.h"
#include "Support/Eventually.h"

#include <QLabel>
#include <QMainWindow>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

using testsupport::ShellFixture;

namespace {

namespace texts = screens::settingstexts;

// An X client holding Alt+Shift+Space (the default search shortcut) for as
// long as it lives.
class ShortcutHolder {
public:
    explicit ShortcutHolder(const QByteArray &display)
        : m_connection(xcb_connect(display.constData(), nullptr))
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, 0x20);
        const xcb_keycode_t space = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        // The checked request waits for the server's verdict, so the grab is already in force when
        // the constructor returns and the shell tries for the same keys.
        xcb_generic_error_t *error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 0, root, XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT,
                                               space, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        // Keycode 0 means any key to a grab (XCB_GRAB_ANY), so a grab made without a real code for
        // space does not count.
        m_holding = space != 0 && !error;
        std::free(error);
    }
    ~ShortcutHolder() { xcb_disconnect(m_connection); }
    ShortcutHolder(const ShortcutHolder &) = delete;
    ShortcutHolder &operator=(const ShortcutHolder &) = delete;

    bool holding() const { return m_holding; }

private:
    xcb_connection_t *m_connection;
    bool m_holding = false;
};

// The shell with the real screens, its hot key on a private X server, and
// the settings page opened as the user opens it.
class HotKeyStatusTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        if (!server.isRunning())
            GTEST_SKIP() << "Xvfb is not available";
        settings->setOnboardingDone(true);
    }

    bool launchOn(const QByteArray &display)
    {
        // Takes the place of the fixture's launch, because the display and the views must be in
        // the environment before the delegate is made from it.
        state = makeState(options());
        shell::ShellEnvironment env = environment();
        env.hotKeyDisplay = display;
        // The guide is done: no folder is chosen here.
        env.views = shell::screenViews(&status, appcore::FolderChooser());
        delegate = std::make_unique<shell::AppDelegate>(*state, std::move(env));
        // Connected before the launch, so the first result of registering the shortcut reaches the
        // status.
        shell::followHotKeyStatus(*delegate, status);
        delegate->launch();
        return testsupport::eventually([&] { return delegate->started(); }, 20000);
    }

    // A label of the open main window showing `text`, if one shows.
    QLabel *visibleLabel(QStringView text) const
    {
        QMainWindow *window = delegate->mainWindow()->window();
        // Hidden labels do not count, since a page may keep one in place without showing it.
        if (!window || !window->isVisible())
            return nullptr;
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->text() == text && label->isVisible())
                return label;
        return nullptr;
    }
    QLabel *visibleProblem() const { return visibleLabel(texts::shortcutNotTaken); }

    testsupport::XvfbServer server;
    // Outlives the views that read it: the fixture drops them in TearDown.
    screens::ShellStatus status;
};

} // namespace

TEST_F(HotKeyStatusTest, aShortcutAnotherProgramHoldsIsSaidOnTheSettingsPageUntilAnotherIsChosen)
{
    // Has to come before the launch: the first client to grab the keys keeps them.
    ShortcutHolder holder(server.display());
    ASSERT_TRUE(holder.holding());
    ASSERT_TRUE(launchOn(server.display()));
    EXPECT_EQ(delegate->hotKeyStatus(), platform::HotKey::Result::refused);

    delegate->openSettings();
    EVENTUALLY_TRUE(visibleProblem() != nullptr);
    EXPECT_EQ(visibleProblem()->textFormat(), Qt::PlainText);
    testsupport::writeArtifact(delegate->mainWindow()->window()->grab().toImage(),
                               QStringLiteral("settings-shortcut-held.png"));

    // The holder still has its keys; choosing another shortcut is what makes the line go, without
    // a restart.
    settings->setHotkey(appcore::HotkeyPreset::controlOptionSpace);
    EVENTUALLY_TRUE(visibleProblem() == nullptr);
    EXPECT_EQ(delegate->hotKeyStatus(), platform::HotKey::Result::registered);
}

TEST_F(HotKeyStatusTest, noLineWhenTheShortcutIsTakenOrThisDesktopGrabsNoKeys)
{
    struct Case {
        const char *name;
        QByteArray display;
        platform::HotKey::Result result;
    };
    for (const Case &c :
         {Case{"taken", server.display(), platform::HotKey::Result::registered},
          Case{"no key grab here", QByteArrayLiteral(":999999"), platform::HotKey::Result::unavailable}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(launchOn(c.display));
        EXPECT_EQ(delegate->hotKeyStatus(), c.result);
        delegate->openSettings();
        // Waits for the shortcut's own label first, or the missing problem line could just mean
        // that the page is not up yet.
        EVENTUALLY_TRUE(visibleLabel(texts::searchShortcut) != nullptr);
        EXPECT_EQ(visibleProblem(), nullptr);
        // Expected in both cases, so a desktop without key grabs is not reported as a refused
        // shortcut.
        EXPECT_TRUE(status.hotkeyRegistered());
        // The delegate goes before the state it refers to, and both go before the next round
        // launches again.
        delegate.reset();
        state.reset();
    }
}

/*
 * Runs HotKey and activateWindow against an Xvfb server, with key presses from xdotool and with
 * further xcb connections in the part of rival clients or of a window manager. The fixture owns
 * the server, so a test gets a fresh one and is skipped when it does not run. The connections meet
 * only in the server's state, which is why the tests make round trips or poll before they judge
 * what another connection did. The plain tests at the end need no X server: they cover a missing
 * display, the portal's trigger text and a Wayland session without the portal.
 */
#include "Platform/HotKey.h"
#include "Platform/HotKeyActivation.h"
#include "Platform/XvfbServer.h"
#include "Support/Eventually.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

const QKeyCombination altShiftSpace(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Space);
const QKeyCombination ctrlAltSpace(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space);

// Another X client, for grabbing keys before us or after us.
class OtherClient {
public:
    explicit OtherClient(const QByteArray &display) : m_connection(xcb_connect(display.constData(), nullptr))
    {
        // The grabs are made on the root of the first screen, so they apply whichever window below
        // it has the focus.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    // Closing the connection also makes the server release the grabs this client holds.
    ~OtherClient() { xcb_disconnect(m_connection); }

    // Whether this client could grab the key (without Lock or NumLock); a
    // successful grab is kept.
    bool grab(xcb_keysym_t keysym, std::uint16_t modifiers)
    {
        // A grab names a keycode, not a keysym, so the keyboard mapping is asked for the codes of
        // the keysym and the first one is taken.
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t code = codes[0];
        std::free(codes);
        xcb_key_symbols_free(symbols);
        // The check waits for the server's verdict: no error means the grab is in place, while a
        // combination held by another client comes back as an error.
        xcb_generic_error_t *error =
            xcb_request_check(m_connection, xcb_grab_key_checked(m_connection, 0, m_root, modifiers, code,
                                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
};

// A plain X client with a window of its own, speaking xcb as Qt's own
// connection would.
class Client {
public:
    explicit Client(const QByteArray &display) : m_connection(xcb_connect(display.constData(), nullptr))
    {
        root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        window = xcb_generate_id(m_connection);
        // serverTime() waits for property changes on this window; without this mask it would wait
        // for an event that never comes.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 40, 40, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        // The server gives the focus only to a viewable window, so the focus tests need it mapped.
        xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
    }
    ~Client() { xcb_disconnect(m_connection); }
    // A copy would disconnect the same connection a second time.
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    xcb_connection_t *connection() const { return m_connection; }

    xcb_atom_t atom(const char *name) const
    {
        // The 0 asks the server to create an atom it does not know yet, so a name can be used here
        // before another client has used it.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }
    void setProperty(xcb_window_t on, const char *name, xcb_atom_t type,
                     const std::vector<std::uint32_t> &values)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, on, atom(name), type, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
        xcb_flush(m_connection);
    }
    // The server's time now, read from the property change it reports.
    std::uint32_t serverTime()
    {
        // Appending zero bytes leaves the name as it was, but the server still reports a change,
        // stamped with its time. The first report in the queue is the one read, so an earlier
        // change to this window's properties would yield an older time.
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            0, nullptr);
        xcb_flush(m_connection);
        while (xcb_generic_event_t *event = xcb_wait_for_event(m_connection)) {
            // The top bit marks an event sent by another client and is masked off to leave the
            // type.
            const bool notify = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
            const std::uint32_t time = reinterpret_cast<xcb_property_notify_event_t *>(event)->time;
            std::free(event);
            if (notify)
                return time;
        }
        // Reached when the connection has failed, as the wait then returns null.
        return 0;
    }
    xcb_window_t focus() const
    {
        // The reply comes after the server has handled this connection's earlier requests, so the
        // call also serves as a barrier for them.
        xcb_get_input_focus_reply_t *reply =
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
        std::free(reply);
        return focus;
    }
    bool exists(xcb_window_t other) const
    {
        xcb_get_geometry_reply_t *reply =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, other), nullptr);
        // The reply is freed first and then merely compared with null; a window that is gone gives
        // an error and so no reply.
        std::free(reply);
        return reply != nullptr;
    }
    // The next client message that reached this client, if one comes.
    std::optional<xcb_client_message_event_t> clientMessage()
    {
        std::optional<xcb_client_message_event_t> found;
        (void)testsupport::eventually([&] {
            // Empties the queue on each try and keeps the first client message; other events, and
            // later messages in the same batch, are dropped.
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                if (!found && (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
                    found = *reinterpret_cast<xcb_client_message_event_t *>(event);
                std::free(event);
            }
            return found.has_value();
        });
        return found;
    }

    xcb_window_t root = 0;
    xcb_window_t window = 0;

private:
    xcb_connection_t *m_connection;
};

constexpr xcb_keysym_t kSpace = 0x20;
// The masks have to name the same combinations as altShiftSpace and ctrlAltSpace, with Mod1 as
// Alt, or the rival grabs would test other keys than the ones registered.
constexpr std::uint16_t kAltShift = XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT;
constexpr std::uint16_t kCtrlAlt = XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL;

class HotKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the bodies can count on a server.
        if (!server.isRunning())
            GTEST_SKIP() << "Xvfb is not available";
    }
    bool press(const char *keys) const
    {
        // Tested for null, not for empty, since xdotool prints nothing when a key press succeeds.
        return !server.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)})
                    .isNull();
    }

    // A fixture member outlives the locals of the test body, so clients and hot keys disconnect
    // while the server still runs.
    testsupport::XvfbServer server;
};

} // namespace

TEST_F(HotKeyTest, aRealKeyPressCallsTheHandlerOnceAlsoWithNumLockOn)
{
    platform::HotKey hotKey(server.display());
    int calls = 0;
    ASSERT_EQ(hotKey.registerKey(altShiftSpace, [&] { ++calls; }), platform::HotKey::Result::registered);

    ASSERT_TRUE(press("alt+shift+space"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 1; }, 5000));
    // Other combinations of the same key are not ours.
    ASSERT_TRUE(press("shift+space"));
    // X compares the modifiers of a grab exactly, locks included, so a press under Num Lock or
    // Caps Lock arrives only if those states are grabbed too. The second press of a lock key turns
    // it off again, which keeps the two cases apart.
    ASSERT_TRUE(press("Num_Lock"));
    ASSERT_TRUE(press("alt+shift+space"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 2; }, 5000));
    ASSERT_TRUE(press("Num_Lock"));
    ASSERT_TRUE(press("Caps_Lock"));
    ASSERT_TRUE(press("alt+shift+space"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 3; }, 5000));
    ASSERT_TRUE(press("Caps_Lock"));
    QTest::qWait(200); // lets a duplicate delivery show up, should there be one
    // One call each for the plain press, the one under Num Lock and the one under Caps Lock. The
    // waits above accept more, so a double delivery or a call for Shift+Space shows up here as 4
    // or higher.
    EXPECT_EQ(calls, 3);
}

TEST_F(HotKeyTest, aCombinationAnotherClientHoldsIsRefusedAndLeavesNothingRegistered)
{
    OtherClient other(server.display());
    // The rival must grab first, as the server gives a combination to one client at a time.
    ASSERT_TRUE(other.grab(kSpace, kAltShift));

    platform::HotKey hotKey(server.display());
    int calls = 0;
    ASSERT_EQ(hotKey.registerKey(ctrlAltSpace, [&] { ++calls; }), platform::HotKey::Result::registered);
    // Refused: the earlier combination is gone as well.
    EXPECT_EQ(hotKey.registerKey(altShiftSpace, [&] { ++calls; }), platform::HotKey::Result::refused);
    EXPECT_FALSE(hotKey.isRegistered());
    // A grab by a fresh client succeeds only if the server holds none for Ctrl+Alt+Space, which
    // confirms isRegistered() from outside.
    OtherClient third(server.display());
    EXPECT_TRUE(third.grab(kSpace, kCtrlAlt));
}

TEST_F(HotKeyTest, reRegisteringLeavesExactlyOneGrab)
{
    platform::HotKey hotKey(server.display());
    int first = 0;
    int second = 0;
    ASSERT_EQ(hotKey.registerKey(altShiftSpace, [&] { ++first; }), platform::HotKey::Result::registered);
    // Registering the same combination again must not be refused because of our own earlier grab.
    ASSERT_EQ(hotKey.registerKey(altShiftSpace, [&] { ++first; }), platform::HotKey::Result::registered);
    ASSERT_EQ(hotKey.registerKey(ctrlAltSpace, [&] { ++second; }), platform::HotKey::Result::registered);

    // Another client's attempts show what is really grabbed: success means the old combination was
    // released, refusal that the new one is held.
    OtherClient other(server.display());
    EXPECT_TRUE(other.grab(kSpace, kAltShift)) << "the replaced combination is still grabbed";
    EXPECT_FALSE(other.grab(kSpace, kCtrlAlt)) << "the new combination is not grabbed";

    ASSERT_TRUE(press("ctrl+alt+space"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second >= 1; }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);

    hotKey.unregister();
    // A second call with nothing registered must leave the same state as the first.
    hotKey.unregister();
    EXPECT_FALSE(hotKey.isRegistered());
    EXPECT_TRUE(other.grab(kSpace, kCtrlAlt));
}

TEST_F(HotKeyTest, theHandlerGetsTheServerTimeOfTheKeyPress)
{
    Client clock(server.display());
    platform::HotKey hotKey(server.display());
    std::vector<std::uint32_t> times;
    ASSERT_EQ(hotKey.registerKey(altShiftSpace, [&](std::uint32_t time) { times.push_back(time); }),
              platform::HotKey::Result::registered);

    // Two readings of the server's clock enclose the press, so a time made up by the client, or
    // left from an earlier event, would fall outside them.
    const std::uint32_t before = clock.serverTime();
    ASSERT_TRUE(press("alt+shift+space"));
    EVENTUALLY_EQ(times.size(), 1u);
    const std::uint32_t after = clock.serverTime();
    EXPECT_GE(times.front(), before);
    EXPECT_LE(times.front(), after);
    EXPECT_NE(times.front(), 0u) << "0 is CurrentTime, which a window manager cannot judge";
}

// Activation for a key press, against the X server alone and against a
// window manager's side of the protocol, played by a client of the test.
class HotKeyActivationTest : public HotKeyTest {
protected:
    // What a running window manager announces on the root window.
    static void announceManager(Client &manager)
    {
        // The root names the manager's window and that window names itself, so a reader can tell a
        // live manager from a property left behind.
        manager.setProperty(manager.root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {manager.window});
        manager.setProperty(manager.window, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {manager.window});
        manager.setProperty(manager.root, "_NET_SUPPORTED", XCB_ATOM_ATOM,
                            {manager.atom("_NET_WM_NAME"), manager.atom("_NET_ACTIVE_WINDOW")});
    }
};

TEST_F(HotKeyActivationTest, withoutAManagerTheWindowTakesTheFocusForANewPressButNotForAStaleOne)
{
    Client panel(server.display());
    Client other(server.display());
    const std::uint32_t stale = other.serverTime();
    // The user moved to another window after the stale press.
    std::uint32_t later = 0;
    // Two readings can fall in the same millisecond, so the clock is read until it has moved on;
    // with equal times the press would not count as stale.
    EVENTUALLY_TRUE((later = other.serverTime()) > stale);
    // The server remembers this time as the last focus change and ignores a request with an
    // earlier one: after a change at 1005, a press from 1000 has no effect.
    xcb_set_input_focus(other.connection(), XCB_INPUT_FOCUS_PARENT, other.window, later);
    ASSERT_EQ(other.focus(), other.window);

    platform::x11::activateWindow(panel.connection(), panel.root, panel.window, stale);
    EXPECT_EQ(panel.focus(), other.window) << "a stale press must not steal the focus";

    platform::x11::activateWindow(panel.connection(), panel.root, panel.window, panel.serverTime());
    EXPECT_EQ(panel.focus(), panel.window);
}

TEST_F(HotKeyActivationTest, aRunningManagerIsAskedAsForAUsersActWithThePressTime)
{
    Client manager(server.display());
    announceManager(manager);
    // A message sent to the root for the holder of this mask reaches the client that selected it,
    // which puts this client in the manager's place.
    const std::uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_change_window_attributes(manager.connection(), manager.root, XCB_CW_EVENT_MASK, &redirect);
    xcb_flush(manager.connection());
    (void)manager.focus(); // a round trip: the redirect is in place

    Client panel(server.display());
    const std::uint32_t pressTime = panel.serverTime();
    platform::x11::activateWindow(panel.connection(), panel.root, panel.window, pressTime);

    const auto message = manager.clientMessage();
    ASSERT_TRUE(message.has_value()) << "the manager heard nothing";
    // Atoms belong to the server, so the manager's lookup gives the same number the panel's
    // connection used.
    EXPECT_EQ(message->type, manager.atom("_NET_ACTIVE_WINDOW"));
    EXPECT_EQ(message->window, panel.window);
    EXPECT_EQ(message->format, 32);
    EXPECT_EQ(message->data.data32[0], 2u) << "source indication: a user's act";
    EXPECT_EQ(message->data.data32[1], pressTime);
    EXPECT_NE(panel.focus(), panel.window) << "the focus is the manager's to give";
}

TEST_F(HotKeyActivationTest, aManagerThatIsGoneLeavesTheFocusToTheServer)
{
    Client panel(server.display());
    xcb_window_t gone = XCB_WINDOW_NONE;
    {
        // A manager that quit and left its announcement behind.
        Client manager(server.display());
        announceManager(manager);
        // The id is copied out because the client, and with it the window, ends with this block.
        gone = manager.window;
    }
    // The server notices a closed connection in its own time. Activating before the window is gone
    // could still find a manager that looks alive; the root's property stays, as the root is not
    // the client's.
    EVENTUALLY_TRUE(!panel.exists(gone));
    platform::x11::activateWindow(panel.connection(), panel.root, panel.window, panel.serverTime());
    EVENTUALLY_EQ(panel.focus(), panel.window);
}

TEST(HotKeyWithoutX, noDisplayIsUnavailable)
{
    // No server answers on this display, so registering has to report that instead of counting as
    // a refusal.
    platform::HotKey hotKey(QByteArray(":999999"));
    EXPECT_EQ(hotKey.registerKey(altShiftSpace, [] {}), platform::HotKey::Result::unavailable);
    EXPECT_FALSE(hotKey.isRegistered());
}

TEST(HotKeyPortalTest, triggersAreNamedAsTheDesktopExpects)
{
    using platform::HotKeyPortal;
    // Modifiers are written in capitals and the key in lower case, with Meta as LOGO. Alt+F5 gives
    // an empty text, not a trigger cut off after its modifier.
    EXPECT_EQ(HotKeyPortal::triggerText(altShiftSpace), QStringLiteral("ALT+SHIFT+space"));
    EXPECT_EQ(HotKeyPortal::triggerText(ctrlAltSpace), QStringLiteral("CTRL+ALT+space"));
    EXPECT_EQ(HotKeyPortal::triggerText(QKeyCombination(Qt::AltModifier | Qt::MetaModifier, Qt::Key_S)),
              QStringLiteral("ALT+LOGO+s"));
    EXPECT_EQ(HotKeyPortal::triggerText(QKeyCombination(Qt::AltModifier, Qt::Key_F5)), QString());
}

TEST(HotKeyPortalTest, aWaylandSessionWithoutThePortalHasNoHotKey)
{
    // qgetenv returns null for an unset variable and an empty value for one set to nothing; the
    // restoring loop below relies on that difference.
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("WAYLAND_DISPLAY", "wayland-plimvale-test");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/plimvale-bus");
    // Built without a display name, so the environment set above decides what it tries.
    platform::HotKey hotKey;
    EXPECT_EQ(hotKey.registerKey(altShiftSpace, [] {}), platform::HotKey::Result::unavailable);
    EXPECT_FALSE(hotKey.isRegistered());
    // The checks before this do not end the test when they fail, so the restoring is reached and
    // later tests in this process see the old environment.
    for (const auto &[name, value] :
         {std::pair{"WAYLAND_DISPLAY", savedWayland}, std::pair{"DBUS_SESSION_BUS_ADDRESS", savedBus}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

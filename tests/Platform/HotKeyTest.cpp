#include "Platform/HotKey.h"
#include "Platform/XvfbServer.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QKeyCombination altShiftSpace(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Space);
const QKeyCombination ctrlAltSpace(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space);

// Another X client, for grabbing keys before us or after us.
class OtherClient {
public:
    explicit OtherClient(const QByteArray &display) : m_connection(xcb_connect(display.constData(), nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~OtherClient() { xcb_disconnect(m_connection); }

    // Whether this client could grab the key (without Lock or NumLock); a
    // successful grab is kept.
    bool grab(xcb_keysym_t keysym, std::uint16_t modifiers)
    {
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t code = codes[0];
        std::free(codes);
        xcb_key_symbols_free(symbols);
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

constexpr xcb_keysym_t kSpace = 0x20;
constexpr std::uint16_t kAltShift = XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT;
constexpr std::uint16_t kCtrlAlt = XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL;

class HotKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.isRunning())
            GTEST_SKIP() << "Xvfb is not available";
    }
    bool press(const char *keys) const
    {
        return !server.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)})
                    .isNull();
    }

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
    ASSERT_TRUE(press("Num_Lock"));
    ASSERT_TRUE(press("alt+shift+space"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 2; }, 5000));
    ASSERT_TRUE(press("Num_Lock"));
    ASSERT_TRUE(press("Caps_Lock"));
    ASSERT_TRUE(press("alt+shift+space"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 3; }, 5000));
    ASSERT_TRUE(press("Caps_Lock"));
    QTest::qWait(200); // lets a duplicate delivery show up, should there be one
    EXPECT_EQ(calls, 3);
}

TEST_F(HotKeyTest, aCombinationAnotherClientHoldsIsRefusedAndLeavesNothingRegistered)
{
    OtherClient other(server.display());
    ASSERT_TRUE(other.grab(kSpace, kAltShift));

    platform::HotKey hotKey(server.display());
    int calls = 0;
    ASSERT_EQ(hotKey.registerKey(ctrlAltSpace, [&] { ++calls; }), platform::HotKey::Result::registered);
    // Refused: the earlier combination is gone as well.
    EXPECT_EQ(hotKey.registerKey(altShiftSpace, [&] { ++calls; }), platform::HotKey::Result::refused);
    EXPECT_FALSE(hotKey.isRegistered());
    OtherClient third(server.display());
    EXPECT_TRUE(third.grab(kSpace, kCtrlAlt));
}

TEST_F(HotKeyTest, reRegisteringLeavesExactlyOneGrab)
{
    platform::HotKey hotKey(server.display());
    int first = 0;
    int second = 0;
    ASSERT_EQ(hotKey.registerKey(altShiftSpace, [&] { ++first; }), platform::HotKey::Result::registered);
    ASSERT_EQ(hotKey.registerKey(altShiftSpace, [&] { ++first; }), platform::HotKey::Result::registered);
    ASSERT_EQ(hotKey.registerKey(ctrlAltSpace, [&] { ++second; }), platform::HotKey::Result::registered);

    OtherClient other(server.display());
    EXPECT_TRUE(other.grab(kSpace, kAltShift)) << "the replaced combination is still grabbed";
    EXPECT_FALSE(other.grab(kSpace, kCtrlAlt)) << "the new combination is not grabbed";

    ASSERT_TRUE(press("ctrl+alt+space"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second >= 1; }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);

    hotKey.unregister();
    hotKey.unregister();
    EXPECT_FALSE(hotKey.isRegistered());
    EXPECT_TRUE(other.grab(kSpace, kCtrlAlt));
}

TEST(HotKeyWithoutX, noDisplayIsUnavailable)
{
    platform::HotKey hotKey(QByteArray(":999999"));
    EXPECT_EQ(hotKey.registerKey(altShiftSpace, [] {}), platform::HotKey::Result::unavailable);
    EXPECT_FALSE(hotKey.isRegistered());
}

TEST(HotKeyPortalTest, triggersAreNamedAsTheDesktopExpects)
{
    using platform::HotKeyPortal;
    EXPECT_EQ(HotKeyPortal::triggerText(altShiftSpace), QStringLiteral("ALT+SHIFT+space"));
    EXPECT_EQ(HotKeyPortal::triggerText(ctrlAltSpace), QStringLiteral("CTRL+ALT+space"));
    EXPECT_EQ(HotKeyPortal::triggerText(QKeyCombination(Qt::AltModifier | Qt::MetaModifier, Qt::Key_S)),
              QStringLiteral("ALT+LOGO+s"));
    EXPECT_EQ(HotKeyPortal::triggerText(QKeyCombination(Qt::AltModifier, Qt::Key_F5)), QString());
}

TEST(HotKeyPortalTest, aWaylandSessionWithoutThePortalHasNoHotKey)
{
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("WAYLAND_DISPLAY", "wayland-plimvale-test");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/plimvale-bus");
    platform::HotKey hotKey;
    EXPECT_EQ(hotKey.registerKey(altShiftSpace, [] {}), platform::HotKey::Result::unavailable);
    EXPECT_FALSE(hotKey.isRegistered());
    for (const auto &[name, value] :
         {std::pair{"WAYLAND_DISPLAY", savedWayland}, std::pair{"DBUS_SESSION_BUS_ADDRESS", savedBus}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

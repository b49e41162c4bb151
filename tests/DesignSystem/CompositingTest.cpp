#include "Platform/Compositing.h"
#include "XServer.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Takes the compositing manager's selection on the server's first screen,
// the way a compositor announces itself; the selection goes with the connection.
class SelectionOwner {
public:
    explicit SelectionOwner(const QByteArray &display)
    {
        m_connection = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        const xcb_screen_t *screen = setup ? xcb_setup_roots_iterator(setup).data : nullptr;
        const char name[] = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (!screen || !atom) {
            std::free(atom);
            return;
        }
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_connection, window, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        // A round trip, so the server has taken the selection before we go on.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        m_owns = true;
    }
    bool owns() const { return m_owns; }
    ~SelectionOwner() { xcb_disconnect(m_connection); }

private:
    xcb_connection_t *m_connection;
    bool m_owns = false;
};

} // namespace

TEST(Compositing, FollowsTheOwnerOfTheCompositorSelection)
{
    // Private servers started side by side by parallel suites can lose their
    // display to one another while starting; such a run is tried again on a
    // fresh server, a wrong answer never is.
    for (int attempt = 0; attempt < 3; ++attempt) {
        XServer server;
        ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
        EXPECT_FALSE(platform::Compositing::x11HasCompositor(server.display()));
        {
            const SelectionOwner compositor(server.display());
            if (!compositor.owns())
                continue;
            EXPECT_TRUE(platform::Compositing::x11HasCompositor(server.display()));
        }
        EXPECT_FALSE(platform::Compositing::x11HasCompositor(server.display()));
        EXPECT_FALSE(platform::Compositing::x11HasCompositor(":987654")); // no such server
        return;
    }
    FAIL() << "no private X server stayed reachable";
}

TEST(Compositing, EnvironmentDecidesForTests)
{
    qputenv("PLIMVALE_COMPOSITING", "1");
    EXPECT_TRUE(platform::Compositing::isActive());
    qputenv("PLIMVALE_COMPOSITING", "0");
    EXPECT_FALSE(platform::Compositing::isActive());
    qunsetenv("PLIMVALE_COMPOSITING");
    EXPECT_FALSE(platform::Compositing::isActive()); // offscreen has no desktop below
}

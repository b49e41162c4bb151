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
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const char name[] = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        xcb_set_selection_owner(m_connection, window, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~SelectionOwner() { xcb_disconnect(m_connection); }

private:
    xcb_connection_t *m_connection;
};

} // namespace

TEST(Compositing, FollowsTheOwnerOfTheCompositorSelection)
{
    const XServer server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    EXPECT_FALSE(platform::Compositing::x11HasCompositor(server.display()));
    {
        const SelectionOwner compositor(server.display());
        EXPECT_TRUE(platform::Compositing::x11HasCompositor(server.display()));
    }
    EXPECT_FALSE(platform::Compositing::x11HasCompositor(server.display()));
    EXPECT_FALSE(platform::Compositing::x11HasCompositor(":987654")); // no such server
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

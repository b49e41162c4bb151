/*
 * Gives a window the focus after a key press, first through Qt's own request and then, on a live
 * X11 connection with a nonzero press time, by talking to the X server directly. The geometry
 * reply supplies the root window, and the root's properties decide between a message to the window
 * manager and setting the focus outright. The property and atom lookups wait for the server's
 * reply, so an activation costs several round trips. No state is kept between calls.
 */
#include "Platform/HotKeyActivation.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// xcb hands out replies as malloc'ed blocks that the caller must release with free(), so delete
// would be wrong here.
struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Interns the name even if no client has used it yet (only_if_exists is 0), so XCB_ATOM_NONE means
// the request itself failed. The call blocks until the reply arrives.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Reads at most 1024 32-bit units (4096 bytes) from the start of the property. An unset property
// comes back with type None and another type comes back without its value, so both give null, as
// does an error. Callers may therefore read the value as 32-bit items, but must still check its
// length.
Reply<xcb_get_property_reply_t> property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name,
                                         xcb_atom_t type)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr));
    if (reply && reply->type == type && reply->format == 32)
        return reply;
    return nullptr;
}

// A window manager runs when the root names a check window that still exists
// and names itself (a manager that died leaves the root's property behind),
// and it takes activation requests when it lists _NET_ACTIVE_WINDOW.
bool managerTakesActivation(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t activeWindow)
{
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const auto rootCheck = property(connection, root, check, XCB_ATOM_WINDOW);
    // The length is in bytes: 4 is one window id. A property may exist with no items, and reading
    // the id then would run past the reply.
    if (!rootCheck || xcb_get_property_value_length(rootCheck.get()) < 4)
        return false;
    const xcb_window_t checkWindow =
        *static_cast<const xcb_window_t *>(xcb_get_property_value(rootCheck.get()));
    const auto selfCheck = property(connection, checkWindow, check, XCB_ATOM_WINDOW);
    if (!selfCheck || xcb_get_property_value_length(selfCheck.get()) < 4 ||
        *static_cast<const xcb_window_t *>(xcb_get_property_value(selfCheck.get())) != checkWindow)
        return false;
    const auto supported = property(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (!supported)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(supported.get()));
    // Bytes to atoms: a 240-byte value holds 60 atoms.
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    return std::find(atoms, atoms + count, activeWindow) != atoms + count;
}

} // namespace

namespace x11 {

void activateWindow(xcb_connection_t *connection, std::uint32_t root, std::uint32_t window,
                    std::uint32_t timestamp)
{
    const xcb_atom_t activeWindow = atom(connection, "_NET_ACTIVE_WINDOW");
    if (activeWindow != XCB_ATOM_NONE && managerTakesActivation(connection, root, activeWindow)) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = activeWindow;
        message.data.data32[0] = 2; // source: a user's act
        message.data.data32[1] = timestamp;
        message.data.data32[2] = XCB_WINDOW_NONE;
        // Sent to the root with both substructure masks, because the window manager listens there;
        // the target window is named inside the message. The event goes to clients selecting
        // either mask, not to the window's owner.
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
    } else {
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, timestamp);
    }
    // xcb buffers requests, and neither branch waits for a reply, so without the flush the request
    // could sit unsent.
    xcb_flush(connection);
}

} // namespace x11

void activateForKeyPress(QWindow *window, std::uint32_t timestamp)
{
    window->requestActivate();
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || timestamp == 0 || !window->isVisible())
        return;
    // The offscreen platform answers as X11 too, without a connection.
    xcb_connection_t *connection = x11->connection();
    if (!connection)
        return;
    const auto windowId = static_cast<xcb_window_t>(window->winId());
    // Asks the server for the root this window belongs to, which is right on a display with
    // several screens too. A null reply, as for a window already destroyed, leaves Qt's request as
    // the only one.
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, windowId), nullptr));
    if (geometry)
        x11::activateWindow(connection, geometry->root, windowId, timestamp);
}

} // namespace platform

/*
 * Speaks to the X server through xcb to set window manager hints on the app's own windows: the
 * states that keep a window out of task lists, and the region to blur behind it. Each public
 * function first takes Qt's connection and gives up without one, then turns names into atoms and
 * reads what it needs through blocking replies. The two that change a window end with a flush,
 * since xcb only buffers requests. Nothing is cached, so each call sees the server's present
 * state.
 */
#include "Platform/WindowHints.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::windowhints {

namespace {

// xcb allocates replies with malloc, so they go back through free, not delete. A failed request
// gives a null reply, for which unique_ptr skips the deleter.
struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

constexpr const char *kBlurRegion = "_KDE_NET_WM_BLUR_BEHIND_REGION";

// Qt's own connection, so our requests reach the server in order with Qt's
// (the state must be on the window before Qt maps it). None off X11.
xcb_connection_t *connection()
{
    // Null before the application object exists and on platforms without an X11 interface.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers as X11 too, without a connection.
    return x11 ? x11->connection() : nullptr;
}

// Waits for the server's answer. With `onlyIfExists` a name nobody has interned yet gives
// XCB_ATOM_NONE instead of being created; a failed request gives the same.
xcb_atom_t atom(xcb_connection_t *c, const char *name, bool onlyIfExists = false)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

struct Place {
    xcb_window_t root = XCB_WINDOW_NONE;
    bool mapped = false;
};

Place placeOf(xcb_connection_t *c, xcb_window_t window)
{
    Place place;
    // Both requests go out before either answer is awaited, so they share one round trip.
    const auto geometryCookie = xcb_get_geometry(c, window);
    const auto attributesCookie = xcb_get_window_attributes(c, window);
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
    if (geometry)
        place.root = geometry->root;
    // A window whose attributes cannot be read counts as unmapped. One that is mapped under an
    // unmapped parent counts as mapped.
    place.mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    return place;
}

xcb_window_t defaultRoot(xcb_connection_t *c)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    return setup ? xcb_setup_roots_iterator(setup).data->root : xcb_window_t{XCB_WINDOW_NONE};
}

} // namespace

void keepOutOfTaskbar(QWindow *window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    // winId() creates the native window when there is none yet, so the state can be set before the
    // first show.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t wanted[] = {atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    const Place place = placeOf(c, id);
    if (place.mapped) {
        // A managed window's state is the manager's: ask it.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        // Five 32-bit words, so one message carries both states.
        message.format = 32;
        message.window = id;
        message.type = state;
        message.data.data32[0] = 1; // add
        message.data.data32[1] = wanted[0];
        message.data.data32[2] = wanted[1];
        message.data.data32[3] = 1; // source: an application
        xcb_send_event(c, 0, place.root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(c);
        return;
    }
    // Before mapping, the window states its own initial state; Qt adds its
    // states to what it finds there.
    QList<xcb_atom_t> atoms;
    // Read first because the write below replaces the whole property: states already there must be
    // carried over.
    const Reply<xcb_get_property_reply_t> current(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (current && current->type == XCB_ATOM_ATOM && current->format == 32) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(current.get()));
        // The length is in bytes and an atom takes four: 12 bytes are 3 atoms.
        atoms = QList<xcb_atom_t>(values, values + xcb_get_property_value_length(current.get()) / 4);
    }
    // Leaves out an atom the server could not supply and one already listed, so repeated calls do
    // not lengthen the list.
    for (const xcb_atom_t add : wanted)
        if (add != XCB_ATOM_NONE && !atoms.contains(add))
            atoms.append(add);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.constData());
    xcb_flush(c);
}

bool blurBehindAvailable()
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    // If nobody has interned the name, no property can bear it, and the root window need not be
    // asked.
    const xcb_atom_t blur = atom(c, kBlurRegion, true);
    if (blur == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_list_properties_reply_t> listed(
        xcb_list_properties_reply(c, xcb_list_properties(c, defaultRoot(c)), nullptr));
    if (!listed)
        return false;
    const xcb_atom_t *names = xcb_list_properties_atoms(listed.get());
    const int count = xcb_list_properties_atoms_length(listed.get());
    return std::find(names, names + count, blur) != names + count;
}

bool setBlurBehind(QWindow *window, const QRegion &region)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return false;
    const bool available = blurBehindAvailable();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t blur = atom(c, kBlurRegion);
    if (!available || region.isEmpty()) {
        // An empty property would ask for the whole window.
        xcb_delete_property(c, id, blur);
        xcb_flush(c);
        return available && !region.isEmpty();
    }
    const qreal scale = window->devicePixelRatio();
    QList<std::uint32_t> rects;
    for (const QRect &rect : region) {
        // Rounds the edges, not the width, so that neighbouring rectangles still meet. At scale
        // 1.5, x 1 to 3 becomes 2 to 5, and a neighbour starting at 4 starts at 6. The +1 and -1
        // are there because QRect's right and bottom are the last pixel inside.
        const QRect device(QPoint(qRound(rect.x() * scale), qRound(rect.y() * scale)),
                           QPoint(qRound((rect.right() + 1) * scale) - 1, qRound((rect.bottom() + 1) * scale) - 1));
        rects << std::uint32_t(device.x()) << std::uint32_t(device.y()) << std::uint32_t(device.width())
              << std::uint32_t(device.height());
    }
    // The count is of 32-bit values, four to a rectangle: two rectangles make 8.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, blur, XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(rects.size()), rects.constData());
    xcb_flush(c);
    return true;
}

} // namespace platform::windowhints

/*
 * Decides whether the desktop will blend translucent windows. isActive() takes the environment
 * override first, then the Qt platform name, and goes on to x11HasCompositor() only for xcb. That
 * function opens a connection, asks who owns the compositing selection of the default screen, and
 * closes it again.
 */
#include "Platform/Compositing.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform {
namespace {

bool x11SelectionHasOwner(xcb_connection_t *connection, int screen)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData());
    // xcb replies are malloc'ed and belong to the caller, hence std::free; a failed request gives
    // null.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

} // namespace

bool Compositing::x11HasCompositor(const QByteArray &display)
{
    // Our own short connection: Qt's is private API, and the check is rare.
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
    if (!connection)
        return false;
    // xcb_connect() reports failure as an error state on a non-null connection, so that is tested
    // before any request is sent, and the disconnect below is due either way.
    const bool active = !xcb_connection_has_error(connection) && x11SelectionHasOwner(connection, screen);
    xcb_disconnect(connection);
    return active;
}

bool Compositing::isActive()
{
    const QByteArray forced = qgetenv("PLIMVALE_COMPOSITING");
    // Any non-empty value other than 0 forces true.
    if (!forced.isEmpty())
        return forced != "0";
    const QString platformName = QGuiApplication::platformName();
    if (platformName == QLatin1String("wayland"))
        return true;
    if (platformName == QLatin1String("xcb"))
        return x11HasCompositor();
    // offscreen, minimal and the like draw into memory with no desktop below.
    return false;
}

} // namespace platform

#pragma once

#include <cstdint>

struct xcb_connection_t;
class QWindow;

namespace platform {

// Activates a window shown in answer to a hot-key press. A window manager
// that prevents focus stealing lets a window in only for a user's act newer
// than the last one it saw, so the request carries the key press's X time.
// Without an X connection, or without a time, Qt's own request is all.
void activateForKeyPress(QWindow *window, std::uint32_t timestamp);

namespace x11 {

// Asks the window manager for `window` as a user's act (_NET_ACTIVE_WINDOW,
// source 2) when one runs; else gives the window the input focus itself,
// which the server takes only for a time no older than its last focus change.
void activateWindow(xcb_connection_t *connection, std::uint32_t root, std::uint32_t window,
                    std::uint32_t timestamp);

} // namespace x11

} // namespace platform

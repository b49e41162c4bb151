#pragma once

#include <QByteArray>

// Whether translucent top-level windows blend with what lies below them.
// On X11 that needs a compositing manager, which owns the selection
// _NET_WM_CM_S<screen>; without one the transparent parts of a window show
// black. Wayland always composites. Main thread only.
namespace platform {

class Compositing {
public:
    // Asks the display server now (one round trip on X11). The environment
    // variable PLIMVALE_COMPOSITING=0|1 decides instead, for tests.
    static bool isActive();
    // Whether the X server `display` (e.g. ":0"; empty means $DISPLAY) has a
    // compositing manager on its default screen; false when it cannot be reached.
    static bool x11HasCompositor(const QByteArray &display = {});
};

} // namespace platform

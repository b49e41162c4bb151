#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace shell {

// One screen as placement sees it: its whole area and the part that panels
// and docks leave free.
struct ScreenArea {
    QRect geometry;
    QRect available;
};

// How a panel hangs off its anchor (the tray icon): its frame size, the
// distance between the anchor and the panel's visible edge, and the clear
// margin inside the frame around what is drawn.
struct PanelShape {
    QSize size;
    int gap = 4;
    int inset = 0;
};

// Where the shell's floating surfaces go. Pure geometry over screens given
// by the caller, in Qt's screen coordinates (y grows downwards).
namespace placement {

// Panels keep this far inside the available area where it is large enough.
inline constexpr int screenMargin = 4;

// The screen to use: the one the anchor overlaps most, else the one under
// the pointer, else the first; none without screens.
std::optional<ScreenArea> screenFor(const QList<ScreenArea> &screens, const std::optional<QRect> &anchor,
                                    const QPoint &pointer);

// A panel centred on the anchor: below it, or above it when it would not fit
// below (a tray at the bottom of the screen), then clamped into the
// available area. Without an anchor, the top-right of the screen under the
// pointer. Without screens, at the anchor or the origin.
QRect beside(const QList<ScreenArea> &screens, const std::optional<QRect> &anchor, const QPoint &pointer,
             const PanelShape &shape);

// The search panel: centred on the screen under the pointer, its top edge 22 %
// of the available height below the top of the available area.
std::optional<QRect> searchPanel(const QList<ScreenArea> &screens, const QPoint &pointer, const QSize &size);

// Keeps a frame inside an area (the area's top-left wins when it is too small).
QRect clampInto(const QRect &frame, const QRect &area, int margin);

} // namespace placement
} // namespace shell

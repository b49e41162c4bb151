/*
 * Works out panel positions from rectangles alone, without touching a window. screenFor() picks
 * one of the caller's screens, a wished position is computed from the anchor or the available
 * area, and clampInto() pulls the frame back inside, axis by axis. Nothing is kept between calls.
 */
#include "Plimvale/PanelPlacement.h"

#include <algorithm>
#include <cmath>

namespace shell::placement {

namespace {

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect shared = a.intersected(b);
    // Widened before multiplying, so a large shared area cannot overflow int.
    return shared.isEmpty() ? 0 : qint64(shared.width()) * shared.height();
}

int clampAxis(int start, int length, int areaStart, int areaLength, int margin)
{
    // With room for the margin, keep it; a too-small area pins the panel to its start.
    const int usedMargin = areaLength >= length + 2 * margin ? margin : 0;
    // Start 1900, length 300, area 0 to 1920 and margin 4 give high 1616 and low 4, so the result
    // is 1616.
    const int high = areaStart + areaLength - length - usedMargin;
    const int low = areaStart + usedMargin;
    // Low can exceed high here, which std::clamp forbids: length 300 in an area of 200 gives high
    // -100, and low wins.
    return std::max(std::min(start, high), low);
}

} // namespace

std::optional<ScreenArea> screenFor(const QList<ScreenArea> &screens, const std::optional<QRect> &anchor,
                                    const QPoint &pointer)
{
    if (screens.isEmpty())
        return std::nullopt;
    if (anchor) {
        // A 1×1 anchor (a click point) has no area of its own to overlap.
        const QRect probe = anchor->isEmpty() ? QRect(anchor->topLeft(), QSize(1, 1)) : *anchor;
        // The first of equals wins, so an evenly split anchor goes to the earlier screen. Whole
        // geometry is compared, so an anchor outside the available area still counts.
        const auto best = std::max_element(screens.begin(), screens.end(), [&](const auto &a, const auto &b) {
            return overlap(a.geometry, probe) < overlap(b.geometry, probe);
        });
        if (overlap(best->geometry, probe) > 0)
            return *best;
    }
    for (const ScreenArea &screen : screens)
        if (screen.geometry.contains(pointer))
            return screen;
    return screens.constFirst();
}

QRect clampInto(const QRect &frame, const QRect &area, int margin)
{
    return QRect(clampAxis(frame.x(), frame.width(), area.x(), area.width(), margin),
                 clampAxis(frame.y(), frame.height(), area.y(), area.height(), margin), frame.width(),
                 frame.height());
}

QRect beside(const QList<ScreenArea> &screens, const std::optional<QRect> &anchor, const QPoint &pointer,
             const PanelShape &shape)
{
    const std::optional<ScreenArea> screen = screenFor(screens, anchor, pointer);
    // right() is the last column inside the area, so a panel centred there sticks out until the
    // clamp at the end.
    QRect target;
    if (anchor)
        target = *anchor;
    else if (screen)
        target = QRect(QPoint(screen->available.right(), screen->available.top()), QSize(1, 0));
    const int width = shape.size.width();
    const int height = shape.size.height();
    const int x = target.x() + target.width() / 2 - width / 2;
    int y = target.y() + target.height() + shape.gap - shape.inset;
    // For an area 0 to 1040, an anchor at y 1040 and 40 high, a panel 400 high, gap 4 and inset 0,
    // y is first 1084, then 636.
    if (screen && y + height > screen->available.y() + screen->available.height())
        y = target.y() - shape.gap + shape.inset - height;
    const QRect frame(x, y, width, height);
    return screen ? clampInto(frame, screen->available, screenMargin) : frame;
}

std::optional<QRect> searchPanel(const QList<ScreenArea> &screens, const QPoint &pointer, const QSize &size)
{
    const std::optional<ScreenArea> screen = screenFor(screens, std::nullopt, pointer);
    if (!screen)
        return std::nullopt;
    const QRect area = screen->available;
    const int x = area.x() + area.width() / 2 - size.width() / 2;
    const int y = area.y() + static_cast<int>(std::lround(0.22 * area.height()));
    return clampInto(QRect(QPoint(x, y), size), area, 0);
}

} // namespace shell::placement

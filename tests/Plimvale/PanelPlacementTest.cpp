/*
 * Checks the arithmetic that places the tray panels and the search panel, with plain rectangles
 * for screens and no window shown. beside() takes the screens, an optional icon rectangle, the
 * pointer and a panel's shape, and gives the panel's frame; searchPanel() needs only the screens,
 * the pointer and a size. The last test joins two steps: the size is first cut to the screen, and
 * that size is then placed.
 */
#include "Plimvale/PanelPlacement.h"
#include "Plimvale/StatusItemController.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using shell::PanelShape;
using shell::ScreenArea;

namespace {

// A laptop screen with a 28-pixel panel at the top, and the same with the
// panel at the bottom or on the left.
const ScreenArea topBar{QRect(0, 0, 1280, 800), QRect(0, 28, 1280, 772)};
const ScreenArea bottomBar{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 772)};
const ScreenArea leftBar{QRect(0, 0, 1280, 800), QRect(48, 0, 1232, 800)};
// No panel at all.
const ScreenArea bare{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)};
// Less than the popover's 384 across, so no position can hold it.
const ScreenArea narrow{QRect(0, 0, 300, 800), QRect(0, 0, 300, 800)};
// A second, larger screen to the right of topBar.
const ScreenArea wide{QRect(1280, 0, 1920, 1080), QRect(1280, 28, 1920, 1052)};

// The size, then the gap to the icon, then the border inside the frame around the visible glass.
// Under an icon whose lower edge is at 24 the frame starts at 24 + 4 - 12 = 16, which puts the
// glass at 28.
const PanelShape popover{QSize(384, 504), 4, 12};
// No border and a gap of 2: under the same icon the frame starts at 24 + 2 = 26.
const PanelShape capsule{QSize(460, 92), 2, 0};

// The pointer matters only when the anchor is unset; with an anchor, the icon picks the screen
// even though the pointer is left at 0,0.
struct Case {
    const char *what;
    QList<ScreenArea> screens;
    std::optional<QRect> anchor;
    QPoint pointer;
    PanelShape shape;
    QRect expected;
};

} // namespace

TEST(PanelPlacementTest, panelsHangOffTheTrayAndStayInsideTheirScreen)
{
    // Where there is room, frames stay 4 inside the free area, whatever the shape's own gap. The
    // icon at 1200 has its middle at 1212, which would put the popover at 1020; it is held at 1280
    // - 4 - 384 = 892. The capsule over the bottom tray would start at 774 - 2 - 92 = 680 and is
    // held at 772 - 4 - 92 = 676.
    const std::vector<Case> cases{
        {"top panel, icon near the right end: clamped 4 inside",
         {topBar},
         QRect(1200, 2, 24, 24),
         {},
         popover,
         QRect(892, 32, 384, 504)},
        {"top panel, icon in the middle: centred under it, glass 4 below",
         {bare},
         QRect(628, 0, 24, 24),
         {},
         popover,
         QRect(448, 16, 384, 504)},
        {"bottom panel: flipped above the icon",
         {bottomBar},
         QRect(1200, 774, 24, 24),
         {},
         popover,
         QRect(892, 264, 384, 504)},
        {"left side panel: right of the panel, above the icon",
         {leftBar},
         QRect(12, 700, 24, 24),
         {},
         popover,
         QRect(52, 204, 384, 504)},
        {"second screen, icon at its left end: stays on that screen",
         {topBar, wide},
         QRect(1282, 2, 24, 24),
         {},
         popover,
         QRect(1284, 32, 384, 504)},
        {"second screen, icon at its right end",
         {topBar, wide},
         QRect(3150, 2, 24, 24),
         {},
         popover,
         QRect(2812, 32, 384, 504)},
        {"no anchor: top-right of the screen under the pointer",
         {topBar, wide},
         std::nullopt,
         QPoint(2000, 500),
         popover,
         QRect(2812, 32, 384, 504)},
        {"no anchor, pointer off every screen: the first screen",
         {topBar, wide},
         std::nullopt,
         QPoint(-50, -50),
         popover,
         QRect(892, 32, 384, 504)},
        {"click point of a bottom tray",
         {bottomBar},
         QRect(640, 790, 1, 1),
         {},
         popover,
         QRect(448, 264, 384, 504)},
        {"capsule under an icon in the middle",
         {bare},
         QRect(628, 0, 24, 24),
         {},
         capsule,
         QRect(410, 26, 460, 92)},
        {"capsule above a bottom tray",
         {bottomBar},
         QRect(628, 774, 24, 24),
         {},
         capsule,
         QRect(410, 676, 460, 92)},
        {"screen narrower than the panel: pinned to its left edge",
         {narrow},
         QRect(280, 0, 20, 20),
         {},
         popover,
         QRect(0, 12, 384, 504)},
        {"no screens: at the anchor", {}, QRect(100, 0, 24, 24), {}, capsule, QRect(-118, 26, 460, 92)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QRect frame = shell::placement::beside(c.screens, c.anchor, c.pointer, c.shape);
        EXPECT_EQ(frame, c.expected);
        // Holds for each screen the frame touches, so a frame reaching over into the neighbouring
        // screen fails too. Screens narrower than the panel are left out, as it cannot fit them.
        for (const ScreenArea &screen : c.screens)
            if (screen.available.width() >= c.shape.size.width() && screen.geometry.intersects(frame)) {
                EXPECT_TRUE(screen.available.contains(frame)) << "leaves its screen";
            }
    }
}

TEST(PanelPlacementTest, theSearchPanelOpensOnThePointersScreen22PercentDown)
{
    // Centred across the free area: 1280 + (1920 - 680) / 2 = 1900, and 28 + 231 = 259 down.
    const QSize size(680, 600);
    // 22 % of 1052 is 231.4; of 772, 169.8.
    EXPECT_EQ(shell::placement::searchPanel({topBar, wide}, QPoint(2000, 500), size),
              QRect(1900, 259, 680, 600));
    // Here the share rounds up to 170, so the top is 28 + 170 = 198.
    EXPECT_EQ(shell::placement::searchPanel({topBar, wide}, QPoint(10, 10), size), QRect(300, 198, 680, 600));
    // A pointer on neither screen falls back to the first one.
    EXPECT_EQ(shell::placement::searchPanel({topBar, wide}, QPoint(-50, 5000), size),
              QRect(300, 198, 680, 600));
    // A short screen keeps the whole panel on it.
    EXPECT_EQ(
        shell::placement::searchPanel({{QRect(0, 0, 1024, 640), QRect(0, 0, 1024, 640)}}, QPoint(), size),
        QRect(172, 40, 680, 600));
    // Without a screen there is no place to give, unlike beside(), which still answers from the
    // anchor.
    EXPECT_EQ(shell::placement::searchPanel({}, QPoint(), size), std::nullopt);
}

// The popover keeps its size wherever the screen has room for it; on a screen
// shorter than it (1366×768 at twice the size, a panel at the bottom) it is
// as tall as the free area and lies wholly inside it.
TEST(PanelPlacementTest, thePopoverIsShorterOnlyOnAScreenShorterThanIt)
{
    using shell::StatusItemController;
    EXPECT_EQ(StatusItemController::panelSizeOn(bottomBar), popover.size);
    EXPECT_EQ(StatusItemController::panelSizeOn(std::nullopt), popover.size);
    const ScreenArea scaled{QRect(0, 0, 683, 384), QRect(0, 0, 683, 369)};
    const QSize size = StatusItemController::panelSizeOn(scaled);
    EXPECT_EQ(size, QSize(popover.size.width(), 369));
    // A panel as tall as the free area leaves no room for the usual 4 pixels: the one frame that
    // passes starts at 0.
    const QRect placed = shell::placement::beside({scaled}, QRect(640, 371, 12, 12), {}, PanelShape{size, 4, 12});
    EXPECT_TRUE(scaled.available.contains(placed)) << placed.y() << " + " << placed.height();
}

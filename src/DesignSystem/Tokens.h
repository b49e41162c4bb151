#pragma once

#include <QSize>

#include <algorithm>

// Spacing, corner radii and sizes, in logical pixels (the points of the
// design). Screens use these constants directly; no length of a screen is
// written as a bare number where a token names it.
namespace design {

namespace Spacing {
inline constexpr double xs = 4;
inline constexpr double sm = 8;
inline constexpr double md = 12;
inline constexpr double lg = 16;
inline constexpr double xl = 24;
inline constexpr double xxl = 32;
// Between xs and sm: inside cards, between a header and its content.
inline constexpr double snug = 6;
// Inside a glass field or box, around its text.
inline constexpr double inset = 10;
} // namespace Spacing

namespace Radius {
inline constexpr double card = 16;
inline constexpr double control = 12;
inline constexpr double popover = 24;
inline constexpr double row = 16;
inline constexpr double thumbnail = 10;
inline constexpr double panel = 28;
// Text fields on glass (the inspector's name field).
inline constexpr double field = 10;

// The radius of a shape drawn `inset` inside a shape of radius `outer`, so the
// two curves stay parallel; never below 4.
constexpr double inner(double outer, double inset)
{
    return std::max(4.0, outer - inset);
}
} // namespace Radius

namespace Metrics {
inline constexpr QSize popoverSize{360, 480};
inline constexpr double rowHeight = 44;
inline constexpr double searchPanelWidth = 640;
inline constexpr double searchBarHeight = 56;
inline constexpr int searchResultLimit = 6; // a count, not a length
inline constexpr QSize windowSize{980, 640};
inline constexpr QSize windowMinSize{720, 480};
inline constexpr double sidebarWidth = 200;
inline constexpr double inspectorWidth = 320;
inline constexpr double cardMinWidth = 180;
inline constexpr double cardMaxWidth = 240;
// The same with small thumbnails (library grid).
inline constexpr double smallCardMinWidth = 130;
inline constexpr double smallCardMaxWidth = 170;
// Width to height of the thumbnails on cards and in the inspector.
inline constexpr double thumbnailAspect = 1.6;
// The smallest detail column of the library window, beside the sidebar.
inline constexpr QSize detailMinSize{420, 320};
// The height of a day's header capsule over the library grid.
inline constexpr double dayHeaderHeight = 28;
// A one-line text field on glass, and a tag chip.
inline constexpr double fieldHeight = 34;
inline constexpr double chipHeight = 22;
// A symbol button in a window's toolbar, and the toolbar's search field.
inline constexpr QSize toolButtonSize{30, 26};
inline constexpr double toolbarSearchWidth = 240;
// The first and the smallest size of the Quick Look window.
inline constexpr QSize quickLookSize{900, 620};
inline constexpr QSize quickLookMinSize{320, 220};
// The first size of the settings in a window of their own (over the guide):
// a page column and its margins.
inline constexpr QSize settingsWindowSize{680, 560};
} // namespace Metrics

} // namespace design

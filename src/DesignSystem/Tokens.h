#pragma once

#include <QSize>

#include <algorithm>

// Spacing, corner radii and sizes, in logical pixels (the points of the
// design). Screens use these constants directly; no length of a screen is
// written as a bare number where a token names it.
namespace design {

namespace Spacing {
// Between two lines of text that read as one block.
inline constexpr double tight = 1;
// Between the lines of a title and its subtitle, and between tight neighbours.
inline constexpr double xxs = 2;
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
// The highlight of a selected row in a sidebar; a thumbnail in a result row.
inline constexpr double selection = 8;
// A key cap.
inline constexpr double keyCap = 6;
// The hover highlight of a screenshot row.
inline constexpr double rowHighlight = 14;
// Small shapes of Qt's own controls: a check box, a menu bar's highlighted
// title, the focus frame of a list or a label.
inline constexpr double small = 4;

// The radius of a shape drawn `inset` inside a shape of radius `outer`, so the
// two curves stay parallel; never below 4.
constexpr double inner(double outer, double inset)
{
    return std::max(4.0, outer - inset);
}
} // namespace Radius

namespace Metrics {
inline constexpr QSize popoverSize{360, 480};
inline constexpr double searchPanelWidth = 640;
inline constexpr double searchBarHeight = 56;
inline constexpr int searchResultLimit = 6; // a count, not a length
inline constexpr QSize windowSize{980, 640};
inline constexpr QSize windowMinSize{720, 480};
inline constexpr double sidebarWidth = 200;
inline constexpr double inspectorWidth = 320;
inline constexpr double cardMinWidth = 180;
inline constexpr double cardMaxWidth = 240;
// Width to height of the thumbnails on cards and in the inspector.
inline constexpr double thumbnailAspect = 1.6;
// The smallest detail column of the library window, beside the sidebar.
inline constexpr QSize detailMinSize{420, 320};
// A one-line text field on glass.
inline constexpr double fieldHeight = 34;
// A symbol beside a row's title or in a field.
inline constexpr double symbol = 16;
// A larger symbol: leading a settings row, marking a batch row's outcome.
inline constexpr double largeSymbol = 18;
// Between a segmented control's track and its segments, and between segments.
inline constexpr double segmentInset = 2;
} // namespace Metrics

// Widths of lines.
namespace Stroke {
// Dividers and the outline of cards and rows.
inline constexpr double hairline = 1;
// Around a thumbnail.
inline constexpr double thumbnailOutline = 0.5;
// Around a selected card.
inline constexpr double selected = 2;
// The keyboard focus ring.
inline constexpr double focusRing = 1.5;
// The dashed outline of a drop card, at rest and taking a drag, and the
// lengths of its dashes and of the gaps between them.
inline constexpr double dropOutline = 1.2;
inline constexpr double dropOutlineTargeted = 2.0;
inline constexpr double dropDash = 7;
inline constexpr double dropGap = 5;
// The chevron of a pop-up button, and the tick of a check box.
inline constexpr double chevron = 1.5;
inline constexpr double checkBoxTick = 2;
// The focus ring of Qt's own controls; they keep this much room round their
// shape for it.
inline constexpr double styleFocusRing = 2;
// The ring and arc of a spinner, drawn this far inside its box.
inline constexpr double spinner = 2;
// The light rim along the inside of a glass surface's edge.
inline constexpr double glassRim = 2;
} // namespace Stroke

// A span that a value is drawn from at random (the confetti's launches, the
// night backdrop's stars).
struct Range {
    double from;
    double to;
};

// How strongly a colour of the palette shows where it tints.
namespace Opacity {
// The accent under a selected row or section.
inline constexpr double selection = 0.16;
// The outline around a thumbnail.
inline constexpr double thumbnailOutline = 0.1;
// Primary over a control under the pointer, and over one held down.
inline constexpr double hover = 0.05;
inline constexpr double pressed = 0.12;
// White over a button on the dark capsule, resting and held down.
inline constexpr double onDark = 0.15;
inline constexpr double onDarkPressed = 0.26;
// Primary over a screenshot row under the pointer.
inline constexpr double rowHover = 0.07;
// A card the cleanup keeps, and the shade under its empty check mark.
inline constexpr double kept = 0.55;
inline constexpr double markShade = 0.30;
// A disabled control, and a disabled switch's track.
inline constexpr double disabled = 0.5;
// A disabled text field.
inline constexpr double disabledField = 0.6;
inline constexpr double disabledTrack = 0.45;
// The violet glow under the search panel in the dark scheme.
inline constexpr double searchPanelGlow = 0.45;
// A batch row left out of the rename.
inline constexpr double excluded = 0.55;
// The fill of a drop card at rest; taking a drag it is opaque.
inline constexpr double dropCardFill = 0.7;
} // namespace Opacity

// A soft shadow: the opacity of its colour at its densest, how far it
// spreads (its blur), and how far below what casts it it falls.
struct Shadow {
    double opacity;
    double blur;
    double drop;
};

namespace Shadows {
// Cards on the library grid, resting and selected.
inline constexpr Shadow card{0.10, 10, 6};
inline constexpr Shadow cardSelected{0.22, 16, 6};
// The cleanup page's floating footer.
inline constexpr Shadow footer{0.12, 10, 6};
// The naming capsule while it names, and once it shows the new name.
inline constexpr Shadow capsuleNaming{0.30, 14, 8};
inline constexpr Shadow capsuleRenamed{0.35, 18, 10};
// The card on the guide's stage.
inline constexpr Shadow stageCard{0.22, 34, 18};
// The search panel's card; in the dark scheme the same shape glows
// (Opacity::searchPanelGlow).
inline constexpr Shadow searchPanel{0.18, 32, 12};
} // namespace Shadows

} // namespace design

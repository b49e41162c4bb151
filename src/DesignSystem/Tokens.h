#pragma once

#include <QPointF>
#include <QSize>
#include <QSizeF>

#include <algorithm>
#include <array>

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
// How far down glass's upper-edge light fades, and how far the blur behind
// a glass surface reaches past its edges.
inline constexpr double glassHighlightFade = 24;
inline constexpr int backdropBlurReach = 12;
// A symbol beside a row's title or in a field.
inline constexpr double symbol = 16;
// A larger symbol: leading a settings row, marking a batch row's outcome.
inline constexpr double largeSymbol = 18;
// Between a segmented control's track and its segments, and between segments.
inline constexpr double segmentInset = 2;
} // namespace Metrics

// The naming capsule that drops from the top of the screen: its pill while it
// names and once it shows the new name, and the view that holds either with
// room for their shadows; the level bars in the naming pill (each at least
// barMinHeight, rising by up to barRise); the thumbnail beside the new name,
// the padding before it, and the room between the old name and the new.
namespace Capsule {
inline constexpr QSizeF namingPill{96, 34};
inline constexpr QSizeF renamedPill{420, 54};
inline constexpr QSize view{460, 86};
inline constexpr double barWidth = 3;
inline constexpr double barSpacing = 3;
inline constexpr double barMinHeight = 8;
inline constexpr double barRise = 12;
inline constexpr double thumbnail = 40;
inline constexpr int thumbnailPixels = 120;
inline constexpr double leadingPadding = 7;
inline constexpr double nameSpacing = 1;
// White on the capsule's dark fill: the bars, the old name and its strike,
// and the border under increased contrast.
inline constexpr double barOpacity = 0.9;
inline constexpr double oldNameOpacity = 0.62;
inline constexpr double strikeOpacity = 0.5;
inline constexpr double contrastBorderOpacity = 0.6;
// Each face grows into place from this scale.
inline constexpr double namingScaleFrom = 0.5;
inline constexpr double renamedScaleFrom = 0.6;
} // namespace Capsule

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

// A span that a value is drawn from at random.
struct Range {
    double from;
    double to;
};

// A confetti burst: how many pieces it fires, and the ranges each piece's
// launch is drawn from: its direction in degrees (-90 is straight up), how
// far it flies, its spin in degrees over the flight, its width and height
// (a round piece is as tall as it is wide); and the corners of a square
// piece. Every piece sinks by `drop` by the end of its flight, easing out
// along a curve through the two control points.
namespace Confetti {
inline constexpr int pieces = 34;
inline constexpr Range angle{-150, -30};
inline constexpr Range distance{90, 220};
inline constexpr Range spin{-540, 540};
inline constexpr Range width{5, 9};
inline constexpr Range height{8, 14};
inline constexpr double cornerRadius = 2;
inline constexpr double drop = 140;
inline constexpr QPointF easeFirst{0.15, 0.7};
inline constexpr QPointF easeSecond{0.35, 1.0};
} // namespace Confetti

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
// Glass: any material over a sharp backdrop, where nothing of the other
// windows' text may show (through 0.9 it still read word for word), and
// prominent glass over its tint.
inline constexpr double sharpBackdropGlass = 1.0;
inline constexpr double prominentGlass = 0.85;
// The border of glass under increased contrast and under reduced
// transparency alone; and of clear glass, which is white.
inline constexpr double glassBorderContrast = 0.55;
inline constexpr double glassBorder = 0.14;
inline constexpr double clearBorderContrast = 0.8;
inline constexpr double clearBorder = 0.3;
} // namespace Opacity

// The painted backdrop. A glow: where its centre sits in the area ((0, 0)
// top left, (1, 1) bottom right), how far it reaches before it has faded to
// nothing, and its strength.
namespace Backdrop {
struct GlowShape {
    QPointF centre;
    double radius;
    double strength;
};
// The light backdrop's glows (lavender, peach, mint, lavender again) and the
// night backdrop's (violet, cyan).
inline constexpr std::array<GlowShape, 4> lightGlows{{{QPointF(0.15, 0.20), 520, 1},
                                                      {QPointF(0.85, 0.15), 560, 1},
                                                      {QPointF(0.70, 0.90), 620, 1},
                                                      {QPointF(0.10, 0.95), 480, 0.8}}};
inline constexpr std::array<GlowShape, 2> nightGlows{
    {{QPointF(0.88, 0.05), 560, 0.32}, {QPointF(0.75, 0.0), 360, 0.14}}};
// The subtle backdrop: its glows' strength and its art's opacity, against
// the full backdrop's.
inline constexpr double subtleGlow = 0.65;
inline constexpr double subtleArt = 0.6;
// The stars on the night backdrop, full and subtle.
inline constexpr int stars = 90;
inline constexpr int subtleStars = 45;
// How the stars spread: a star's height is a uniform draw raised to
// starCrowding (so more of them gather near the top) across the upper
// starBand of the area; its radius and its opacity are drawn from these spans.
inline constexpr double starCrowding = 1.4;
inline constexpr double starBand = 0.8;
inline constexpr Range starRadius{0.4, 1.1};
inline constexpr Range starOpacity{0.18, 0.6};
} // namespace Backdrop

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

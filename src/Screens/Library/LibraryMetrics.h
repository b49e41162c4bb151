#pragma once

#include "DesignSystem/Tokens.h"

#include <QSize>

// Sizes of the library window, in logical pixels; the sizes the design names
// for it and what it shares with other screens are in the design tokens.
namespace screens::LibraryMetrics {

// The cards' width range with small thumbnails.
inline constexpr double smallCardMinWidth = 130;
inline constexpr double smallCardMaxWidth = 170;
// The height of a day's header capsule over the grid.
inline constexpr double dayHeaderHeight = 28;
// A tag chip in the inspector.
inline constexpr double chipHeight = 22;
// A symbol button in the toolbar, and the toolbar's search field: its width
// and the narrowest it gets in a small window.
inline constexpr QSize toolButtonSize{30, 26};
inline constexpr double toolbarSearchWidth = 240;
inline constexpr double toolbarSearchMinWidth = 160;
// The first and the smallest size of the Quick Look window.
inline constexpr QSize quickLookSize{900, 620};
inline constexpr QSize quickLookMinSize{320, 220};
// The sidebar's rows (and its Settings button), and its group headers.
inline constexpr double sidebarRowHeight = 30;
inline constexpr double sidebarHeaderHeight = 28;
// Symbols on the toolbar's and the inspector's buttons are drawn at this many
// pixels and scaled down by the button; the grid scrolls this far a step,
// paints this far past the region it is asked for, and drags a picture no
// larger than dragPicture square.
inline constexpr int toolIconPixels = 32;
inline constexpr int gridScrollStep = 40;
inline constexpr int gridPaintMargin = 24;
inline constexpr int dragPicture = 120;
// The thumbnails asked of the cache, longest side in pixels: the grid's cards
// (the cleanup's too), and the inspector's picture.
inline constexpr int gridThumbnailPixels = 480;
inline constexpr int inspectorThumbnailPixels = 720;
// Room around a shape painted once into an image and drawn from there, for
// its antialiased edge.
inline constexpr int cachedShapeMargin = 2;
// The width the grid is laid out for until it is first measured.
inline constexpr double initialGridWidth = 600;
// The dot drawn for a symbol the icon theme lacks, centred, as a fraction of
// the symbol's size.
inline constexpr double missingSymbolDot = 0.6;

} // namespace screens::LibraryMetrics

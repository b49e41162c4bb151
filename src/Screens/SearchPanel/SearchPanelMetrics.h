#pragma once

#include "DesignSystem/Tokens.h"

#include <QSize>

// Sizes of the search panel, in logical pixels; its width, its bar's height
// and what it shares with other screens are in the design tokens.
namespace screens::SearchPanelMetrics {

// The bar's padding at the sides, and the symbol before the query.
inline constexpr double barPadding = 20;
inline constexpr double searchSymbol = 20;
// The room around the card for its shadow (above it, the small spacing).
inline constexpr double sideRoom = 20;
inline constexpr double roomBelow = 44;
// A result: its thumbnail (asked of the cache at this many pixels), the
// padding above and below it, the room between the thumbnail and the text and
// between the text's two lines, and the width it asks for.
inline constexpr QSize resultThumbnail{64, 42};
inline constexpr int resultThumbnailPixels = 200;
inline constexpr double resultVerticalPadding = 9;
inline constexpr double resultColumnSpacing = 14;
inline constexpr double resultLineSpacing = 3;
inline constexpr double resultRowWidth = 400;

} // namespace screens::SearchPanelMetrics

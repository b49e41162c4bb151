#pragma once

#include "DesignSystem/Tokens.h"

#include <QSize>

// Sizes of batch rename, in logical pixels; what it shares with other
// screens is in the design tokens.
namespace screens::BatchRenameMetrics {

// The mascot on the drop page, after renaming and after an undo.
inline constexpr double dropMascot = 112;
inline constexpr double doneMascot = 128;
inline constexpr double undoneMascot = 110;
// The column of the drop page's text and card, the card's narrowest width,
// and its folder symbol.
inline constexpr double columnWidth = 440;
inline constexpr double dropCardMinWidth = 360;
inline constexpr double dropSymbol = 34;
// The preview's progress bar and its Rename button's narrowest width.
inline constexpr double progressWidth = 140;
inline constexpr double renameMinWidth = 110;
// A preview row: its thumbnail (asked of the cache at twice its width for
// dense screens), the padding above and below, its spinner and its status
// capsule.
inline constexpr QSize rowThumbnail{60, 40};
inline constexpr int rowThumbnailPixels = 120;
inline constexpr double rowVerticalPadding = 3;
inline constexpr int rowSpinner = 12;
inline constexpr double statusBadgeHeight = 18;

} // namespace screens::BatchRenameMetrics

#pragma once

#include "DesignSystem/Tokens.h"

// Sizes of the tray popover, in logical pixels; its size and what it shares
// with other screens are in the design tokens.
namespace screens::PopoverMetrics {

// The padding around the popover's blocks and between them.
inline constexpr double padding = 14;
// A row's thumbnail.
inline constexpr double rowThumbnail = 44;
// A symbol button in a status banner.
inline constexpr double bannerButton = 24;

} // namespace screens::PopoverMetrics

#pragma once

#include "DesignSystem/Tokens.h"

#include <QPointF>

#include <array>

// Sizes of the cleanup page, in logical pixels; what it shares with other
// screens is in the design tokens.
namespace screens::CleanupMetrics {

// The check mark on a card, and the tick inside it, from the mark's top left.
inline constexpr double checkMark = 22;
inline constexpr std::array<QPointF, 3> checkTick{QPointF(6.5, 11), QPointF(9.5, 14.5), QPointF(16, 7.5)};
// The ring around a card to be trashed, outside its thumbnail.
inline constexpr double ringOutset = 3;
// The floating footer, and the room the grid leaves under its last cards for it.
inline constexpr double footerHeight = 60;
inline constexpr double footerRoom = 96;

} // namespace screens::CleanupMetrics

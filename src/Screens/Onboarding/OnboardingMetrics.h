#pragma once

#include "DesignSystem/Tokens.h"

#include <QSize>

// Sizes of the welcome guide, in logical pixels; what it shares with other
// screens is in the design tokens.
namespace screens::OnboardingMetrics {

// The guide's card, as wide as the search panel: its size wherever the
// window has room for it and the backdrop round it.
inline constexpr QSize cardSize{int(design::Metrics::searchPanelWidth), 480};
// The mascot on the pile and naming-style pages; greeting on the first page
// and cheering on the last, beside the folder choice, and over a practice
// step's status.
inline constexpr double pileMascot = 84;
inline constexpr double styleMascot = 76;
inline constexpr double hiMascot = 104;
inline constexpr double doneMascot = 104;
inline constexpr double folderMascot = 76;
inline constexpr double statusMascot = 80;
// The box that shows a sample name, an example row, and the guide's own
// capsule buttons.
inline constexpr double sampleHeight = 44;
inline constexpr double exampleRowHeight = 52;
inline constexpr double buttonHeight = 32;
// An example row's picture symbol and the column it stands in, and a segment
// of the name-style picker.
inline constexpr double exampleSymbol = 20;
inline constexpr double exampleSymbolColumn = 24;
inline constexpr double segmentHeight = 28;
// The step dots, and the longer capsule of the current step; the dots keep
// this much room at each edge for their antialiased edge.
inline constexpr double stepDot = 6;
inline constexpr double currentStepDot = 18;
inline constexpr double antialiasRoom = 1;

} // namespace screens::OnboardingMetrics

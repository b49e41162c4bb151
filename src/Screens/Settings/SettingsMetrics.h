#pragma once

#include "DesignSystem/Tokens.h"

#include <QSize>

// Sizes of the settings pages, in logical pixels; what they share with other
// screens is in the design tokens.
namespace screens::SettingsMetrics {

// The first size of the settings in a window of their own (over the guide):
// a page column and its margins.
inline constexpr QSize windowSize{680, 560};
// The widest the page column and the page picker grow.
inline constexpr int pageMaxWidth = 620;
inline constexpr int pickerMaxWidth = 480;
// The round remove button of a folder row.
inline constexpr double removeButton = 22;

} // namespace screens::SettingsMetrics

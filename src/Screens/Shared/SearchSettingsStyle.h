#pragma once

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"

#include <QColor>
#include <QWidget>

// The design tokens as the search panel and the settings pages use them:
// whole pixels for layouts, and colours resolved for a widget's scheme.
namespace screens::searchsettings::style {

inline bool isDark(const QWidget *widget)
{
    return design::ResolvedAppearance::of(widget).isDark();
}
inline design::ColorScheme scheme(bool dark)
{
    return dark ? design::ColorScheme::dark : design::ColorScheme::light;
}

inline QColor accent(bool dark)
{
    return design::PlimColor::accent.resolve(scheme(dark));
}
inline QColor violet()
{
    return design::PlimColor::violet;
}
inline QColor orange(bool dark)
{
    return design::PlimColor::orange.resolve(scheme(dark));
}
inline QColor red(bool dark)
{
    return design::PlimColor::red.resolve(scheme(dark));
}
inline QColor ink(bool dark)
{
    return design::PlimColor::ink.resolve(scheme(dark));
}
inline QColor secondaryInk(bool dark)
{
    return design::SystemColor::secondary.resolve(scheme(dark));
}
inline QColor hairline(bool dark)
{
    return design::PlimColor::hairline.resolve(scheme(dark));
}
inline QColor raised(bool dark)
{
    return design::PlimColor::raised.resolve(scheme(dark));
}
// The faint fill of an idle control (a switch that is off).
inline QColor controlFill(bool dark)
{
    return design::SystemColor::quaternary.resolve(scheme(dark));
}

inline constexpr int spacing4 = int(design::Spacing::xs);
inline constexpr int spacing8 = int(design::Spacing::sm);
inline constexpr int spacing12 = int(design::Spacing::md);
inline constexpr int spacing16 = int(design::Spacing::lg);
inline constexpr int spacing24 = int(design::Spacing::xl);
inline constexpr int radiusControl = int(design::Radius::control);
inline constexpr int radiusRow = int(design::Radius::row);
inline constexpr int radiusPanel = int(design::Radius::panel);

} // namespace screens::searchsettings::style

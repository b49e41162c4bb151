/*
 * Gathers the colours a widget's appearance gives to the roles used in the library window, and
 * hands out the matching fonts. The widget overload only finds the appearance and passes it on, so
 * both ways in give the same colours for the same look.
 */
#include "Screens/Library/LibraryPalette.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"

namespace screens {

LibraryPalette LibraryPalette::resolve(const QWidget *widget)
{
    return resolve(design::ResolvedAppearance::of(widget));
}

LibraryPalette LibraryPalette::resolve(const design::ResolvedAppearance &look)
{
    LibraryPalette p;
    p.dark = look.isDark();
    p.accent = look.color(design::PlimColor::accent);
    p.ink = look.color(design::PlimColor::ink);
    p.secondary = look.color(design::SystemColor::secondary);
    p.tertiary = look.color(design::SystemColor::tertiary);
    p.raised = look.color(design::PlimColor::raised);
    p.surface = look.color(design::PlimColor::surface);
    p.hairline = look.color(design::PlimColor::hairline);
    p.placeholder = look.color(design::SystemColor::quaternary);
    p.orange = look.color(design::PlimColor::orange);
    p.red = look.color(design::PlimColor::red);
    // The one colour not asked of the look: it is the same in light and dark.
    p.shadow = design::rgb(60, 50, 140);
    p.windowBackground = look.color(design::SystemColor::windowBackground);
    return p;
}

QFont LibraryPalette::headline()
{
    return design::font(design::TextStyle::headline);
}
QFont LibraryPalette::caption()
{
    return design::font(design::TextStyle::caption);
}
QFont LibraryPalette::callout()
{
    return design::font(design::TextStyle::callout);
}
QFont LibraryPalette::title(bool large)
{
    // Both sizes are semibold; the flag changes the text style, not the weight.
    return design::font(large ? design::TextStyle::title2 : design::TextStyle::title3, QFont::DemiBold);
}

} // namespace screens

/*
 * Copies palette colours, resolved for one appearance, into a plain struct and supplies the label
 * fonts. The widget overload of of() finds the widget's appearance and passes it to the other,
 * which fills the fields. The result is a snapshot that does not follow later changes.
 */
#include "DesignSystem/Look.h"

#include "DesignSystem/Fonts.h"

namespace design {

Look Look::of(const QWidget *widget)
{
    return of(ResolvedAppearance::of(widget));
}

Look Look::of(const ResolvedAppearance &appearance)
{
    Look look;
    look.appearance = appearance;
    look.dark = appearance.isDark();
    look.accent = appearance.color(PlimColor::accent);
    look.ink = appearance.color(PlimColor::ink);
    look.secondary = appearance.color(SystemColor::secondary);
    look.tertiary = appearance.color(SystemColor::tertiary);
    look.quaternary = appearance.color(SystemColor::quaternary);
    look.raised = appearance.color(PlimColor::raised);
    look.surface = appearance.color(PlimColor::surface);
    look.hairline = appearance.color(PlimColor::hairline);
    look.orange = appearance.color(PlimColor::orange);
    look.red = appearance.color(PlimColor::red);
    look.windowBackground = appearance.color(SystemColor::windowBackground);
    return look;
}

QFont Look::headline()
{
    return font(TextStyle::headline);
}

QFont Look::caption()
{
    return font(TextStyle::caption);
}

QFont Look::callout()
{
    return font(TextStyle::callout);
}

QFont Look::title(bool large)
{
    // The weight is passed explicitly because font() makes only the headline style semibold by
    // itself.
    return font(large ? TextStyle::title2 : TextStyle::title3, QFont::DemiBold);
}

} // namespace design

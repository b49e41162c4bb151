#pragma once

// Pictures of the search panel and the settings pages in the light and the
// dark scheme, written to test-artifacts/ for people to look at.

#include "DesignSystem/Palette.h"
#include "Support/WidgetShots.h"

namespace searchsettingstest {

// Writes <name>-light.png and <name>-dark.png over the window colour of each
// scheme, so a translucent panel shows as it would over a window.
inline void shootLightAndDark(QWidget &widget, const QString &name)
{
    for (const bool dark : {false, true}) {
        testsupport::ShotOptions options;
        options.dark = dark;
        options.devicePixelRatio = 2;
        options.background = design::SystemColor::windowBackground.resolve(dark ? design::ColorScheme::dark
                                                                                : design::ColorScheme::light);
        testsupport::writeWidgetShot(widget, QSize(), options, name);
    }
}

} // namespace searchsettingstest

/*
 * Builds the palette for Qt's own widgets by resolving the design's colours for one scheme. A
 * colour set without a group goes to the active, inactive and disabled groups alike, so the
 * disabled text colours have to be set last. The result is a snapshot: a change of scheme needs a
 * new palette.
 */
#include "DesignSystem/Palette.h"

namespace design {

QPalette qtPalette(ColorScheme scheme)
{
    const auto pick = [scheme](const DynamicColor &color) { return color.resolve(scheme); };
    const QColor window = pick(SystemColor::windowBackground);
    const QColor base = pick(SystemColor::controlBackground);
    const QColor text = pick(PlimColor::ink);
    const QColor secondaryText = pick(SystemColor::placeholder);
    const QColor accent = pick(PlimColor::accent);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    // Alternating rows differ from Base by taking the window's colour.
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, secondaryText);
    palette.setColor(QPalette::Button, base);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, pick(SystemColor::brightText));
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, pick(SystemColor::highlightedText));
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::LinkVisited, accent);
    const QColor light = pick(SystemColor::bevelLight);
    const QColor dark = pick(SystemColor::bevelDark);
    palette.setColor(QPalette::Light, light);
    palette.setColor(QPalette::Midlight, light);
    palette.setColor(QPalette::Mid, dark);
    palette.setColor(QPalette::Dark, dark);
    // A fixed colour, the same in both schemes, so it is not resolved.
    palette.setColor(QPalette::Shadow, SystemColor::widgetShadow);
    // Narrows the three text roles for disabled widgets; run earlier, it would be overwritten by
    // the calls above.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, secondaryText);
    return palette;
}

} // namespace design

#include "DesignSystem/Palette.h"

namespace design {

QPalette qtPalette(ColorScheme scheme)
{
    const auto pick = [scheme](const DynamicColor &color) { return color.resolve(scheme); };
    const QColor window = pick(SystemColor::windowBackground);
    const QColor base = pick(SystemColor::controlBackground);
    const QColor text = pick(PlimColor::ink);
    const QColor secondaryText = scheme == ColorScheme::dark ? rgb(0xA9, 0xA8, 0xC0) : rgb(0x6B, 0x6C, 0x8E);
    const QColor accent = pick(PlimColor::accent);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, secondaryText);
    palette.setColor(QPalette::Button, base);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText,
                     scheme == ColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black));
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText,
                     scheme == ColorScheme::dark ? rgb(0x10, 0x10, 0x20) : QColor(Qt::white));
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::LinkVisited, accent);
    const QColor light = scheme == ColorScheme::dark ? rgb(0x3A, 0x3B, 0x48) : QColor(Qt::white);
    const QColor dark = scheme == ColorScheme::dark ? rgb(0x10, 0x10, 0x18) : rgb(0xB8, 0xB8, 0xC4);
    palette.setColor(QPalette::Light, light);
    palette.setColor(QPalette::Midlight, light);
    palette.setColor(QPalette::Mid, dark);
    palette.setColor(QPalette::Dark, dark);
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0, 120));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, secondaryText);
    return palette;
}

} // namespace design

/*
 * Reduces the Qt palette to one light-or-dark decision and picks a fixed set of colours from it,
 * while the font helpers restyle a copy of the caller's base font. Nothing is cached, so a palette
 * change shows only after resolving again.
 */
#include "Screens/LibraryPalette.h"

namespace screens {

LibraryPalette LibraryPalette::resolve(const QPalette &palette)
{
    LibraryPalette p;
    // Lightness runs from 0 to 255: a window colour of 32 counts as dark, exactly 128 as light.
    p.dark = palette.color(QPalette::Window).lightness() < 128;
    const auto alpha = [](QColor c, qreal a) {
        c.setAlphaF(static_cast<float>(a));
        return c;
    };
    if (p.dark) {
        p.accent = QColor(0x9C, 0x90, 0xFF);
        p.ink = QColor(0xE9, 0xE8, 0xF6);
        p.raised = alpha(QColor(0x22, 0x25, 0x3F), 0.90);
        p.surface = alpha(QColor(0x1A, 0x1C, 0x33), 0.72);
        p.hairline = alpha(Qt::white, 0.09);
        p.control = alpha(Qt::white, 0.10);
        p.placeholder = alpha(Qt::white, 0.08);
        p.windowBackground = QColor(0x14, 0x15, 0x26);
    } else {
        p.accent = QColor(0x5B, 0x4B, 0xEB);
        p.ink = QColor(0x24, 0x26, 0x5A);
        p.raised = alpha(Qt::white, 0.92);
        p.surface = alpha(Qt::white, 0.78);
        p.hairline = alpha(QColor(0x24, 0x26, 0x5A), 0.10);
        p.control = alpha(QColor(0x24, 0x26, 0x5A), 0.06);
        p.placeholder = alpha(QColor(0x24, 0x26, 0x5A), 0.08);
        p.windowBackground = QColor(0xF3, 0xF2, 0xFA);
    }
    // Both fade the ink chosen above, so they must come after the branch.
    p.secondary = alpha(p.ink, 0.62);
    p.tertiary = alpha(p.ink, 0.42);
    p.orange = p.dark ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00);
    p.shadow = QColor(60, 50, 140);
    return p;
}

QFont LibraryPalette::headline(const QFont &base)
{
    QFont f = base;
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont LibraryPalette::caption(const QFont &base)
{
    QFont f = base;
    // A font sized in pixels reports -1 points and falls back to 8; a 13-point base gives 11.18.
    f.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.86 : 8);
    return f;
}

QFont LibraryPalette::title(const QFont &base, qreal points)
{
    QFont f = base;
    f.setPointSizeF(points);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace screens

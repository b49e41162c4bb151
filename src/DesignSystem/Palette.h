#pragma once

#include <QColor>
#include <QPalette>

#include <array>

// The application's one palette. A screen never writes a colour literal: it
// takes a fixed QColor from here, or resolves a DynamicColor for the light or
// dark scheme of the widget it paints, at paint time:
//
//     const design::ResolvedAppearance look = design::ResolvedAppearance::of(this);
//     painter.setPen(design::PlimColor::ink.resolve(look.scheme));
//
// (or `look.color(design::PlimColor::ink)`). Never cache a resolved colour
// across paints: the scheme can change while the window is open.
namespace design {

enum class ColorScheme { light, dark };

// One colour for the light scheme and one for the dark scheme.
struct DynamicColor {
    QColor light;
    QColor dark;

    QColor resolve(ColorScheme scheme) const { return scheme == ColorScheme::dark ? dark : light; }
    bool operator==(const DynamicColor &) const = default;
};

// sRGB colour from bytes, with an opacity from 0 to 1.
inline QColor rgb(int red, int green, int blue, double opacity = 1.0)
{
    return QColor::fromRgbF(float(red / 255.0), float(green / 255.0), float(blue / 255.0), float(opacity));
}

inline QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

namespace PlimColor {

// The backdrop's fixed colours.
inline const QColor lavender = rgb(0xE3, 0xDD, 0xFF);
inline const QColor peach = rgb(0xFF, 0xE6, 0xDA);
inline const QColor mint = rgb(0xDC, 0xEF, 0xE4);
inline const QColor paper = rgb(0xF4, 0xF2, 0xFB);
inline const QColor nightTop = rgb(0x0E, 0x10, 0x24);
inline const QColor nightBottom = rgb(0x07, 0x08, 0x0F);
inline const QColor violet = rgb(0x6E, 0x5C, 0xFF);
inline const QColor cyan = rgb(0x5B, 0xC8, 0xF5);

inline const DynamicColor brand{rgb(0x5B, 0x4B, 0xEB), rgb(0x9C, 0x90, 0xFF)};
// Text and symbols on the backdrop and on cards; the foreground inside glass.
inline const DynamicColor ink{rgb(0x24, 0x26, 0x5A), rgb(0xE9, 0xE8, 0xF6)};
// Translucent panels over the backdrop.
inline const DynamicColor surface{rgb(0xFF, 0xFF, 0xFF, 0.78), rgb(0x1A, 0x1C, 0x33, 0.72)};
// Fill of raised cards and rows.
inline const DynamicColor raised{rgb(0xFF, 0xFF, 0xFF, 0.92), rgb(0x22, 0x25, 0x3F, 0.90)};
// Outline of cards and rows.
inline const DynamicColor hairline{rgb(0x24, 0x26, 0x5A, 0.10), rgb(0xFF, 0xFF, 0xFF, 0.09)};

inline const QColor capsuleFill = rgb(0x0D, 0x0D, 0x12);
// The soft shadow under cards and panels over the light backdrop.
inline const QColor shadow = rgb(0x3C, 0x32, 0x8C);

// The same colour as brand, under its role's name.
inline const DynamicColor &accent = brand;
inline const QColor sky = rgb(0x5B, 0xC8, 0xF5);
// Warnings; the sensitive badge.
inline const DynamicColor orange{rgb(0xF0, 0x8A, 0x00), rgb(0xFF, 0x9F, 0x2E)};
// Text and symbols on orange. Given as fractions, not whole bytes.
inline const QColor onOrange = QColor::fromRgbF(0.11f, 0.11f, 0.12f, 1.0f);
inline const DynamicColor red{rgb(0xE0, 0x3A, 0x3A), rgb(0xFF, 0x5C, 0x57)};
inline const DynamicColor green{rgb(0x2E, 0xA8, 0x4F), rgb(0x3C, 0xCF, 0x66)};
// The confetti's pieces besides the accent.
inline const std::array<QColor, 5> confetti{brand.dark, rgb(0xFF, 0xB5, 0x9E), rgb(0x8F, 0xD6, 0xB4), sky,
                                            rgb(0xF7, 0xC8, 0x73)};

} // namespace PlimColor

// The desktop-neutral colours the screens name by role (the platform's own
// colours elsewhere): window and control backgrounds, and the text styles
// from primary (full strength) to quaternary (placeholders, faint fills).
namespace SystemColor {

inline const DynamicColor windowBackground{rgb(0xEE, 0xEE, 0xF2), rgb(0x1F, 0x20, 0x2A)};
inline const DynamicColor controlBackground{rgb(0xFF, 0xFF, 0xFF), rgb(0x2A, 0x2B, 0x36)};
inline const DynamicColor primary{rgb(0x00, 0x00, 0x00, 0.85), rgb(0xFF, 0xFF, 0xFF, 0.85)};
inline const DynamicColor secondary{rgb(0x00, 0x00, 0x00, 0.50), rgb(0xFF, 0xFF, 0xFF, 0.55)};
inline const DynamicColor tertiary{rgb(0x00, 0x00, 0x00, 0.26), rgb(0xFF, 0xFF, 0xFF, 0.25)};
inline const DynamicColor quaternary{rgb(0x00, 0x00, 0x00, 0.10), rgb(0xFF, 0xFF, 0xFF, 0.10)};
// Pure primary for strokes that the glass borders scale by their own opacity.
inline const DynamicColor primaryOpaque{rgb(0x00, 0x00, 0x00), rgb(0xFF, 0xFF, 0xFF)};
inline const DynamicColor selection{rgb(0x5B, 0x4B, 0xEB, 0.22), rgb(0x9C, 0x90, 0xFF, 0.30)};
// Qt's own widgets: placeholder and disabled text, text on a selection, the
// light and dark edges of bevelled controls, and their shadow.
inline const DynamicColor placeholder{rgb(0x6B, 0x6C, 0x8E), rgb(0xA9, 0xA8, 0xC0)};
inline const DynamicColor brightText{QColor(Qt::black), QColor(Qt::white)};
inline const DynamicColor highlightedText{QColor(Qt::white), rgb(0x10, 0x10, 0x20)};
inline const DynamicColor bevelLight{QColor(Qt::white), rgb(0x3A, 0x3B, 0x48)};
inline const DynamicColor bevelDark{rgb(0xB8, 0xB8, 0xC4), rgb(0x10, 0x10, 0x18)};
inline const QColor widgetShadow = QColor(0, 0, 0, 120);

} // namespace SystemColor

// The glass surfaces: the light along their upper edge (at the top, where
// it fades, and at the bottom), the tints of control glass and of the other
// materials, and clear glass (its shade and sheen, and its solid fill where
// nothing is translucent).
namespace GlassColor {

inline const DynamicColor highlightTop{QColor(255, 255, 255, 190), QColor(255, 255, 255, 56)};
inline const DynamicColor highlightFade{QColor(255, 255, 255, 70), QColor(255, 255, 255, 18)};
inline const DynamicColor highlightBottom{QColor(255, 255, 255, 40), QColor(255, 255, 255, 10)};
inline const DynamicColor controlTint{rgb(0xFF, 0xFF, 0xFF, 0.66), rgb(0x2A, 0x2C, 0x48, 0.76)};
inline const DynamicColor tint{rgb(0xFF, 0xFF, 0xFF, 0.62), rgb(0x1C, 0x1E, 0x36, 0.72)};
inline const QColor clearShade = QColor(0, 0, 0, 77); // black at 30 %
inline const QColor clearSheen = QColor(255, 255, 255, 10);
inline const QColor clearSolid = QColor(0, 0, 0, 184); // black at 72 %

} // namespace GlassColor

// A QPalette for Qt's own widgets (line edits, scroll bars, menus) that
// matches the scheme; AppearanceSource installs it application-wide.
QPalette qtPalette(ColorScheme scheme);

} // namespace design

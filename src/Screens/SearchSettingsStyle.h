#pragma once

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

// The few look tokens the search panel and the settings pages draw with, taken
// from the shared palette, until the design module offers them.
namespace screens::searchsettings::style {

inline bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

inline QColor accent(bool dark)
{
    return dark ? QColor(0x9C, 0x90, 0xFF) : QColor(0x5B, 0x4B, 0xEB);
}
inline QColor violet()
{
    return QColor(0x6E, 0x5C, 0xFF);
}
// The system orange.
inline QColor orange(bool dark)
{
    return dark ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00);
}
inline QColor ink(bool dark)
{
    return dark ? QColor(0xE9, 0xE8, 0xF6) : QColor(0x24, 0x26, 0x5A);
}
inline QColor secondaryInk(bool dark)
{
    QColor c = ink(dark);
    c.setAlphaF(0.62f);
    return c;
}
inline QColor hairline(bool dark)
{
    return dark ? QColor(255, 255, 255, 23) : QColor(0x24, 0x26, 0x5A, 26);
}
// The opaque fill of a pane where no compositor blends glass.
inline QColor paneFill(bool dark)
{
    return dark ? QColor(0x1A, 0x1C, 0x33) : QColor(0xF7, 0xF6, 0xFD);
}
inline QColor raised(bool dark)
{
    return dark ? QColor(0x22, 0x25, 0x3F) : QColor(0xFF, 0xFF, 0xFF);
}
inline QColor controlFill(bool dark)
{
    return dark ? QColor(0x2C, 0x2F, 0x4C) : QColor(0xEC, 0xEA, 0xF8);
}

inline constexpr int spacing4 = 4;
inline constexpr int spacing8 = 8;
inline constexpr int spacing12 = 12;
inline constexpr int spacing16 = 16;
inline constexpr int spacing24 = 24;
inline constexpr int radiusControl = 10;
inline constexpr int radiusCard = 16;
inline constexpr int radiusPanel = 28;

inline QFont scaledFont(const QFont &base, qreal pointSize, QFont::Weight weight = QFont::Normal)
{
    QFont f = base;
    f.setPointSizeF(pointSize);
    f.setWeight(weight);
    return f;
}
inline QFont monospaced(qreal pointSize)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSizeF(pointSize);
    return f;
}
// Text sizes of the system's type ramp.
inline constexpr qreal title2Size = 17;
inline constexpr qreal title3Size = 15;
inline constexpr qreal bodySize = 10.5;
inline constexpr qreal calloutSize = 9.75;
inline constexpr qreal captionSize = 8.25;

} // namespace screens::searchsettings::style

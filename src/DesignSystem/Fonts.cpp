/*
 * Turns a text style into a QFont: font() settles the weight, takes the size from pixelSize() and
 * hands both to uiFont() or fixedFont(), which adjust a copy of the application's or the system's
 * fixed-width font.
 */
#include "DesignSystem/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace design {

double pixelSize(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return 26;
    case TextStyle::title:
        return 22;
    case TextStyle::title2:
        return 17;
    case TextStyle::title3:
        return 15;
    case TextStyle::headline:
    case TextStyle::body:
        return 13;
    case TextStyle::callout:
        return 12;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::footnote:
    case TextStyle::caption:
    case TextStyle::caption2:
        // These three leave the switch for the shared return, which also gives a value outside the
        // enum a usable size.
        break;
    }
    return 10;
}

QFont uiFont(double size, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    // QFont takes whole pixels only, so a fractional size is rounded: 12.4 gives 12.
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    return font;
}

QFont fixedFont(double size, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    return font;
}

QFont font(TextStyle style, std::optional<QFont::Weight> weight, FontDesign design)
{
    const QFont::Weight chosen =
        weight.value_or(style == TextStyle::headline ? QFont::DemiBold : QFont::Normal);
    if (design == FontDesign::monospaced)
        return fixedFont(pixelSize(style), chosen);
    return uiFont(pixelSize(style), chosen);
}

} // namespace design

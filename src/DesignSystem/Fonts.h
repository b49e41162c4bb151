#pragma once

#include <QFont>

#include <optional>

// Fonts of the design: the desktop's UI font at the sizes of the text styles
// (logical pixels), and the system's fixed-width font. The "rounded" and
// "monospaced digits" designs fall back to these two.
//
//     painter.setFont(design::font(design::TextStyle::headline));
//     label->setFont(design::font(design::TextStyle::caption, QFont::DemiBold));
//
// Inside a QWidget member, QWidget::font() hides this one: always qualify it.
namespace design {

enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption,
    caption2
};
enum class FontDesign { standard, rounded, monospaced };

// Size of each style in logical pixels: 26, 22, 17, 15, 13, 13, 12, 11, 10, 10, 10.
double pixelSize(TextStyle style);

// The style's font; `weight` absent means the style's own (semibold for
// headline, regular otherwise).
QFont font(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt,
           FontDesign design = FontDesign::standard);
// The UI font at any size.
QFont uiFont(double pixelSize, QFont::Weight weight = QFont::Normal);
QFont fixedFont(double pixelSize, QFont::Weight weight = QFont::Normal);

// The guide's page titles, larger than any text style.
inline constexpr double guideTitleSize = 28;
// The count of screenshots found on the guide's welcome.
inline constexpr double guideCountSize = 22;

} // namespace design

/*
 * Paints capsule buttons and holds the glass and focus ring painting that other controls can
 * share. A GlassButton's style picks the fill and the label colour, its size picks the font,
 * height and padding, and the optional symbol widens it. Painting runs from the fill through the
 * pressed shade and focus ring to the symbol and title, so the content lies on top; the label
 * colour has to be settled before the ring, which may borrow it.
 */
#include "Screens/Shared/GlassButton.h"

#include "DesignSystem/Assets.h"
#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Tokens.h"

#include <QPainter>
#include <QPainterPath>

namespace screens {

void paintControlGlass(QPainter &painter, const QPainterPath &shape, const design::ResolvedAppearance &look)
{
    design::paintGlass(painter, shape, design::GlassMaterial::control, look);
    // Stroked only in the light scheme and only when the glass reports no border of its own, so
    // the shape never gets two edges.
    if (!look.isDark() && !design::glassBorder(design::GlassMaterial::control, look))
        painter.strokePath(shape, QPen(look.color(design::PlimColor::hairline), design::Stroke::hairline));
}

void paintFocusRing(QPainter &painter, const QRectF &capsuleBounds, const design::ResolvedAppearance &look,
                    std::optional<QColor> onFill)
{
    QPen pen = design::focusRingPen(look);
    if (onFill) {
        pen.setColor(*onFill);
        // Two pixels inside the fill, and half a pixel more for the line to
        // fall on whole pixels.
        constexpr double ringInset = 2 + 0.5;
        // Bounds 30 high, from 0 to 30, give a ring path from 2.5 to 27.5.
        painter.strokePath(
            design::capsule(capsuleBounds.adjusted(ringInset, ringInset, -ringInset, -ringInset)), pen);
    } else {
        // Half a pixel in, so the path runs through pixel centres along the edge.
        painter.strokePath(design::capsule(capsuleBounds.adjusted(0.5, 0.5, -0.5, -0.5)), pen);
    }
}

namespace {
// The capsule's height and the padding at its ends, small and regular, and the
// symbol beside the title.
constexpr int smallHeight = 24;
constexpr int regularHeight = 30;
constexpr int smallPadding = 10;
constexpr int regularPadding = 14;
constexpr int symbolSize = 14;
constexpr int symbolGap = int(design::Spacing::snug);
} // namespace

GlassButton::GlassButton(const QString &title, Style style, Size size, QWidget *parent)
    : QAbstractButton(parent), m_style(style), m_size(size)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    const bool strong = m_style == Style::onDark || m_style == Style::prominent;
    setFont(design::font(size == Size::small ? design::TextStyle::caption : design::TextStyle::callout,
                         strong ? QFont::DemiBold : QFont::Medium));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GlassButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    // A symbol changes the width the button asks for, so the layout must be told as well; a tint
    // needs only the repaint.
    updateGeometry();
    update();
}

void GlassButton::setTint(const design::DynamicColor &tint)
{
    m_tint = tint;
    update();
}

int GlassButton::symbolSpace() const
{
    // The gap counts only together with a symbol, so a plain title stays centred.
    return m_symbol.isEmpty() ? 0 : symbolSize + symbolGap;
}

QSize GlassButton::sizeHint() const
{
    const int padding = m_size == Size::small ? smallPadding : regularPadding;
    // A small button with a 40-pixel title and no symbol asks for 40 + 0 + 2 * 10 = 60 by 24.
    // paintEvent centres the same title and symbol widths, so both must change together.
    return {fontMetrics().horizontalAdvance(text()) + symbolSpace() + 2 * padding,
            m_size == Size::small ? smallHeight : regularHeight};
}

QSize GlassButton::minimumSizeHint() const
{
    // Keeps layouts from squeezing the title, which is drawn without eliding.
    return sizeHint();
}

void GlassButton::paintEvent(QPaintEvent *)
{
    const auto look = design::ResolvedAppearance::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set on the painter before anything is drawn, so it fades fill, ring, symbol and title alike.
    if (!isEnabled())
        painter.setOpacity(design::Opacity::disabled);
    const QPainterPath shape = design::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

    QColor textColor;
    if (m_style == Style::onDark) {
        // The naming capsule is dark in both schemes.
        painter.fillPath(shape, design::withOpacity(Qt::white, isDown() ? design::Opacity::onDarkPressed
                                                                        : design::Opacity::onDark));
        textColor = Qt::white;
    } else {
        const auto material =
            m_style == Style::prominent ? design::GlassMaterial::prominent : design::GlassMaterial::control;
        // A tint set on the plain glass style has no effect; only the prominent branch reads it.
        if (material == design::GlassMaterial::control)
            paintControlGlass(painter, shape, look);
        else
            design::paintGlass(painter, shape, material, look,
                               m_tint ? std::optional(look.color(*m_tint)) : std::nullopt);
        // A tinted button's label is white on its colour in both schemes; on
        // the light accent of the dark scheme white text would be faint.
        if (m_style != Style::prominent)
            textColor = design::glassForeground(material, look).value_or(look.color(design::PlimColor::ink));
        else if (m_tint || !look.isDark())
            textColor = Qt::white;
        else
            textColor = design::PlimColor::ink.light;
        // The dark style shows a press through its fill's opacity instead, so this shade belongs
        // to the two glass styles.
        if (isDown())
            painter.fillPath(shape, design::withOpacity(look.color(design::SystemColor::primaryOpaque),
                                                        design::Opacity::pressed));
    }
    if (design::showsFocusRing(*this))
        paintFocusRing(painter, rect(), look,
                       m_style == Style::prominent ? std::optional(textColor) : std::nullopt);

    const int contentWidth = fontMetrics().horizontalAdvance(text()) + symbolSpace();
    // With a width of 100 and content 40 wide, drawing starts at 30. Content wider than the button
    // makes x negative and is cut at both ends.
    int x = (width() - contentWidth) / 2;
    if (!m_symbol.isEmpty()) {
        design::paintSymbol(painter, QRectF(x, (height() - symbolSize) / 2.0, symbolSize, symbolSize),
                            m_symbol, textColor);
        x += symbolSpace();
    }
    painter.setPen(textColor);
    painter.setFont(font());
    painter.drawText(QRect(x, 0, width() - x, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace screens

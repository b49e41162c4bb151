/*
 * Draws a key's label centred on a small plate of control glass. sizeHint() measures with
 * keyFont(), the font paintEvent() draws with, so the plate fits its label as long as both use it.
 */
#include "DesignSystem/KeyCap.h"

#include "DesignSystem/Fonts.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Tokens.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace design {
namespace {
constexpr double kMinWidth = 22;
constexpr double kMinHeight = 20;
constexpr double kPadding = Spacing::snug;
constexpr double kRadius = Radius::keyCap;

QFont keyFont()
{
    return design::font(TextStyle::caption, QFont::DemiBold);
}
} // namespace

KeyCap::KeyCap(const QString &key, QWidget *parent) : QWidget(parent), m_key(key)
{
    setAccessibleName(key);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

QSize KeyCap::sizeHint() const
{
    const QFontMetricsF metrics(keyFont());
    const double width = std::max(kMinWidth, metrics.horizontalAdvance(m_key) + 2 * kPadding);
    const double height = std::max(kMinHeight, metrics.height());
    // Rounds up so that a fraction of a pixel does not cut the label: a width of 30.2 becomes 31,
    // while a narrow label stays at 22.
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void KeyCap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ResolvedAppearance look = ResolvedAppearance::of(this);
    const GlassMaterial material = GlassMaterial::control;
    // The half pixel inset centres a 1 px border on whole pixels and keeps it inside the widget.
    paintGlass(painter, roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius), material, look);
    painter.setFont(keyFont());
    painter.setPen(glassForeground(material, look).value_or(look.color(PlimColor::ink)));
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, m_key);
}

} // namespace design

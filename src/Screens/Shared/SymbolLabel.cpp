/*
 * Paints a named symbol into a fixed square, looking up the colour again at each paint instead of
 * storing it.
 */
#include "Screens/Shared/SymbolLabel.h"

#include "DesignSystem/Assets.h"
#include "DesignSystem/Look.h"
#include "DesignSystem/Tokens.h"

#include <QPainter>

namespace screens {

SymbolLabel::SymbolLabel(QString symbol, Tint tint, int size, QWidget *parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_tint(tint), m_size(size)
{
    setFixedSize(size, size);
    setFocusPolicy(Qt::NoFocus);
}

void SymbolLabel::paintEvent(QPaintEvent *)
{
    const design::Look look = design::Look::of(this);
    // Any tint other than accent or warning falls through to the secondary colour.
    const QColor colour = m_tint == Tint::accent    ? look.accent
                          : m_tint == Tint::warning ? look.orange
                                                    : look.secondary;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The symbol gets the whole widget, which the constructor fixed at m_size on both sides.
    design::paintSymbol(painter, QRectF(rect()), m_symbol, colour);
}

} // namespace screens

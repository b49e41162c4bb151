/*
 * Draws a named symbol in a square widget, looking up the colour's light or dark value at each
 * paint, so an appearance change needs only a repaint.
 */
#include "DesignSystem/SymbolView.h"

#include "DesignSystem/Assets.h"
#include "DesignSystem/ResolvedAppearance.h"

#include <QPainter>

#include <cmath>

namespace design {

SymbolView::SymbolView(const QString &name, double pixelSize, const DynamicColor &color, QWidget *parent)
    : QWidget(parent), m_name(name), m_size(pixelSize), m_color(color)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setName(const QString &name)
{
    m_name = name;
    update();
}

void SymbolView::setColor(const DynamicColor &color)
{
    m_color = color;
    update();
}

QSize SymbolView::sizeHint() const
{
    // Rounded up so that a fractional size keeps its full room: 16.5 gives 17.
    const int side = int(std::ceil(m_size));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSymbol(painter, QRectF(rect()), m_name, ResolvedAppearance::of(this).color(m_color));
}

} // namespace design

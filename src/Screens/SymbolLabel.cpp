/*
 * Paints a symbol as a tinted pixmap in a fixed square, choosing the colour from the light or dark
 * palette at each paint.
 */
#include "Screens/SymbolLabel.h"

#include "Screens/SearchSettingsStyle.h"

#include <QPainter>

namespace screens {

namespace style = searchsettings::style;

SymbolLabel::SymbolLabel(SearchSettingsSymbol symbol, Tint tint, int size, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_tint(tint), m_size(size)
{
    setFixedSize(size, size);
    setFocusPolicy(Qt::NoFocus);
}

void SymbolLabel::paintEvent(QPaintEvent *)
{
    const bool dark = style::isDark(this);
    const QColor colour = m_tint == Tint::accent    ? style::accent(dark)
                          : m_tint == Tint::warning ? style::orange(dark)
                                                    : style::secondaryInk(dark);
    // The pixel ratio is read at each paint, so the pixmap requested suits the screen the widget
    // is on at that moment.
    QPainter(this).drawPixmap(0, 0, symbolPixmap(m_symbol, colour, m_size, devicePixelRatioF()));
}

} // namespace screens

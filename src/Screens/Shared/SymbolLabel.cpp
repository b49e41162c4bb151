#include "Screens/Shared/SymbolLabel.h"

#include "DesignSystem/Assets.h"
#include "Screens/Shared/SearchSettingsStyle.h"

#include <QPainter>

namespace screens {

namespace style = searchsettings::style;

SymbolLabel::SymbolLabel(QString symbol, Tint tint, int size, QWidget *parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_tint(tint), m_size(size)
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
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    design::paintSymbol(painter, QRectF(rect()), m_symbol, colour);
}

} // namespace screens

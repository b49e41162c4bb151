#include "Screens/KeyCapLabel.h"

#include "Screens/SearchSettingsStyle.h"

#include <QPainter>

namespace screens {

namespace style = searchsettings::style;

namespace {
constexpr int capPadding = 6;
constexpr int capMinWidth = 20;
constexpr int capHeight = 22;
constexpr int capRadius = 6;
} // namespace

KeyCapLabel::KeyCapLabel(QString key, QWidget *parent) : QWidget(parent), m_key(std::move(key))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_key);
}

QFont KeyCapLabel::capFont() const
{
    return style::scaledFont(font(), style::captionSize, QFont::DemiBold);
}

QSize KeyCapLabel::sizeHint() const
{
    const int width = QFontMetrics(capFont()).horizontalAdvance(m_key) + 2 * capPadding;
    return {std::max(capMinWidth, width), capHeight};
}

void KeyCapLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = style::isDark(palette());
    p.setPen(QPen(style::hairline(dark), 1));
    p.setBrush(style::controlFill(dark));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), capRadius, capRadius);
    p.setPen(style::secondaryInk(dark));
    p.setFont(capFont());
    p.drawText(rect(), Qt::AlignCenter, m_key);
}

} // namespace screens

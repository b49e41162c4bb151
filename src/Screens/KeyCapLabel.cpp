/*
 * Draws a key's text centred on a small glass cap of fixed height. capFont supplies the font both
 * for measuring and for painting, so the width asked for is the one the text needs.
 */
#include "Screens/KeyCapLabel.h"

#include "DesignSystem/Glass.h"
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
    // Reads the member because the parameter has already been moved from.
    setAccessibleName(m_key);
}

QFont KeyCapLabel::capFont() const
{
    return design::font(design::TextStyle::caption, QFont::DemiBold);
}

QSize KeyCapLabel::sizeHint() const
{
    const int width = QFontMetrics(capFont()).horizontalAdvance(m_key) + 2 * capPadding;
    // Short keys share a minimum width: text 5 pixels wide gives 17, raised to 20, while 15 gives
    // 27.
    return {std::max(capMinWidth, width), capHeight};
}

void KeyCapLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const design::ResolvedAppearance look = design::ResolvedAppearance::of(this);
    const bool dark = look.isDark();
    design::paintGlass(p, design::roundedRect(QRectF(rect()), capRadius), design::GlassMaterial::control,
                       look);
    p.setPen(style::secondaryInk(dark));
    p.setFont(capFont());
    p.drawText(rect(), Qt::AlignCenter, m_key);
}

} // namespace screens

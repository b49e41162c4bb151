/*
 * Paints a capsule-shaped button in three styles, with an optional symbol ahead of the title.
 * Clicking, the pressed state and the title come from QAbstractButton. sizeHint and paintEvent
 * both measure the title and add symbolSpace, so the space asked for matches what is drawn.
 */
#include "Screens/GlassButton.h"

#include "Screens/ScreenLook.h"

#include <QPainter>
#include <QPainterPath>

namespace screens {

namespace {
constexpr int smallHeight = 24;
constexpr int regularHeight = 30;
constexpr int smallPadding = 10;
constexpr int regularPadding = 14;
constexpr int symbolSize = 14;
constexpr int symbolGap = 6;
} // namespace

GlassButton::GlassButton(const QString &title, Style style, Size size, QWidget *parent)
    : QAbstractButton(parent), m_style(style), m_size(size)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QFont f = m_style == Style::onDark ? look::callout()
                                       : (size == Size::small ? look::caption() : look::callout());
    f.setWeight(m_style == Style::onDark || m_style == Style::prominent ? QFont::DemiBold : QFont::Medium);
    setFont(f);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GlassButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

int GlassButton::symbolSpace() const
{
    // The gap belongs to the symbol: with one this is 14 + 6 = 20 pixels, without one 0, so a
    // plain title stays centred.
    return m_symbol.isEmpty() ? 0 : symbolSize + symbolGap;
}

QSize GlassButton::sizeHint() const
{
    const int padding = m_size == Size::small ? smallPadding : regularPadding;
    // A title 50 pixels wide with a symbol asks for 50 + 20 + 28 = 98 pixels at the regular size.
    return {fontMetrics().horizontalAdvance(text()) + symbolSpace() + 2 * padding,
            m_size == Size::small ? smallHeight : regularHeight};
}

QSize GlassButton::minimumSizeHint() const
{
    // The title is drawn without eliding, so the button should not be laid out narrower than its
    // hint.
    return sizeHint();
}

void GlassButton::paintEvent(QPaintEvent *)
{
    const bool dark = look::isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the one pixel outline on pixel centres and inside the
    // widget. Rounding by half the height turns the ends into semicircles.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);

    QColor fill;
    QColor textColor;
    QColor border = Qt::transparent;
    switch (m_style) {
    case Style::glass:
        fill = look::controlFill(dark);
        textColor = look::ink(dark);
        border = look::hairline(dark);
        // Qt treats a darker() factor under 100 as lightening, so a pressed button gets lighter in
        // the dark scheme (80) and darker in the light one (108).
        if (isDown())
            fill = fill.darker(dark ? 80 : 108);
        break;
    case Style::prominent:
        fill = look::accent(dark);
        textColor = dark ? look::capsuleFill() : QColor(Qt::white);
        if (isDown())
            fill = fill.darker(115);
        break;
    case Style::onDark:
        fill = QColor(255, 255, 255);
        fill.setAlphaF(isDown() ? 0.26 : 0.15);
        textColor = Qt::white;
        break;
    }
    painter.fillPath(shape, fill);
    if (border.alpha() > 0) {
        painter.setPen(QPen(border, 1));
        painter.drawPath(shape);
    }
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(look::accent(dark), 1.5));
        painter.drawPath(shape);
    }

    const int contentWidth = fontMetrics().horizontalAdvance(text()) + symbolSpace();
    // Centres symbol and title as one block: 70 pixels of content in a button 98 wide start at 14.
    int x = (width() - contentWidth) / 2;
    if (!m_symbol.isEmpty()) {
        const QPixmap symbol = look::symbolPixmap(m_symbol, symbolSize, textColor, devicePixelRatioF());
        painter.drawPixmap(QRect(x, (height() - symbolSize) / 2, symbolSize, symbolSize), symbol);
        x += symbolSpace();
    }
    painter.setPen(textColor);
    painter.setFont(font());
    painter.drawText(QRect(x, 0, width() - x, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace screens

/*
 * Paints a round button that shows only a symbol and runs a stored callback when clicked. The
 * label is not drawn; it serves as tooltip and accessible name. Enter and leave events keep the
 * hover flag, which paintEvent reads together with the pressed state.
 */
#include "Screens/IconButton.h"

#include "Screens/ScreenLook.h"

#include <QPainter>

namespace screens {

namespace {
constexpr int minimumEdge = 28;
constexpr int symbolFrame = 20;
constexpr int symbolSize = 16;
} // namespace

IconButton::IconButton(const QString &symbol, const QString &label, std::function<void()> action,
                       QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol), m_label(label), m_action(std::move(action))
{
    setAccessibleName(label);
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // With the button as context the connection ends when the button does. An empty action makes
    // the click do nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

QSize IconButton::sizeHint() const
{
    return {minimumEdge, minimumEdge};
}
QSize IconButton::minimumSizeHint() const
{
    return {minimumEdge, minimumEdge};
}

void IconButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void IconButton::paintEvent(QPaintEvent *)
{
    const bool dark = look::isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle fits the shorter side and is centred along the longer one: at 40 by 28 the edge
    // is 28, so the circle starts at x 6.5 and is 27 wide, leaving half a pixel around it for the
    // outline.
    const int edge = qMin(width(), height());
    const QRectF circle(QPointF((width() - edge) / 2.0 + 0.5, (height() - edge) / 2.0 + 0.5),
                        QSizeF(edge - 1, edge - 1));
    QColor fill = look::controlFill(dark);
    // Pressed takes precedence over hovered. The factor 80 lightens, since darker() works in
    // reverse below 100.
    if (isDown())
        fill = fill.darker(dark ? 80 : 110);
    else if (m_hovered)
        fill = fill.lighter(dark ? 125 : 103);
    painter.setPen(QPen(look::hairline(dark), 1));
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    // Only a focus reached from the keyboard is ringed.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(look::accent(dark), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    const QPixmap symbol = look::symbolPixmap(m_symbol, symbolSize, look::ink(dark), devicePixelRatioF());
    const QRect frame(QPoint((width() - symbolFrame) / 2, (height() - symbolFrame) / 2),
                      QSize(symbolFrame, symbolFrame));
    // QRect::center() rounds down: for a 20 pixel frame at 0 it is 9, and 9 - 7 = 2 leaves two
    // pixels on either side of the 16 pixel symbol.
    const QRect target(frame.center() - QPoint(symbolSize / 2 - 1, symbolSize / 2 - 1),
                       QSize(symbolSize, symbolSize));
    painter.drawPixmap(target, symbol);
}

} // namespace screens

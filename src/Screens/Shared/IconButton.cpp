/*
 * Draws a symbol in a circle and runs a stored callback when clicked. Enter and leave events keep
 * a hover flag that painting turns into a shade, with the pressed state taking precedence. The
 * glass painting is shared with the titled buttons.
 */
#include "Screens/Shared/IconButton.h"

#include "DesignSystem/Assets.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Tokens.h"
#include "Screens/Shared/GlassButton.h"

#include <QPainter>
#include <QPainterPath>

namespace screens {

namespace {
constexpr int minimumEdge = 28;
// Drawn inside a 20-pixel frame, like text at the body size.
constexpr int symbolSize = int(design::Metrics::symbol);
} // namespace

IconButton::IconButton(const QString &symbol, const QString &label, std::function<void()> action,
                       QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol), m_label(label), m_action(std::move(action))
{
    setAccessibleName(label);
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The hint is a lower bound: a layout may enlarge the button, and the circle grows with its
    // shorter side.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a button made without an action ignores the
        // click.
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

void IconButton::setBorderless(bool on)
{
    m_borderless = on;
    update();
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
    const auto look = design::ResolvedAppearance::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One pixel less than the shorter side leaves half a pixel around the circle for its edge
    // line. At 28 by 28 it spans 0.5 to 27.5; at 40 by 28 it is still 27 wide and starts at x =
    // 6.5.
    const qreal edge = qMin(width(), height()) - 1;
    const QRectF circle(QPointF((width() - edge) / 2.0, (height() - edge) / 2.0), QSizeF(edge, edge));
    QPainterPath shape;
    shape.addEllipse(circle);
    if (!m_borderless)
        paintControlGlass(painter, shape, look);
    // Also drawn without glass, so a borderless button still shows its round area under the
    // pointer.
    if (isDown() || m_hovered)
        painter.fillPath(shape,
                         design::withOpacity(look.color(design::SystemColor::primaryOpaque),
                                             isDown() ? design::Opacity::pressed : design::Opacity::hover));
    if (design::showsFocusRing(*this)) {
        painter.setPen(design::focusRingPen(look));
        painter.setBrush(Qt::NoBrush);
        // Inside the circle's edge, so no part of it is cut off.
        const qreal inset = design::Stroke::hairline;
        painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    }
    // Without glass behind it the symbol takes the secondary colour; on glass it takes the
    // material's foreground, or ink when there is none.
    const QColor ink = m_borderless ? look.color(design::SystemColor::secondary)
                                    : design::glassForeground(design::GlassMaterial::control, look)
                                          .value_or(look.color(design::PlimColor::ink));
    // Drawn last, so neither glass nor shade covers it. The symbol keeps its size however large
    // the circle gets.
    design::paintSymbol(
        painter,
        QRectF(circle.center() - QPointF(symbolSize / 2.0, symbolSize / 2.0), QSizeF(symbolSize, symbolSize)),
        m_symbol, ink);
}

} // namespace screens

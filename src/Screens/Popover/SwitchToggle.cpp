/*
 * Draws a checkable button as a sliding switch. QAbstractButton keeps the checked state and
 * handles clicks and keys; the painting here only reads that state to choose the track's colour
 * and the knob's side.
 */
#include "Screens/Popover/SwitchToggle.h"

#include "DesignSystem/Glass.h"
#include "DesignSystem/ResolvedAppearance.h"

#include <QPainter>

namespace screens {

namespace {
constexpr QSize switchSize{32, 18};
constexpr int knobInset = 2;
} // namespace

SwitchToggle::SwitchToggle(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SwitchToggle::sizeHint() const
{
    return switchSize;
}

void SwitchToggle::paintEvent(QPaintEvent *)
{
    const auto look = design::ResolvedAppearance::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the track vertically: a widget 24 high puts the 18 high track 3 down.
    const QRectF track =
        QRectF(QPointF(0, 0), QSizeF(switchSize)).translated(0, (height() - switchSize.height()) / 2.0);
    const QPainterPath trackShape = design::capsule(track);
    painter.fillPath(trackShape, isChecked() ? look.color(design::PlimColor::accent)
                                             : look.color(design::SystemColor::tertiary));
    if (look.increaseContrast()) {
        painter.setPen(QPen(look.color(design::SystemColor::primary), 1));
        painter.drawPath(trackShape);
    }
    // The knob is 18 - 2 * 2 = 14 wide. Unchecked it starts at 2, checked at 32 - 2 - 14 = 16, so
    // the gap to the track's end is 2 either way.
    const qreal knob = track.height() - 2 * knobInset;
    const qreal x = isChecked() ? track.right() - knobInset - knob : track.left() + knobInset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + knobInset, knob, knob));
    // The ring needs keyboard navigation in this window as well as focus, so focus gained by other
    // means draws none.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(look.color(design::PlimColor::accent), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(design::capsule(track.adjusted(-1, -1, 1, 1)));
    }
}

} // namespace screens

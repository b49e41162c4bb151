/*
 * Draws a checkable button as a sliding switch and handles no clicks itself: the checkable base
 * class flips the state, and painting reads it back through isChecked(). Size is fixed, so layouts
 * give it its hint.
 */
#include "Screens/Settings/SwitchButton.h"

#include "Screens/Shared/SearchSettingsStyle.h"

#include <QPainter>

namespace screens {

namespace style = searchsettings::style;

SwitchButton::SwitchButton(const QString &accessibleName, QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setAccessibleName(accessibleName);
    setToolTip(QString());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SwitchButton::sizeHint() const
{
    return {38, 22};
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = style::isDark(this);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    QColor fill = isChecked() ? style::accent(dark) : style::controlFill(dark);
    if (!isEnabled())
        fill.setAlphaF(0.45f);
    p.setPen(QPen(style::hairline(dark), 1));
    p.setBrush(fill);
    p.drawRoundedRect(track, radius, radius);
    // The knob is measured from the track. At 38 by 22 the track spans 1 to 37 across and is 20
    // high, so the knob is 16 wide and starts at 19 when checked, at 3 when not.
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    if (hasFocus()) {
        QColor ring = style::accent(dark);
        ring.setAlphaF(0.5f);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius + 1, radius + 1);
    }
}

} // namespace screens

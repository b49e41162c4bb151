/*
 * Draws an on/off pill switch on top of QAbstractButton, which keeps the checked state, handles
 * clicks and keys and repaints on a toggle. The code here adds only a fixed size and the painting,
 * so all looks follow from isChecked(), isEnabled() and the appearance resolved at each paint.
 */
#include "Screens/Shared/SwitchButton.h"

#include "DesignSystem/FocusRing.h"
#include "DesignSystem/Glass.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"

#include <QPainter>

namespace screens {

namespace {
// The track's size; the widget keeps one point round it for the focus ring.
constexpr QSize smallTrack{32, 18};
constexpr QSize regularTrack{36, 20};
// The cast drops any fraction: a hairline under 1 would leave the ring no room.
constexpr int ringRoom = int(design::Stroke::hairline);
constexpr int knobInset = 2;
} // namespace

SwitchButton::SwitchButton(const QString &accessibleName, Size size, QWidget *parent)
    : QAbstractButton(parent), m_size(size)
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
    return (m_size == Size::small ? smallTrack : regularTrack) + QSize(2 * ringRoom, 2 * ringRoom);
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    const auto look = design::ResolvedAppearance::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF trackSize = m_size == Size::small ? smallTrack : regularTrack;
    // Centred, so a widget laid out larger than its hint still shows a track of the set size.
    const QRectF track(QPointF((width() - trackSize.width()) / 2.0, (height() - trackSize.height()) / 2.0),
                       trackSize);
    const QPainterPath trackShape = design::capsule(track);
    QColor fill =
        isChecked() ? look.color(design::PlimColor::accent) : look.color(design::SystemColor::quaternary);
    // Only the track fades when disabled; the edge and the knob are drawn at full strength.
    if (!isEnabled())
        fill.setAlphaF(float(design::Opacity::disabledTrack));
    // The edge keeps an off switch from vanishing into the white card it sits on.
    p.setPen(QPen(look.increaseContrast() ? look.color(design::SystemColor::primary)
                                          : look.color(design::PlimColor::hairline),
                  design::Stroke::hairline));
    p.setBrush(fill);
    p.drawPath(trackShape);
    // On the regular track the knob is 20 - 2 * 2 = 16 wide. It starts 2 from the left when off
    // and 36 - 2 - 16 = 18 from it when on.
    const qreal knob = track.height() - 2 * knobInset;
    const qreal x = isChecked() ? track.right() - knobInset - knob : track.left() + knobInset;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + knobInset, knob, knob));
    if (design::showsFocusRing(*this)) {
        p.setPen(design::focusRingPen(look));
        p.setBrush(Qt::NoBrush);
        // Half a point outside the track, in the margin that sizeHint() adds.
        p.drawPath(design::capsule(track.adjusted(-0.5, -0.5, 0.5, 0.5)));
    }
}

} // namespace screens

/*
 * Paints one mascot picture that can float and, for two poses, spring into view. Showing the
 * widget starts the motion; the timer and the pop's animator only ask for repaints, and painting
 * works out offset, scale and opacity from the clock and the animator at that moment. Those three
 * check motionAllowed() themselves, so reduced motion holds from the next paint, even in the
 * middle of a movement.
 */
#include "DesignSystem/MascotView.h"

#include "DesignSystem/Assets.h"
#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"

#include <QEasingCurve>
#include <QPainter>

#include <cmath>

namespace design {
namespace {
constexpr double kFloatRise = Motion::mascotFloatRise;
constexpr double kFloatSeconds = Motion::mascotFloat;
constexpr double kSmallest = Motion::mascotPopScale;
} // namespace

MascotView::MascotView(MascotPose pose, double size, bool animated, QWidget *parent)
    : QWidget(parent), m_pose(pose), m_size(size), m_animated(animated),
      m_hasPicture(hasImage(mascotAssetName(pose)))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // sizeHint() reads m_hasPicture and m_size, so this has to follow their initialisation.
    setFixedSize(sizeHint());
    if (!m_hasPicture) {
        // An explicit hide keeps the widget hidden when its parent is shown.
        setVisible(false);
        return;
    }
    setAccessibleName(mascotDescription(pose));
    m_floatTimer.setInterval(Motion::frameInterval);
    connect(&m_floatTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(&m_pop, &Animator::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize MascotView::sizeHint() const
{
    if (!m_hasPicture)
        return {0, 0};
    // Rounded up so that a fractional size is not cut off: 40.5 gives a side of 41.
    const int side = int(std::ceil(m_size));
    return {side, side};
}

bool MascotView::motionAllowed() const
{
    return m_animated && !ResolvedAppearance::of(this).reduceMotion();
}

bool MascotView::pops() const
{
    return m_pose == MascotPose::happy || m_pose == MascotPose::thanks;
}

void MascotView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    appear();
}

void MascotView::hideEvent(QHideEvent *event)
{
    m_floatTimer.stop(); // nothing to move while unseen
    QWidget::hideEvent(event);
}

bool MascotView::event(QEvent *event)
{
    // This only stops the float. When motion is allowed again, the next show event starts it.
    if (event->type() == appearanceChangeEvent() && !motionAllowed())
        m_floatTimer.stop();
    return QWidget::event(event);
}

void MascotView::appear()
{
    if (!m_hasPicture || !motionAllowed())
        return;
    // The pop runs once in the widget's life; shown again later, the mascot only floats.
    if (pops() && !m_popped) {
        m_popped = true;
        m_pop.start(Motion::mascotPop(), 0, 1);
    }
    m_floating = true;
    // Kept for the whole float, so a later change of the time scale does not make it jump. A scale
    // of 0 does not start the timer, and offset() returns before dividing by it.
    m_floatScale = timeScale();
    if (m_floatScale > 0 && !m_floatTimer.isActive()) {
        m_floatClock.start();
        m_floatTimer.start();
    }
}

double MascotView::offset() const
{
    if (!motionAllowed() || !m_floating || !m_floatTimer.isActive())
        return 0;
    // Up over 2.4 s, down over the next 2.4 s, eased both ways.
    const double t = m_floatClock.nsecsElapsed() / 1e9 / m_floatScale;
    // The phase runs from 0 to 2, and its second half is folded back. At t = 3.6 s it is 1.5, so
    // leg is 0.5 and a mascot of size 100 sits at -1.75.
    const double phase = std::fmod(t, 2 * kFloatSeconds) / kFloatSeconds;
    const double leg = phase <= 1 ? phase : 2 - phase;
    return -kFloatRise * m_size * QEasingCurve(QEasingCurve::InOutSine).valueForProgress(leg);
}

double MascotView::scale() const
{
    if (!motionAllowed() || !pops())
        return 1;
    // The spring can pass 1: a progress of 1.1 gives a scale of 1.04.
    const double progress = m_popped ? m_pop.value() : 0;
    return kSmallest + (1 - kSmallest) * progress;
}

double MascotView::opacity() const
{
    if (!motionAllowed() || !pops())
        return 1;
    // Clamped because the spring's overshoot is no valid opacity.
    return std::clamp(m_popped ? m_pop.value() : 0.0, 0.0, 1.0);
}

void MascotView::paintEvent(QPaintEvent *)
{
    if (!m_hasPicture)
        return;
    // Rendered once per size and pixel ratio; each frame only moves the picture.
    const qreal ratio = devicePixelRatioF();
    if (m_picture.isNull() || m_picture.devicePixelRatio() != ratio) {
        const QImage image = renderImage(mascotAssetName(m_pose), QSizeF(m_size, m_size), ratio);
        m_picture = QPixmap::fromImage(image);
        m_picture.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity());
    const QRectF square(0, 0, m_size, m_size);
    // The last transform applies first: the centre moves to the origin, the picture is scaled
    // there, then moved back. The float offset is therefore not scaled.
    painter.translate(square.center() + QPointF(0, offset()));
    painter.scale(scale(), scale());
    painter.translate(-square.center());
    painter.drawPixmap(square.topLeft(), m_picture);
}

} // namespace design

/*
 * Draws an arc turning over a faint ring. Each spinner has its own timer, started on show and
 * stopped on hide, which advances m_angle and schedules the repaint.
 */
#include "Screens/Spinner.h"

#include "DesignSystem/Motion.h"
#include "DesignSystem/ResolvedAppearance.h"
#include "DesignSystem/Tokens.h"

#include <QPainter>

namespace screens {

Spinner::Spinner(QWidget *parent) : Spinner(int(design::Spacing::lg), parent) {}

Spinner::Spinner(int size, QWidget *parent) : QWidget(parent), m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // 30 degrees every 50 ms is a full turn in 12 steps, or 600 ms; 330 wraps to 0.
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

QSize Spinner::sizeHint() const
{
    return QSize(m_size, m_size);
}

void Spinner::showEvent(QShowEvent *event)
{
    // Motion is checked only here, so a change of the setting while shown takes effect at the next
    // show.
    if (!design::ResolvedAppearance::of(this).reduceMotion() && design::timeScale() > 0)
        m_timer.start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto look = design::ResolvedAppearance::of(this);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(QPen(look.color(design::SystemColor::quaternary), 2));
    p.drawEllipse(box);
    QPen arc(look.color(design::SystemColor::secondary), 2);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    // Qt counts sixteenths of a degree, anticlockwise from three o'clock. The minus sign makes the
    // arc turn clockwise: at m_angle 90 it starts at six o'clock and spans 100 degrees.
    p.drawArc(box, -m_angle * 16, 100 * 16);
}

} // namespace screens

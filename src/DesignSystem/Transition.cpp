/*
 * Animates a change to a widget by covering it with two still pictures of itself. run() takes one
 * picture on each side of the change, then starts the overlay's animator from 0 to 1. Reported
 * values trigger repaints, in which paintEvent() turns progress into opacity, offset or size, and
 * the finished signal disposes of the overlay.
 */
#include "DesignSystem/Transition.h"

#include <QLayout>
#include <QPainter>

namespace design {
namespace {
constexpr double kScaleFrom = Motion::transitionScale;
}

Transition::Transition(QWidget *target, Kind kind, QPixmap before, QPixmap after)
    : QWidget(target), m_kind(kind), m_before(std::move(before)), m_after(std::move(after))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(target->rect());
    connect(&m_animator, &Animator::valueChanged, this, qOverload<>(&QWidget::update));
    // Deferred because the signal comes from a member of this object, which must not be destroyed
    // while emitting.
    connect(&m_animator, &Animator::finished, this, &QObject::deleteLater);
}

Transition *Transition::run(QWidget *target, Kind kind, const Animation &animation,
                            const std::function<void()> &change)
{
    if (!target || !target->isVisible() || timeScale() <= 0) {
        change();
        return nullptr;
    }
    QPixmap before = target->grab();
    change();
    // Applies pending geometry now, or the second picture could show new content in the old
    // layout.
    if (QLayout *layout = target->layout())
        layout->activate();
    QPixmap after = target->grab();
    auto *overlay = new Transition(target, kind, std::move(before), std::move(after));
    overlay->show();
    overlay->raise();
    overlay->m_animator.start(animation, 0, 1);
    return overlay;
}

void Transition::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double p = std::clamp(m_animator.value(), 0.0, 1.0);
    // What lay under the old picture must not show through the fade.
    painter.drawPixmap(0, 0, m_after);
    const QRectF area(rect());
    switch (m_kind) {
    case Kind::crossFade:
        painter.setOpacity(1 - p);
        painter.drawPixmap(0, 0, m_before);
        break;
    case Kind::slideLeft:
    case Kind::slideRight:
    case Kind::slideUp: {
        // The old picture's full travel: with slideLeft, width 400 and p = 0.25, the old picture
        // is at x = -100 and the new one at 300, edge to edge.
        const QPointF unit = m_kind == Kind::slideLeft    ? QPointF(-area.width(), 0)
                             : m_kind == Kind::slideRight ? QPointF(area.width(), 0)
                                                          : QPointF(0, -area.height());
        // Covers the new picture drawn at rest above, which would otherwise show beneath the
        // moving ones.
        painter.fillRect(area, palette().window());
        painter.drawPixmap(unit * p, m_before);
        painter.drawPixmap(-unit * (1 - p), m_after);
        break;
    }
    case Kind::scale: {
        painter.setOpacity(1 - p);
        // Shrinks the old picture from full size to kScaleFrom; the translations around the
        // scaling keep its centre fixed.
        const double s = 1 - (1 - kScaleFrom) * p;
        painter.translate(area.center());
        painter.scale(s, s);
        painter.translate(-area.center());
        painter.drawPixmap(0, 0, m_before);
        break;
    }
    }
}

} // namespace design

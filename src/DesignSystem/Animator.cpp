/*
 * Moves a number toward its target by recomputing it from elapsed time on each timer tick, so late
 * or dropped ticks change smoothness but not the duration. start() records the endpoints, initial
 * velocity and time scale, tick() evaluates the curve or spring, and finish() lands exactly on the
 * target.
 */
#include "DesignSystem/Animator.h"

#include "DesignSystem/Spring.h"

namespace design {
Animator::Animator(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(Motion::frameInterval);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Animator::tick);
}

double Animator::elapsedSeconds() const
{
    // Dividing by the scale stretches time: at scale 2, one real second counts as 0.5.
    return m_scale > 0 ? m_clock.nsecsElapsed() / 1e9 / m_scale : 0;
}

double Animator::currentVelocity() const
{
    if (!isRunning() || !m_animation.isSpring())
        return 0;
    return SpringCurve(m_animation.response, m_animation.dampingFraction)
        .velocity(m_from, m_to, m_velocity, elapsedSeconds());
}

void Animator::start(const Animation &animation, double from, double to)
{
    // Must be read before the fields below are overwritten, because it is computed from the old
    // animation, endpoints and clock.
    const double velocity = animation.isSpring() ? currentVelocity() : 0;
    m_animation = animation;
    m_from = from;
    m_to = to;
    m_velocity = velocity;
    m_value = from;
    m_scale = timeScale();
    if (m_scale <= 0 || (!animation.isSpring() && animation.duration <= 0) || (from == to && velocity == 0)) {
        finish();
        return;
    }
    // A spring's settling time becomes its duration, so tick() needs a single end test for both
    // kinds.
    if (animation.isSpring())
        m_animation.duration =
            SpringCurve(animation.response, animation.dampingFraction).settlingTime(from, to, velocity);
    m_clock.start();
    m_timer.start();
    Q_EMIT valueChanged(m_value);
}

void Animator::stop(double value)
{
    m_timer.stop();
    m_value = value;
    // Keeps target() in agreement with the value after a jump.
    m_to = value;
}

void Animator::finishNow()
{
    if (isRunning())
        finish();
}

void Animator::tick()
{
    const double t = elapsedSeconds();
    if (t >= m_animation.duration) {
        finish();
        return;
    }
    if (m_animation.isSpring()) {
        m_value = SpringCurve(m_animation.response, m_animation.dampingFraction)
                      .position(m_from, m_to, m_velocity, t);
    } else {
        const double progress = m_animation.easing().valueForProgress(t / m_animation.duration);
        m_value = m_from + (m_to - m_from) * progress;
    }
    Q_EMIT valueChanged(m_value);
}

void Animator::finish()
{
    // Stopped before the signals, so handlers see isRunning() as false.
    m_timer.stop();
    m_value = m_to;
    Q_EMIT valueChanged(m_value);
    Q_EMIT finished();
}

} // namespace design

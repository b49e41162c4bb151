#pragma once

#include "DesignSystem/Motion.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Drives one number from a start to a target along an Animation (a curve or
// a spring), under the design's time scale. Its timer runs only while the
// value moves. With the time scale at 0, or an animation of no duration,
// start() sets the target and emits valueChanged() and finished() before it
// returns. Restarting a running spring keeps its velocity. Main thread only.
//
//     connect(&m_animator, &design::Animator::valueChanged, this, qOverload<>(&QWidget::update));
//     m_animator.start(design::Motion::adapt(design::Motion::standard(), look.reduceMotion()), 0, 1);
//     … in paintEvent: m_animator.value()
namespace design {

class Animator : public QObject {
    Q_OBJECT
public:
    explicit Animator(QObject *parent = nullptr);

    void start(const Animation &animation, double from, double to);
    // Jumps to `value` and stops, without finished().
    void stop(double value);
    // Jumps to the target at once; a running animation emits finished() as
    // when it arrives.
    void finishNow();

    double value() const { return m_value; }
    double target() const { return m_to; }
    bool isRunning() const { return m_timer.isActive(); }

Q_SIGNALS:
    void valueChanged(double value);
    void finished();

private:
    void tick();
    double currentVelocity() const;
    double elapsedSeconds() const;
    void finish();

    Animation m_animation;
    double m_from = 0;
    double m_to = 0;
    double m_velocity = 0;
    double m_value = 0;
    double m_scale = 1;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

} // namespace design

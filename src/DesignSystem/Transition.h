#pragma once

#include "DesignSystem/Animator.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

// Animated changes of a widget's content, drawn over snapshots: the widget
// is grabbed before and after `change` runs, and a short-lived overlay
// cross-fades, slides or scales from one picture to the other, then goes.
// The widget below already shows its new state and the overlay lets clicks
// through. With the time scale at 0 the overlay never shows.
//
//     design::Transition::run(m_stack, design::Transition::Kind::crossFade,
//                             design::Motion::adapt(design::Motion::standard(), look.reduceMotion()),
//                             [&] { m_stack->setCurrentIndex(next); });
namespace design {

class Transition : public QWidget {
    Q_OBJECT
public:
    enum class Kind { crossFade, slideLeft, slideRight, slideUp, scale };

    // Runs `change` at once; the overlay (owned by `target`) deletes itself
    // when done. Returns it, or null when nothing animates.
    static Transition *run(QWidget *target, Kind kind, const Animation &animation,
                           const std::function<void()> &change);

    double progress() const { return m_animator.value(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Transition(QWidget *target, Kind kind, QPixmap before, QPixmap after);

    Kind m_kind;
    QPixmap m_before;
    QPixmap m_after;
    Animator m_animator;
};

} // namespace design

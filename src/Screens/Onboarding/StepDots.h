#pragma once

#include "DesignSystem/Animator.h"

#include <QWidget>

namespace screens {

// The guide's step dots: one per visible step, the current one wide and in
// the accent colour. A change of the current step springs the widths over.
// One accessibility element, "Step N of M".
class StepDots : public QWidget {
    Q_OBJECT
public:
    explicit StepDots(QWidget *parent = nullptr);
    void setSteps(int count, int current);
    int count() const { return m_count; }
    int current() const { return m_current; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count = 0;
    int m_current = 0;
    int m_previous = 0;
    design::Animator m_move;
};

} // namespace screens

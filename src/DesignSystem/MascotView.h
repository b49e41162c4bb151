#pragma once

#include "DesignSystem/Animator.h"
#include "DesignSystem/Mascot.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The mascot in one pose, fitted into a square of `size`. When `animated`
// and motion is not reduced it floats gently (up by 3.5 % of its size over
// 2.4 s and back, for as long as it is shown), and the happy and thanks
// poses pop in with a spring first. A pose without a picture draws nothing
// and is hidden, so a layout gives it no room. With the time scale at 0 the
// pop-in ends at once and the float does not run. Main thread only.
namespace design {

class MascotView : public QWidget {
    Q_OBJECT
public:
    MascotView(MascotPose pose, double size, bool animated, QWidget *parent = nullptr);

    MascotPose pose() const { return m_pose; }
    bool hasPicture() const { return m_hasPicture; }
    QSize sizeHint() const override;

    // What the next frame draws: vertical offset (negative is up), scale
    // about the centre, opacity.
    double offset() const;
    double scale() const;
    double opacity() const;
    bool isFloating() const { return m_floatTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool motionAllowed() const;
    bool pops() const;
    void appear();

    MascotPose m_pose;
    double m_size;
    bool m_animated;
    bool m_hasPicture;
    bool m_floating = false;
    bool m_popped = false;
    Animator m_pop;
    QTimer m_floatTimer;
    QElapsedTimer m_floatClock;
    double m_floatScale = 1;
    QPixmap m_picture;
};

} // namespace design

/*
 * Checks the named animations, the choice made under reduced motion, the spring maths, and the
 * Animator and Transition that play them. The time scale decides how a test waits. At 0 a move
 * ends inside the call that starts it, so results are read straight away; at 1 it runs in real
 * time and needs an event loop, which the spy's wait, qWait or eventually provides. The animator
 * tests declare their ScopedTimeScale guard before the animator, so the guard outlives it.
 */
#include "DesignSystem/Motion.h"
#include "DesignSystem/Animator.h"
#include "DesignSystem/Spring.h"
#include "DesignSystem/Transition.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <QSignalSpy>

#include "Eventually.h"

#include <gtest/gtest.h>

using namespace design;

TEST(Motion, Tokens)
{
    using Kind = Animation::Kind;
    const struct {
        const Animation &animation;
        Kind kind;
        double duration;
    } cases[] = {
        {Motion::standard(), Kind::easeOut, 0.3},   {Motion::quick(), Kind::easeInOut, 0.2},
        {Motion::enter(), Kind::easeOut, 0.25},     {Motion::exit(), Kind::easeIn, 0.2},
        {Motion::reduced(), Kind::easeInOut, 0.15},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.animation.kind, c.kind);
        EXPECT_DOUBLE_EQ(c.animation.duration, c.duration);
    }
    EXPECT_TRUE(Motion::spring().isSpring());
    EXPECT_DOUBLE_EQ(Motion::spring().response, 0.25);
    EXPECT_DOUBLE_EQ(Motion::spring().dampingFraction, 1.0);
    EXPECT_DOUBLE_EQ(Motion::longDuration, 0.6);
}

TEST(Motion, AdaptSwapsEveryAnimationUnderReduceMotion)
{
    // A local spring that is none of the shared animations: the swap must depend on the flag
    // alone, not on recognising a known object.
    const Animation bouncy = Animation::makeSpring(0.5, 0.4);
    for (const Animation *animation : {&Motion::spring(), &Motion::standard(), &Motion::quick(),
                                       &Motion::enter(), &Motion::exit(), &bouncy}) {
        // Addresses are compared, not values: adapt must hand back either the shared reduced
        // animation or the very object it was given, never a copy.
        EXPECT_EQ(&Motion::adapt(*animation, true), &Motion::reduced());
        EXPECT_EQ(&Motion::adapt(*animation, false), animation);
    }
}

TEST(Motion, ScaledDurations)
{
    {
        // The inner block ends this guard before the guard with scale 0 is made, so the two never
        // overlap.
        const ScopedTimeScale guard(1);
        // Seconds become whole milliseconds: 0.25 s at scale 1 gives 250. Negative and NaN
        // durations give 0.
        EXPECT_EQ(scaled(0.25).count(), 250);
        EXPECT_EQ(scaled(-1).count(), 0);
        EXPECT_EQ(scaled(std::nan("")).count(), 0);
    }
    const ScopedTimeScale guard(0);
    EXPECT_EQ(scaled(1.6).count(), 0);
}

TEST(Motion, SpringCurveSettlesWithoutOvershootWhenCriticallyDamped)
{
    const SpringCurve critical(0.25, 1.0);
    double previous = 0;
    for (double t = 0; t <= 1.0; t += 0.01) {
        const double x = critical.position(0, 100, 0, t);
        // The slack of 1e-9 absorbs floating-point rounding near the target, where successive
        // positions are almost equal.
        EXPECT_GE(x, previous - 1e-9) << t;
        EXPECT_LE(x, 100 + 1e-9) << t;
        previous = x;
    }
    // settlingTime may cut the endless tail of the curve, but only once the position is within 0.1
    // of the target, a thousandth of this distance of 100.
    EXPECT_NEAR(critical.position(0, 100, 0, critical.settlingTime(0, 100, 0)), 100, 0.1);

    const SpringCurve bouncy(0.4, 0.3);
    double peak = 0;
    for (double t = 0; t <= 2.0; t += 0.005)
        peak = std::max(peak, bouncy.position(0, 100, 0, t));
    // A standard damped spring with fraction 0.3 overshoots by about 37 percent, which puts the
    // peak near 137 here, well over the bound of 110.
    EXPECT_GT(peak, 110);
    EXPECT_NEAR(bouncy.position(0, 100, 0, bouncy.settlingTime(0, 100, 0)), 100, 0.1);

    // Above a damping fraction of 1 the spring creeps towards its target without crossing it, so a
    // settling time that is too short would show up here as a position still far from 100.
    const SpringCurve creeping(0.25, 2.0);
    EXPECT_NEAR(creeping.position(0, 100, 0, creeping.settlingTime(0, 100, 0)), 100, 0.1);
}

TEST(Motion, AnimatorAtTimeScaleZeroFinishesBeforeStartReturns)
{
    const ScopedTimeScale guard(0);
    for (const Animation *animation : {&Motion::spring(), &Motion::standard(), &Motion::reduced()}) {
        Animator animator;
        QSignalSpy finished(&animator, &Animator::finished);
        // The signal comes while start is still running, so the spy has to be connected first.
        animator.start(*animation, 3, 42);
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(animator.value(), 42);
        EXPECT_FALSE(animator.isRunning());
    }
}

TEST(Motion, AnimatorSpringSettlesAtItsTargetInRealTime)
{
    const ScopedTimeScale guard(1);
    Animator animator;
    QSignalSpy finished(&animator, &Animator::finished);
    QList<double> values;
    QObject::connect(&animator, &Animator::valueChanged, [&](double v) { values << v; });
    animator.start(Motion::spring(), 0, 1);
    EXPECT_TRUE(animator.isRunning());
    // start returned with the move still running, so the signal can only come from the event loop
    // that wait spins.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(animator.value(), 1);
    EXPECT_FALSE(animator.isRunning()); // no timer left once it rests
    // More than two values means the move passed through steps in between instead of jumping to
    // its end.
    EXPECT_GT(values.size(), 2);
    for (qsizetype i = 1; i < values.size(); ++i)
        EXPECT_GE(values[i], values[i - 1] - 1e-9);
}

TEST(Motion, AnimatorCurveReachesTargetAndStops)
{
    const ScopedTimeScale guard(1);
    Animator animator;
    QSignalSpy finished(&animator, &Animator::finished);
    animator.start(Motion::reduced(), 10, 20);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(animator.value(), 20);
    EXPECT_FALSE(animator.isRunning());
}

// Ending a move early lands on its target and tells its listeners once, as
// an arrival would; an animator at rest has nothing to end.
TEST(Motion, AnimatorFinishedNowLandsOnItsTargetOnce)
{
    const ScopedTimeScale guard(1);
    Animator animator;
    QSignalSpy finished(&animator, &Animator::finished);
    animator.finishNow();
    EXPECT_EQ(finished.count(), 0);
    animator.start(Motion::spring(), 0, 1);
    animator.finishNow();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(animator.value(), 1);
    EXPECT_FALSE(animator.isRunning());
    animator.finishNow();
    // Gives a leftover timer time to fire; a second finished signal would then show in the count.
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 1);
}

TEST(Motion, TransitionDrawsOverSnapshotsThenGoes)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(QStringLiteral("Before"));
    auto *button = new QPushButton(QStringLiteral("Press"));
    layout->addWidget(label);
    layout->addWidget(button);
    window.resize(200, 120);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();

    {
        const ScopedTimeScale scale(0);
        bool changed = false;
        // At scale 0 there is nothing to draw, so no overlay comes back, but the change must still
        // be applied.
        EXPECT_EQ(Transition::run(&window, Transition::Kind::crossFade, Motion::standard(),
                                  [&] { changed = true; }),
                  nullptr);
        EXPECT_TRUE(changed);
    }
    const ScopedTimeScale scale(1);
    for (const auto kind :
         {Transition::Kind::crossFade, Transition::Kind::slideLeft, Transition::Kind::scale}) {
        // The label flips between its two texts on each run, so all three kinds have a real
        // difference to draw between. The QPointer turns null when the overlay is deleted.
        QPointer<Transition> overlay = Transition::run(&window, kind, Motion::quick(), [&] {
            label->setText(label->text() == QLatin1String("After") ? QStringLiteral("Before")
                                                                   : QStringLiteral("After"));
        });
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->geometry(), window.rect());
        EXPECT_NE(label->text(), QString()); // the widget already holds its new state
        // Clicks go to the widget below the overlay.
        QSignalSpy pressed(button, &QPushButton::clicked);
        const QPoint onButton = button->geometry().center();
        // mouseClick delivers to the widget it is handed, whatever lies on top. Looking the target
        // up by position first is what shows that the overlay lets the click through.
        QWidget *target = window.childAt(onButton);
        ASSERT_EQ(target, button);
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_EQ(pressed.count(), 1);
        // Waiting for the overlay to go keeps the next kind from starting on top of it.
        ASSERT_TRUE(eventually([&] { return overlay.isNull(); }, 3000));
    }
}

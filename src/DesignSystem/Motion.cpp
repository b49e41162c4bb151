/*
 * Holds the design's named animations and the process-wide time scale. A named animation is built
 * at its first call and handed out by reference from then on. Its duration is the unscaled one;
 * the time scale enters only in scaled(), at the moment of the call. The scale sits in one
 * optional, filled by setTimeScale() or, failing that, from the environment at the first read.
 */
#include "DesignSystem/Motion.h"

#include "DesignSystem/Spring.h"

#include <QByteArray>

#include <cmath>
#include <optional>

namespace design {
namespace {

// Empty until the scale is first read or set. As a static inside a function it is ready even for
// code that runs during static initialisation.
std::optional<double> &scaleOverride()
{
    static std::optional<double> scale;
    return scale;
}

} // namespace

Animation Animation::makeSpring(double response, double dampingFraction)
{
    Animation animation{Kind::spring, 0, response, dampingFraction};
    // The 0 passed above only fills the field: a spring's duration follows from its response and
    // damping, so the curve is asked for it. A duration written by hand could cut the motion
    // short.
    animation.duration = SpringCurve(response, dampingFraction).settlingTime(0, 1, 0);
    return animation;
}

QEasingCurve Animation::easing() const
{
    switch (kind) {
    case Kind::easeOut:
        return QEasingCurve(QEasingCurve::OutCubic);
    case Kind::easeIn:
        return QEasingCurve(QEasingCurve::InCubic);
    case Kind::easeInOut:
        return QEasingCurve(QEasingCurve::InOutCubic);
    // A spring has no easing curve of its own here and gets the linear one below.
    case Kind::spring:
        break;
    }
    return QEasingCurve(QEasingCurve::Linear);
}

namespace Motion {

// The functions below follow this pattern. The objects live until the program ends, so their
// references can be stored or passed through adapt().
const Animation &spring()
{
    static const Animation animation = Animation::makeSpring(0.25, 1.0);
    return animation;
}

const Animation &standard()
{
    static const Animation animation = Animation::curve(Animation::Kind::easeOut, 0.3);
    return animation;
}

const Animation &quick()
{
    static const Animation animation = Animation::curve(Animation::Kind::easeInOut, 0.2);
    return animation;
}

const Animation &enter()
{
    static const Animation animation = Animation::curve(Animation::Kind::easeOut, 0.25);
    return animation;
}

const Animation &exit()
{
    static const Animation animation = Animation::curve(Animation::Kind::easeIn, 0.2);
    return animation;
}

const Animation &contentSpring()
{
    static const Animation animation = Animation::makeSpring(0.4, 0.85);
    return animation;
}

const Animation &targetSpring()
{
    static const Animation animation = Animation::makeSpring(0.3, 0.7);
    return animation;
}

const Animation &morph()
{
    static const Animation animation = Animation::makeSpring(0.35, 0.82);
    return animation;
}

const Animation &slide()
{
    static const Animation animation = Animation::curve(Animation::Kind::easeOut, 0.2);
    return animation;
}

const Animation &rowChange()
{
    static const Animation animation = Animation::curve(Animation::Kind::easeOut, 0.2);
    return animation;
}

const Animation &symbolBounce()
{
    static const Animation animation = Animation::curve(Animation::Kind::easeInOut, 0.35);
    return animation;
}

const Animation &stepSpring()
{
    static const Animation animation = Animation::makeSpring(0.42, 0.86);
    return animation;
}

const Animation &stageSwap()
{
    static const Animation animation = Animation::curve(Animation::Kind::easeInOut, 0.4);
    return animation;
}

const Animation &stepDots()
{
    static const Animation animation = Animation::makeSpring(0.35, 0.8);
    return animation;
}

const Animation &exampleReveal()
{
    static const Animation animation = Animation::makeSpring(0.4, 0.72);
    return animation;
}

const Animation &summaryChange()
{
    static const Animation animation = Animation::makeSpring(0.4, 0.8);
    return animation;
}

const Animation &tryCardChange()
{
    static const Animation animation = Animation::makeSpring(0.45, 0.7);
    return animation;
}

const Animation &mascotPop()
{
    static const Animation animation = Animation::makeSpring(0.45, 0.55);
    return animation;
}

const Animation &countUp()
{
    static const Animation animation = Animation::curve(Animation::Kind::easeOut, longDuration);
    return animation;
}

const Animation &reduced()
{
    static const Animation animation = Animation::curve(Animation::Kind::easeInOut, 0.15);
    return animation;
}

const Animation &adapt(const Animation &animation, bool reduceMotion)
{
    // The result refers to the argument itself when motion is not reduced, so a temporary passed
    // in is gone after the full expression.
    return reduceMotion ? reduced() : animation;
}

} // namespace Motion

double timeScale()
{
    if (!scaleOverride()) {
        bool ok = false;
        // An unset or unreadable value leaves ok false and gives 1, as do "-1" and "inf"; "0.5"
        // gives 0.5. The result is stored, so later changes of the variable have no effect.
        const double fromEnvironment = qEnvironmentVariable("PLIMVALE_ANIMATION_SCALE").toDouble(&ok);
        scaleOverride() =
            ok && std::isfinite(fromEnvironment) && fromEnvironment >= 0 ? fromEnvironment : 1.0;
    }
    return *scaleOverride();
}

void setTimeScale(double scale)
{
    // A negative or non-finite scale falls back to normal speed, not to 0.
    scaleOverride() = std::isfinite(scale) && scale >= 0 ? scale : 1.0;
}

std::chrono::milliseconds scaled(double seconds)
{
    // Rejects NaN and infinity before llround, whose result for them is unspecified.
    if (!std::isfinite(seconds) || seconds <= 0)
        return std::chrono::milliseconds(0);
    // Rounded to the nearest millisecond: 0.2 s at scale 0.5 is 100 ms, and 0.0004 s at scale 1
    // becomes 0.
    return std::chrono::milliseconds(std::llround(seconds * timeScale() * 1000.0));
}

} // namespace design

#pragma once

#include <QEasingCurve>

#include <chrono>

// Animations as values, and the one time scale every animation and
// decorative delay of the design system runs under.
//
// A screen that animates a change of its own state passes the animation
// through Motion::adapt with its appearance's reduce-motion answer and hands
// the result to a design::Animator (or a design::Transition):
//
//     m_animator.start(design::Motion::adapt(design::Motion::standard(), look.reduceMotion()), 0, 1);
//
// Delays use design::scaled(): with the time scale at 0 (tests) every
// animation and delay completes at once.
namespace design {

struct Animation {
    enum class Kind { spring, easeOut, easeInOut, easeIn };
    Kind kind = Kind::easeInOut;
    double duration = 0;        // seconds; for a spring, the time it takes to settle (computed)
    double response = 0;        // spring: seconds of one undamped oscillation
    double dampingFraction = 1; // spring: 1 settles without overshoot, below 1 overshoots

    static Animation makeSpring(double response, double dampingFraction);
    static Animation curve(Kind kind, double seconds) { return {kind, seconds, 0, 1}; }

    bool isSpring() const { return kind == Kind::spring; }
    // The easing of a curve animation (linear for a spring, which eases itself).
    QEasingCurve easing() const;

    bool operator==(const Animation &) const = default;
};

namespace Motion {
const Animation &spring();   // response 0.25 s, damping fraction 1
const Animation &standard(); // ease-out 0.3 s
const Animation &quick();    // ease-in-out 0.2 s
const Animation &enter();    // ease-out 0.25 s
const Animation &exit();     // ease-in 0.2 s
inline constexpr double longDuration = 0.6;
const Animation &reduced();       // ease-in-out 0.15 s: the stand-in under reduce motion
const Animation &contentSpring(); // response 0.4 s, damping 0.85: a screen swapping its content
const Animation &targetSpring();  // response 0.3 s, damping 0.7: a drop target taking a drag
const Animation &rowChange();     // ease-out 0.2 s: a row changing its state
const Animation &symbolBounce();  // ease-in-out 0.35 s: a symbol's bounce out and back
const Animation &morph();         // response 0.35 s, damping 0.82: the naming capsule changing its face
const Animation &slide();         // ease-out 0.2 s: a side panel sliding in or out
const Animation &countUp();       // ease-out 0.6 s: a result's number counting up to its value
const Animation &stepSpring();    // response 0.42 s, damping 0.86: the guide moving to another step
const Animation &stageSwap();     // ease-in-out 0.4 s: the window swapping the guide and the library
const Animation &stepDots();      // response 0.35 s, damping 0.8: the guide's step dots moving on
const Animation &exampleReveal(); // response 0.4 s, damping 0.72: a guide example showing its new name
const Animation &summaryChange(); // response 0.4 s, damping 0.8: the guide's pile summary coming or going
const Animation &tryCardChange(); // response 0.45 s, damping 0.7: the guide's try card changing
const Animation &mascotPop();     // response 0.45 s, damping 0.55: a cheering mascot popping in
// Seconds: a confetti piece's flight and the whole burst's life; a name
// unscrambling, short (a sample) and long (an example row).
inline constexpr double confettiFlight = 1.4;
inline constexpr double confettiLifetime = 1.6;
inline constexpr double sampleScramble = 0.45;
inline constexpr double nameScramble = 0.7;
// A scrambled name's changing letters change this many times a second.
inline constexpr double scrambleRate = 30;
// Seconds the mascot takes to float up (and as long back down), and how far
// it rises, as a fraction of its size.
inline constexpr double mascotFloat = 2.4;
inline constexpr double mascotFloatRise = 0.035;
// Seconds between two turns of a spinner, and the degrees of each turn.
inline constexpr double spinnerTick = 0.05;
inline constexpr int spinnerTurn = 30;
// Seconds before the guide's first welcome example turns into its new name,
// and between the others.
inline constexpr double firstRevealWait = 0.65;
inline constexpr double revealWait = 0.9;
// The time between two frames of a continuous animation.
inline constexpr std::chrono::milliseconds frameInterval{16};
// Scales of the motions above: content coming in grows from contentScale
// (contentScaleLarge for a result that replaces a whole list), a targeted
// drop card grows to targetScale, a bouncing symbol peaks at bounceScale.
inline constexpr double contentScale = 0.98;
inline constexpr double contentScaleLarge = 0.96;
inline constexpr double targetScale = 1.02;
inline constexpr double bounceScale = 1.2;
// The guide's stage, swapping with the library, is this much larger when
// it is out of sight.
inline constexpr double stageGrowth = 0.02;
// A mark that comes and goes grows from (and shrinks to) this.
inline constexpr double markScale = 0.01;
// A view that changes with a scale transition grows from this; a popping
// mascot grows from mascotPopScale.
inline constexpr double transitionScale = 0.94;
inline constexpr double mascotPopScale = 0.6;

// `reduced()` when motion is to be reduced, else `animation` as given.
const Animation &adapt(const Animation &animation, bool reduceMotion);
} // namespace Motion

// The factor applied to every duration and delay: 1 normally, 0 in tests so
// everything finishes at once. Read from PLIMVALE_ANIMATION_SCALE at first
// use; main thread only.
double timeScale();
void setTimeScale(double scale);

// Sets the time scale for its own lifetime (tests), then puts the old one back.
class ScopedTimeScale {
public:
    explicit ScopedTimeScale(double scale) : m_previous(timeScale()) { setTimeScale(scale); }
    ~ScopedTimeScale() { setTimeScale(m_previous); }
    ScopedTimeScale(const ScopedTimeScale &) = delete;
    ScopedTimeScale &operator=(const ScopedTimeScale &) = delete;

private:
    double m_previous;
};

// A duration or delay of the design, in seconds, as the milliseconds it lasts
// now (0 when the time scale is 0).
std::chrono::milliseconds scaled(double seconds);

} // namespace design

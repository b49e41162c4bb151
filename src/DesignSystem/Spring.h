#pragma once

// A damped spring pulling a value towards its target, solved in closed form.
// `response` is the period of the undamped oscillation in seconds; a damping
// fraction of 1 settles as fast as possible without overshoot, below 1 it
// overshoots, above 1 it creeps.
namespace design {

class SpringCurve {
public:
    SpringCurve(double response, double dampingFraction);

    // Position at `seconds` after leaving `from` with `velocity` (units per
    // second) towards `to`.
    double position(double from, double to, double velocity, double seconds) const;
    double velocity(double from, double to, double velocity, double seconds) const;
    // When the motion has come to rest: within a thousandth of the distance
    // (and as slow), at most 10 s.
    double settlingTime(double from, double to, double velocity) const;

private:
    double displacement(double start, double velocity, double seconds) const;

    double m_omega;
    double m_damping;
};

} // namespace design

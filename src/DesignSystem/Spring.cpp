/*
 * Evaluates a damped spring at any moment without stepping a simulation. displacement() solves for
 * the offset from the target, position() adds the target back, velocity() differentiates that
 * offset numerically, and settlingTime() samples both until the motion is negligible.
 */
#include "DesignSystem/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace design {

// The lower bounds prevent a division by zero and a negative damping that would make the motion
// grow.
SpringCurve::SpringCurve(double response, double dampingFraction)
    : m_omega(2 * std::numbers::pi / std::max(response, 1e-3)), m_damping(std::max(dampingFraction, 0.0))
{
}

double SpringCurve::displacement(double d0, double v0, double t) const
{
    const double w = m_omega;
    const double z = m_damping;
    // Near 1 the other two branches would divide by almost zero (wd, or r2 - r1).
    if (std::abs(z - 1.0) < 1e-9)
        return (d0 + (v0 + w * d0) * t) * std::exp(-w * t);
    if (z < 1.0) {
        const double wd = w * std::sqrt(1 - z * z);
        return std::exp(-z * w * t) * (d0 * std::cos(wd * t) + (v0 + z * w * d0) / wd * std::sin(wd * t));
    }
    const double root = std::sqrt(z * z - 1);
    const double r1 = -w * (z - root);
    const double r2 = -w * (z + root);
    // Chosen so that c1 + c2 = d0 and r1 * c1 + r2 * c2 = v0.
    const double c2 = (v0 - r1 * d0) / (r2 - r1);
    const double c1 = d0 - c2;
    return c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
}

double SpringCurve::position(double from, double to, double velocity, double seconds) const
{
    return to + displacement(from - to, velocity, seconds);
}

double SpringCurve::velocity(double from, double to, double v0, double seconds) const
{
    // Central difference; at time zero it looks forward only and divides by h.
    const double h = 1e-4;
    return (displacement(from - to, v0, seconds + h) -
            displacement(from - to, v0, std::max(0.0, seconds - h))) /
           (seconds >= h ? 2 * h : h);
}

double SpringCurve::settlingTime(double from, double to, double v0) const
{
    // Counting the initial speed gives a kick with from equal to to a usable scale.
    const double distance = std::max({std::abs(to - from), std::abs(v0) / m_omega, 1e-9});
    const double epsilon = distance * 1e-3;
    const double step = 1.0 / 240;
    for (double t = 0; t < 10; t += step) {
        // Both tests are needed: an oscillating spring crosses its target at speed. For a move
        // from 0 to 100 at rest, the position must be within 0.1.
        if (std::abs(position(from, to, v0, t) - to) < epsilon &&
            std::abs(velocity(from, to, v0, t)) < epsilon * m_omega)
            return t;
    }
    return 10;
}

} // namespace design

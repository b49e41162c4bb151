#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <cstdint>

namespace design {

// SplitMix64 with a fixed start, so every render of the backdrop puts its
// stars in the same relative places.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t state) : m_state(state) {}
    std::uint64_t next();
    // Uniform on [lo, hi] without modulo bias: 53 bits by multiply-and-reject.
    double uniform(double lo, double hi);

private:
    std::uint64_t m_state;
};

struct Star {
    QPointF origin; // top left of the star's square
    double diameter;
    double opacity;
};

// The night backdrop's stars for a canvas of `size`, recomputed on each call
// from the fixed seed: the first stars of a dense field are the stars of a
// sparser one, and positions scale with the size.
inline constexpr std::uint64_t kStarfieldSeed = 0x7D154A0F;
QList<Star> starfield(int density, QSizeF size);

} // namespace design

#include "DesignSystem/Starfield.h"

#include "DesignSystem/Tokens.h"

#include <cmath>

namespace design {
namespace {

// How the stars spread: a star's height is a uniform draw raised to
// kCrowding (so more of them gather near the top) across the upper kBand of
// the area; its radius and its opacity are drawn from these spans.
constexpr double kCrowding = 1.4;
constexpr double kBand = 0.8;
constexpr Range kRadius{0.4, 1.1};
constexpr Range kOpacity{0.18, 0.6};

} // namespace

std::uint64_t SplitMix64::next()
{
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double SplitMix64::uniform(double lo, double hi)
{
    constexpr std::uint64_t range = (std::uint64_t(1) << 53) + 1;
    constexpr std::uint64_t threshold = 0x1FFFFFFFFFF801ULL; // 2^64 mod (2^53 + 1)
    unsigned __int128 product = static_cast<unsigned __int128>(next()) * range;
    while (static_cast<std::uint64_t>(product) < threshold)
        product = static_cast<unsigned __int128>(next()) * range;
    const auto q = static_cast<std::uint64_t>(product >> 64);
    if (q == (std::uint64_t(1) << 53))
        return hi;
    return lo + (hi - lo) * static_cast<double>(q) * 0x1p-53;
}

QList<Star> starfield(int density, QSizeF size)
{
    QList<Star> stars;
    SplitMix64 random(kStarfieldSeed);
    for (int i = 0; i < density; ++i) {
        const double x = random.uniform(0, 1) * size.width();
        const double y = std::pow(random.uniform(0, 1), kCrowding) * size.height() * kBand;
        const double diameter = 2 * random.uniform(kRadius.from, kRadius.to);
        const double opacity = random.uniform(kOpacity.from, kOpacity.to);
        stars.append({QPointF(x, y), diameter, opacity});
    }
    return stars;
}

} // namespace design

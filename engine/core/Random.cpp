/*
 * Expands a 64-bit seed into the generator's four state words and maps raw draws onto integer
 * ranges. The two shared generators are built on first use from fixed seeds.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    // Each call advances seed, so the two halves of the state differ.
    const std::uint64_t a = SplitMix(seed), b = SplitMix(seed);
    m_state[0] = static_cast<std::uint32_t>(a);
    m_state[1] = static_cast<std::uint32_t>(a >> 32);
    m_state[2] = static_cast<std::uint32_t>(b);
    m_state[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would only ever produce zeros.
    if ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0) m_state[0] = 1;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened before subtracting, since the span can exceed an int. With Range(0, 10), a draw of
    // 0x80000000 picks 5.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Multiply-shift keeps the draw unbiased enough for games and branch-free.
    const std::uint64_t pick = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(pick));
}

Random& Random::Gameplay() {
    static Random random(1);
    return random;
}

Random& Random::Visual() {
    static Random random(0x5EED);
    return random;
}

}  // namespace engine

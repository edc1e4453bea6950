#pragma once
// Seedable random numbers. Two streams: the gameplay one (every draw that can change
// a run) and the visual one (particles and other looks), so that what is drawn never
// changes a seeded run. The generator is our own (xoshiro128**), so a seed gives the
// same run on every platform and compiler.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed);
    // The float draws are inline: particles make several for each one they emit, by the
    // thousand a frame.
    std::uint32_t NextUInt() {
        const std::uint32_t result = Rotl(m_state[1] * 5, 7) * 9;
        const std::uint32_t t = m_state[1] << 9;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = Rotl(m_state[3], 11);
        return result;
    }
    // [min, max) for integers; min when max <= min.
    int Range(int min, int maxExclusive);
    // [min, max] for floats.
    float Range(float min, float maxInclusive) { return min + (maxInclusive - min) * Value(); }
    // [0, 1].
    float Value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1); }

    static Random& Gameplay();
    static Random& Visual();

private:
    static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    std::uint32_t m_state[4];
};

}  // namespace engine

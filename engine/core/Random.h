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
    std::uint32_t NextUInt();
    // [min, max) for integers; min when max <= min.
    int Range(int min, int maxExclusive);
    // [min, max] for floats.
    float Range(float min, float maxInclusive);
    // [0, 1].
    float Value();

    static Random& Gameplay();
    static Random& Visual();

private:
    std::uint32_t m_state[4];
};

}  // namespace engine

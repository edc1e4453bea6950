#pragma once
// Four floats worked on at once (the compiler's vector extension, which both GCC and
// Clang build into the processor's four-wide instructions). Each lane computes what
// the same scalar expression would, to the bit: the helpers below mirror the library
// functions the scalar code uses, NaN and signed zeros included.
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace engine::lanes {

using Floats = float __attribute__((vector_size(16)));
using Masks = int __attribute__((vector_size(16)));

inline Floats Load(const float* from) {
    Floats v;
    std::memcpy(&v, from, sizeof v);
    return v;
}
inline void Store(float* to, Floats v) { std::memcpy(to, &v, sizeof v); }
inline Floats Splat(float x) { return Floats{x, x, x, x}; }
// Lane by lane `mask ? a : b`.
inline Floats Select(Masks mask, Floats a, Floats b) { return mask ? a : b; }
// std::min(std::max(v, 0), 1), as Mathf::Clamp01: a NaN stays NaN.
inline Floats Clamp01(Floats v) {
    const Floats zero = Splat(0), one = Splat(1);
#if defined(__SSE__)
    // maxps(a, b) is a > b ? a : b and minps(a, b) a < b ? a : b: with the bound first,
    // what std::max(v, 0) and std::min(v, 1) return, lane by lane.
    return _mm_min_ps(one, _mm_max_ps(zero, v));
#else
    v = Select(v < zero, zero, v);
    return Select(one < v, one, v);
#endif
}
inline bool Any(Masks mask) { return (mask[0] | mask[1] | mask[2] | mask[3]) != 0; }

}  // namespace engine::lanes

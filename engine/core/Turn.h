#pragma once
// A turn about z by some degrees, its sine and cosine taken once for many vectors. No
// turn (most nodes, the usual shape rotation and particle spin) skips the calls:
// cos(±0) is 1 and sin(±0) is that zero, so the result is the same to the bit.
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

struct Turn {
    Turn() = default;
    explicit Turn(float degrees) {
        const float r = degrees * Mathf::Deg2Rad;
        if (r != 0) c = std::cos(r), s = std::sin(r);
        else s = r;
    }
    Vec2 operator()(Vec2 v) const { return {v.x * c - v.y * s, v.x * s + v.y * c}; }
    Vec3 operator()(Vec3 v) const { return {v.x * c - v.y * s, v.x * s + v.y * c, v.z}; }
    float c = 1, s = 0;
};

}  // namespace engine

#pragma once
// A turn by some degrees, its sine and cosine taken once for many vectors. No turn
// (the usual shape rotation and particle spin) skips the calls: sin(±0) is that zero.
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
    float c = 1, s = 0;
};

}  // namespace engine

#pragma once
// A node's local-to-world transform taken once for many points (a sprite's four
// corners, a local-space particle system's particles). Node::TransformPoint walks the
// parents and turns by each one's angle again for every point; this takes each
// level's sine and cosine once and applies the levels with the same arithmetic in the
// same order, so the points come out the same to the bit.
#include <array>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace engine {

class ChainTransform {
public:
    explicit ChainTransform(const Node& node);
    Vec3 Apply(Vec3 local) const;

private:
    // Plain floats, so that making a transform does not clear all the levels first
    // (Vec3's members start at zero): only the levels filled in are ever read.
    struct Level {
        float scaleX, scaleY, scaleZ;
        float cos, sin;
        float x, y, z;
    };
    static constexpr int MAX_LEVELS = 16;
    std::array<Level, MAX_LEVELS> m_levels;
    int m_count = 0;
    const Node* m_rest = nullptr;  // above MAX_LEVELS: the rest goes the long way
};

}  // namespace engine

#pragma once
// Collider shapes in world space, their bounds and the overlap test between two.
// Touching edges count as overlapping.
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// Axis-aligned bounds.
struct Aabb {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool Overlaps(const Aabb& o) const { return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY; }
    // False when a coordinate is NaN or infinite. Inline: every collider's bounds are
    // checked every step.
    bool IsFinite() const {
        return std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY);
    }
};

struct Shape {
    enum class Kind : std::uint8_t { Circle, Box };

    Kind kind = Kind::Circle;
    Vec2 center;
    float radius = 0;    // circles
    Vec2 halfExtents;    // boxes, along their own axes
    Vec2 axisX{1, 0};    // boxes: unit axes in world space
    Vec2 axisY{0, 1};

    static Shape Circle(Vec2 center, float radius);
    // A box of the given half size turned by `degrees` about its centre.
    static Shape Box(Vec2 center, Vec2 halfExtents, float degrees);

    // Inline: every collider's bounds are taken every step.
    Aabb Bounds() const {
        if (kind == Kind::Circle) return {center.x - radius, center.y - radius, center.x + radius, center.y + radius};
        const float ex = halfExtents.x * std::fabs(axisX.x) + halfExtents.y * std::fabs(axisY.x);
        const float ey = halfExtents.x * std::fabs(axisX.y) + halfExtents.y * std::fabs(axisY.y);
        return {center.x - ex, center.y - ey, center.x + ex, center.y + ey};
    }
    static bool Overlap(const Shape& a, const Shape& b);
};

}  // namespace engine

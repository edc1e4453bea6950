#pragma once
// Angles between directions, in degrees. Node rotations are counterclockwise about
// the screen's z axis (the node's forward axis); a heading is the clockwise angle
// from world up, so a node with rotation r has the heading -r.
//
//     Angles::Signed(Vec3{0, 1}, target - origin)   // the rotation that aims up at target
//     Angles::Heading(node->Up())                   // clockwise from world up
//     node->SetRotation(Angles::RotationOfHeading(h))
#include "engine/core/Math.h"

namespace engine::Angles {

inline constexpr Vec3 WORLD_UP{0, 1, 0};
inline constexpr Vec3 SCREEN_AXIS{0, 0, 1};  // a node's forward axis

inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The angle between two directions, 0 to 180; 0 when either is zero.
inline float Unsigned(Vec3 a, Vec3 b) {
    // atan2 of |a x b| and a . b keeps its precision near 0 and 180.
    const float sine = Cross(a, b).Length();
    const float cosine = Dot(a, b);
    if (sine == 0 && cosine == 0) return 0;
    return std::atan2(sine, cosine) * Mathf::Rad2Deg;
}
inline float Unsigned(Vec2 a, Vec2 b) { return Unsigned(Vec3(a), Vec3(b)); }

// The angle that turns `from` onto `to` about `axis`, -180 to 180: the unsigned
// angle, negative when (from x to) points against the axis. Exactly opposite
// directions give +180.
inline float Signed(Vec3 from, Vec3 to, Vec3 axis) {
    const float angle = Unsigned(from, to);
    return Dot(Cross(from, to), axis) < 0 ? -angle : angle;
}
// In the screen plane: counterclockwise positive, like node rotations.
inline float Signed(Vec2 from, Vec2 to) { return Signed(Vec3(from), Vec3(to), SCREEN_AXIS); }

// The heading of a direction in the screen plane: the clockwise angle from world up,
// -180 to 180 (straight down is +180).
inline float Heading(Vec3 direction) { return Signed(direction, WORLD_UP, SCREEN_AXIS); }

// The node rotation that gives the heading.
inline float RotationOfHeading(float heading) { return -heading; }

// An angle brought into (-180, 180].
inline float Wrap(float degrees) { return Mathf::DeltaAngle(0, degrees); }

}  // namespace engine::Angles

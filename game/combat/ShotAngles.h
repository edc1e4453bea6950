#pragma once
// The angles shots are aimed and steered by, in degrees on the screen plane. A zero
// vector has angle 0 to everything, so that no heading ever turns NaN.
#include <cmath>

#include "engine/core/Math.h"

namespace game::ShotAngles {

// 0 to 180 degrees between two directions.
inline float Unsigned(engine::Vec2 a, engine::Vec2 b) {
    const float lengths = a.Length() * b.Length();
    if (!(lengths > 1e-12f)) return 0;
    const float cosine = engine::Mathf::Clamp(engine::Vec2::Dot(a, b) / lengths, -1.0f, 1.0f);
    return std::acos(cosine) * engine::Mathf::Rad2Deg;
}

// The angle that turns `from` onto `to` counterclockwise (negative: clockwise).
inline float Signed(engine::Vec2 from, engine::Vec2 to) {
    const float angle = Unsigned(from, to);
    return from.x * to.y - from.y * to.x < 0 ? -angle : angle;
}

// The clockwise angle from straight up, -180 to 180.
inline float Heading(engine::Vec2 direction) { return -Signed({0, 1}, direction); }

// The node rotation (counterclockwise degrees) that gives a heading.
inline float RotationForHeading(float heading) { return -heading; }

}  // namespace game::ShotAngles

#pragma once
// A camera's world-to-screen mapping for one screen, worked out once: the draw list
// projects four corners of every sprite and particle per frame, and asking the
// camera's node for its place and turn each time walks its parents again.
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

struct CameraProjection {
    Vec3 eye{};
    float cos = 1, sin = 0;  // of the camera's turn, negated
    float pixelsPerUnit = 1;
    float halfWidth = 0, halfHeight = 0;

    // Screen pixel (origin bottom left; z = distance in front of the camera).
    Vec3 WorldToScreen(Vec3 world) const {
        const float x = world.x - eye.x, y = world.y - eye.y;
        return {(x * cos - y * sin) * pixelsPerUnit + halfWidth, (x * sin + y * cos) * pixelsPerUnit + halfHeight,
                world.z - eye.z};
    }
};

}  // namespace engine

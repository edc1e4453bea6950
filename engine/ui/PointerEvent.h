#pragma once
// A pointer event as UI handlers see it. Positions are screen pixels with the origin
// at the bottom left, like touches.
#include "engine/core/Math.h"

namespace engine {

struct PointerEvent {
    int fingerId = 0;
    Vec2 position;
    // Where the finger went down.
    Vec2 pressPosition;
    // Movement since the previous event of this finger.
    Vec2 delta;
};

}  // namespace engine

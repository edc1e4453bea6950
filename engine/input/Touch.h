#pragma once
// One finger on the screen as seen in this frame.
#include "engine/core/Math.h"

namespace engine {

struct Touch {
    // The numbers are the phase codes the game reads (0 began .. 4 cancelled).
    enum class Phase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

    int fingerId = -1;
    // Screen pixels, origin at the bottom left.
    Vec2 position{};
    // Since the previous frame; zero in the frame the finger went down.
    Vec2 deltaPosition{};
    Phase phase = Phase::Canceled;
};

}  // namespace engine

#pragma once
// Turns the backend's raw pointer events into the per-frame touch list.
//
// Design: a finger shows at most one phase a frame, so that a reader polling once a
// frame never misses a press or a release. A finger that went down this frame stays
// "began" for the frame; its release (or anything but movement) waits for the next
// frame. A finger that ended or was cancelled is listed once more with that phase and
// then dropped. A "down" for a finger that is already down means its end was lost:
// the old touch is cancelled this frame and the new one begins in the next. Movement
// of a finger that is not down (a hovering mouse) and releases of unknown fingers are
// ignored.
#include <cstddef>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/platform/RawInput.h"

namespace engine {

class TouchTracker {
public:
    // Events waiting for a later frame, per finger, are capped; beyond it the oldest
    // are dropped up to the last "down" (the finger's latest press survives).
    static constexpr std::size_t MAX_PENDING = 32;

    // Starts a new frame with the events that arrived since the last one.
    void NextFrame(const std::vector<RawTouchEvent>& events);

    const std::vector<Touch>& Touches() const { return m_touches; }

private:
    struct Finger {
        Touch touch;
        Vec2 framePosition;               // where it was at the end of the previous frame
        std::vector<RawTouchEvent> pending;  // waiting for a later frame
        bool down = false;
    };

    void Apply(Finger& finger, const RawTouchEvent& event, bool& deferred);
    Finger& FingerFor(int id);

    std::vector<Finger> m_fingers;  // in the order they first went down
    std::vector<Touch> m_touches;
};

}  // namespace engine

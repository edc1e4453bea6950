#pragma once
// The touches of the current frame (computed when the frame begins from the backend's
// raw events; the mouse is finger 0).
#include "engine/core/World.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchTracker.h"

namespace engine {

class InputSystem : public WorldSystem {
public:
    // Takes the events queued so far at once, so that the first frame that asks sees them.
    InputSystem();
    static constexpr SystemSlot SLOT = SystemSlot::Input;
    void FrameBegin() override;

    const TouchTracker& Tracker() const { return m_tracker; }

private:
    TouchTracker m_tracker;
};

namespace Input {
int TouchCount();
// The touch at index 0..TouchCount()-1; out of range, a touch with finger id -1 and
// phase Canceled.
Touch GetTouch(int index);
}  // namespace Input

}  // namespace engine

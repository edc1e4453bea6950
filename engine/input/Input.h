#pragma once
// The touches of the current frame (computed when the frame begins from the backend's
// raw events; the mouse is finger 0), the keys held and pressed, and the stick.
#include <array>

#include "engine/core/Math.h"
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
    bool KeyHeld(Key key) const { return Read(m_held, key); }
    bool KeyPressed(Key key) const { return Read(m_pressed, key); }

private:
    void TakeKeys();
    static bool Read(const std::array<bool, KEY_COUNT>& keys, Key key) {
        const auto index = static_cast<std::size_t>(key);
        return index < keys.size() && keys[index];
    }

    TouchTracker m_tracker;
    std::array<bool, KEY_COUNT> m_held{};
    // Went down since the previous frame (even if already let go again).
    std::array<bool, KEY_COUNT> m_pressed{};
};

namespace Input {
int TouchCount();
// The touch at index 0..TouchCount()-1; out of range, a touch with finger id -1 and
// phase Canceled.
Touch GetTouch(int index);
// Held down now / pressed since the previous frame.
bool GetKey(Key key);
bool GetKeyDown(Key key);
// The first gamepad's left stick, each axis -1..1 (x right, y up).
Vec2 GetStick();
}  // namespace Input

}  // namespace engine

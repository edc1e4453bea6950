/*
 * Drains the device's touch and key queues when the system is made and at each frame begin; the
 * free functions read that state through the current world, but the stick straight from the
 * device.
 */
#include "engine/input/Input.h"

#include "engine/platform/Devices.h"

namespace engine {

InputSystem::InputSystem() {
    m_tracker.NextFrame(Devices::TakeTouchEvents());
    TakeKeys();
}

void InputSystem::FrameBegin() {
    m_tracker.NextFrame(Devices::TakeTouchEvents());
    TakeKeys();
}

void InputSystem::TakeKeys() {
    // Presses last one frame; m_held carries over, so a key stays held through frames without
    // events.
    m_pressed.fill(false);
    for (const RawKeyEvent& event : Devices::TakeKeyEvents()) {
        const auto index = static_cast<std::size_t>(event.key);
        if (index >= m_held.size()) continue;
        // A repeated down on a held key is no new press; down then up in one batch leaves pressed
        // true, held false.
        if (event.down && !m_held[index]) m_pressed[index] = true;
        m_held[index] = event.down;
    }
}

namespace Input {

int TouchCount() { return static_cast<int>(World::Current().System<InputSystem>().Tracker().Touches().size()); }

Touch GetTouch(int index) {
    const auto& touches = World::Current().System<InputSystem>().Tracker().Touches();
    if (index < 0 || static_cast<std::size_t>(index) >= touches.size()) return Touch{};
    return touches[static_cast<std::size_t>(index)];
}

bool GetKey(Key key) { return World::Current().System<InputSystem>().KeyHeld(key); }
bool GetKeyDown(Key key) { return World::Current().System<InputSystem>().KeyPressed(key); }

Vec2 GetStick() {
    const RawStick stick = Devices::Stick();
    return {stick.x, stick.y};
}

}  // namespace Input
}  // namespace engine

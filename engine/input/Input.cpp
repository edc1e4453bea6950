#include "engine/input/Input.h"

#include "engine/platform/Devices.h"

namespace engine {

InputSystem::InputSystem() { m_tracker.NextFrame(Devices::TakeTouchEvents()); }

void InputSystem::FrameBegin() { m_tracker.NextFrame(Devices::TakeTouchEvents()); }

namespace Input {

int TouchCount() { return static_cast<int>(World::Current().System<InputSystem>().Tracker().Touches().size()); }

Touch GetTouch(int index) {
    const auto& touches = World::Current().System<InputSystem>().Tracker().Touches();
    if (index < 0 || static_cast<std::size_t>(index) >= touches.size()) return Touch{};
    return touches[static_cast<std::size_t>(index)];
}

}  // namespace Input
}  // namespace engine

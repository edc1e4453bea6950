/*
 * Turns keys or stick into ship movement once a frame. Direction yields a vector of length 1 at
 * most, OnFrame scales it by speed and frame time for the ship's Move, and m_steering lets a
 * release be reported once.
 */
#include "game/combat/CharaKeySteering.h"

#include <cmath>

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/combat/CharaControl.h"

namespace game {

using namespace engine;

Vec2 CharaKeySteering::Direction() {
    const auto held = [](Key a, Key b) { return Input::GetKey(a) || Input::GetKey(b) ? 1.0f : 0.0f; };
    Vec2 keys{held(Key::Right, Key::D) - held(Key::Left, Key::A), held(Key::Up, Key::W) - held(Key::Down, Key::S)};
    if (keys.x != 0 || keys.y != 0) {
        const float length = std::sqrt(keys.x * keys.x + keys.y * keys.y);
        return {keys.x / length, keys.y / length};
    }
    Vec2 stick = Input::GetStick();
    const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    if (length > 1) stick = {stick.x / length, stick.y / length};
    return stick;
}

void CharaKeySteering::OnFrame() {
    CharaControl* chara = GetComponent<CharaControl>();
    if (!chara) return;
    const Vec2 direction = Direction();
    if (direction.x == 0 && direction.y == 0) {
        // Sent only on the first idle frame; repeating it would also stop a ship that a finger is
        // dragging.
        if (m_steering) chara->Stop();
        m_steering = false;
        return;
    }
    m_steering = true;
    // Move scales by the pitch meant for finger drags; the speed here is the ship's own.
    const float pitch = chara->m_movePitch != 0 ? chara->m_movePitch : 1.0f;
    // Dividing cancels Move's own factor: 600 units a second over 1/60 s at pitch 2 passes 5, and
    // Move makes it 10.
    const float step = m_speed * Time::DeltaTime() / pitch;
    chara->Move({direction.x * step, direction.y * step});
}

void CharaKeySteering::Describe(TypeBuilder<CharaKeySteering>& t) { t.Field("m_speed", &CharaKeySteering::m_speed); }

}  // namespace game

#pragma once
// Steers the ship on its node with the arrow keys, WASD or a gamepad's left stick,
// through CharaControl.Move (so the play field's margin and the pause hold as for a
// drag). Letting go stops the ship as lifting the finger does.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class CharaKeySteering : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CharaKeySteering>& t);

    void OnFrame() override;

    // The keys' and stick's direction now: keys give a unit vector (diagonals too),
    // the stick its deflection; the keys win when both are used.
    static engine::Vec2 Direction();

    // The ship's speed at full deflection, world units a second.
    float m_speed = 600;

private:
    bool m_steering = false;
};

}  // namespace game

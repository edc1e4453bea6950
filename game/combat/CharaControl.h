#pragma once
// The player's character: movement, hit points, hits and pick-ups. This is the
// surface the main scene drives (start of auto-fire, whether hit points are left);
// the rest of the character joins it in place.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"

namespace game {

class CharaControl : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CharaControl>& t);

    void OnStart() override { m_hp = m_hpMax; }

    // Auto-fire begins: the run's start animation has finished.
    void GameStart() {}
    // Hit points are left.
    bool IsActive() const { return m_hp > 0; }

    int m_hpMax = 0;
    int m_hp = 0;
};

}  // namespace game

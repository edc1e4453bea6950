#include "game/combat/CharaControl.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void CharaControl::Describe(engine::TypeBuilder<CharaControl>& t) {
    t.Field("m_hpMax", &CharaControl::m_hpMax);
    t.Method("GameStart", &CharaControl::GameStart);
}

}  // namespace game

#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/combat/CharaControl.h"

namespace game {

void RegisterCombatTypes() {
    using engine::RegisterType;
    RegisterType<CharaControl>("CharaControl");
}

}  // namespace game

#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"

namespace game {

void RegisterCombatTypes() {
    using engine::RegisterType;
}

}  // namespace game

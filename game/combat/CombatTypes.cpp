#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/combat/CharaControl.h"
#include "game/combat/CharaKeySteering.h"
#include "game/combat/HpGage.h"
#include "game/combat/ItemBase.h"
#include "game/combat/MainScreenTouch.h"

namespace game {

void RegisterCombatTypes() {
    using engine::RegisterType;
    RegisterType<CharaControl>("CharaControl");
    RegisterType<MainScreenTouch>("MainScreenTouch");
    RegisterType<CharaKeySteering>("CharaKeySteering");
    RegisterType<HpGage>("HpGage");
    RegisterType<ItemBase>("ItemBase");
}

}  // namespace game

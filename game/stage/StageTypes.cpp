#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/stage/StageTriggerInfo.h"

namespace game {

void RegisterStageTypes() {
    using engine::RegisterType;
    RegisterType<StageTriggerInfo>("StageTriggerInfo");
}

}  // namespace game

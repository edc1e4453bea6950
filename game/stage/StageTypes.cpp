/*
 * Registers the stage data and component types with the engine in a single function, each under a
 * string name.
 */
#include "engine/scene/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/stage/EnemyGenerator.h"
#include "game/stage/EnemyGroup.h"
#include "game/stage/Fish.h"
#include "game/stage/FishGenerator.h"
#include "game/stage/StageBase.h"
#include "game/stage/StageDisplay.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageTriggerInfo.h"

namespace game {

void RegisterStageTypes() {
    using engine::RegisterType;
    // The string is a literal apart from the class name, so renaming a class leaves its registered
    // name as it was until the string is edited too.
    RegisterType<StageTriggerInfo>("StageTriggerInfo");
    RegisterType<NextStageInfo>("NextStageInfo");
    RegisterType<AddStageInfo>("AddStageInfo");
    RegisterType<StageBase>("StageBase");
    RegisterType<StageDisplay>("StageDisplay");
    RegisterType<StageManager>("StageManager");
    RegisterType<EnemyGroup>("EnemyGroup");
    RegisterType<EnemyGenerator>("EnemyGenerator");
    RegisterType<FishGenerator>("FishGenerator");
    RegisterType<Fish>("Fish");
}

}  // namespace game

#pragma once
// One stage trigger to set: carried by stages (set when the run leaves them) and by
// enemies, enemy parts and blocks (set when they are broken).
#include <string>

#include "engine/core/TypeBuilderFwd.h"

#include "game/stage/StageManager.h"

namespace game {

struct StageTriggerInfo {
    static void Describe(engine::TypeBuilder<StageTriggerInfo>& t);

    std::string m_triggerName;
    StageManager::StageTrigger::TRIGGER_TYPE m_triggerType = StageManager::StageTrigger::TRIGGER_TYPE::BLANK;
    std::string m_triggerParam;  // value text, or "clear" to remove the trigger
};

}  // namespace game

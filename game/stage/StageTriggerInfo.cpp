#include "game/stage/StageTriggerInfo.h"

#include "engine/core/TypeRegistry.h"

namespace game {
namespace {
using namespace engine;
const TypeRegistration<StageTriggerInfo> stageTriggerInfoType(
    "StageTriggerInfo", "One stage trigger to set: name, kind, parameter text", [](TypeBuilder<StageTriggerInfo>& t) {
        t.Field("m_triggerName", &StageTriggerInfo::m_triggerName);
        t.Field("m_triggerType", &StageTriggerInfo::m_triggerType);
        t.Field("m_triggerParam", &StageTriggerInfo::m_triggerParam);
    });
}  // namespace
}  // namespace game

/*
 * Describes a stage trigger's name, kind and value text to the type builder, each under its
 * member's own name.
 */
#include "game/stage/StageTriggerInfo.h"

#include "engine/scene/TypeBuilder.h"

namespace game {
using namespace engine;

void StageTriggerInfo::Describe(TypeBuilder<StageTriggerInfo>& t) {
    t.Field("m_triggerName", &StageTriggerInfo::m_triggerName);
    t.Field("m_triggerType", &StageTriggerInfo::m_triggerType);
    t.Field("m_triggerParam", &StageTriggerInfo::m_triggerParam);
}
}  // namespace game

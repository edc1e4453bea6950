/*
 * Moves a stage and tells when it has scrolled through, and registers the fields of StageBase and
 * of the two list entry types it holds.
 */
#include "game/stage/StageBase.h"

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

bool StageBase::Scroll(float screenTop, float scrollY) {
    Node* node = GetNode();
    node->Translate(Vec3{0, scrollY, 0});
    const float y = node->Position().y;
    // The position is read after the move, so this frame's step counts. With m_stageSize 1000 and
    // screenTop 300 the result turns true at y = -700, since -700 - 300 = -1000.
    return y - screenTop <= -static_cast<float>(m_stageSize);
}

void StageBase::Describe(TypeBuilder<StageBase>& t) {
    t.Field("m_stageSize", &StageBase::m_stageSize);
    t.Field("m_addStageNo", &StageBase::m_addStageNo);
    t.Field("m_bgmName", &StageBase::m_bgmName);
    t.Field("m_nextStageList", &StageBase::m_nextStageList);
    t.Field("m_stageExp", &StageBase::m_stageExp);
    t.Field("m_bgID", &StageBase::m_bgID);
    t.Field("m_stageTriggerInfoList", &StageBase::m_stageTriggerInfoList);
    t.Field("m_addStageInfoList", &StageBase::m_addStageInfoList);
}

void NextStageInfo::Describe(TypeBuilder<NextStageInfo>& t) {
    t.Field("m_nextStageName", &NextStageInfo::m_nextStageName);
    t.Field("m_stageTriggerInfo", &NextStageInfo::m_stageTriggerInfo);
}

void AddStageInfo::Describe(TypeBuilder<AddStageInfo>& t) {
    t.Field("m_addStageName", &AddStageInfo::m_addStageName);
    t.Field("m_offsetY", &AddStageInfo::m_offsetY);
}

}  // namespace game
